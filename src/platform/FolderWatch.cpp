/*
 * Turns inotify events on a folder into a delayed directoryChanged signal. start subscribes the
 * watch to one hub for the process, whose thread reads the events and posts a report to each
 * subscriber. The report carries the generation it was subscribed with, so the watch can drop
 * those from before a restart. The hub's mutex guards the subscriptions, which the reader thread
 * shares with the callers of start and stop.
 */
#include "platform/FolderWatch.h"

#include "platform/AnsiText.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

// The process's one inotify descriptor, its reader thread and the watches subscribed to it.
class FolderWatchHub {
public:
    static FolderWatchHub &instance()
    {
        static FolderWatchHub hub;
        return hub;
    }

    // Keeps w as a plain pointer, so w must unsubscribe before it is destroyed.
    bool subscribe(FolderWatch *w, const QString &folder, quint64 generation)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!ensureStarted())
            return false;
        const std::string path = AnsiText::pathToBytes(folder);
        const int wd = inotify_add_watch(fd_, path.c_str(),
                                         IN_ATTRIB | IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE |
                                             IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                             IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
        if (wd < 0)
            return false;
        // The kernel returns the same descriptor for a folder already watched, so several watches
        // can share one entry.
        subs_[wd].push_back({w, generation});
        return true;
    }

    // Searches every entry, because a watch does not know its descriptor. The kernel watch is
    // removed only with its last subscriber.
    void unsubscribe(FolderWatch *w)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = subs_.begin(); it != subs_.end();) {
            auto &v = it->second;
            v.erase(std::remove_if(v.begin(), v.end(), [w](const Sub &s) { return s.watch == w; }),
                    v.end());
            if (v.empty()) {
                // The kernel hands out a new descriptor at the next add, so events still queued
                // for this one find no subscriber.
                inotify_rm_watch(fd_, it->first);
                it = subs_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Sub {
        FolderWatch *watch;
        quint64 generation;
    };

    FolderWatchHub() = default;
    ~FolderWatchHub()
    {
        // poll waits without a timeout, so the byte in the pipe is what wakes the thread to end.
        // It must be joined before the descriptors it uses are closed.
        if (thread_.joinable()) {
            stop_ = true;
            const char c = 1;
            (void)!::write(wake_[1], &c, 1);
            thread_.join();
        }
        if (fd_ >= 0)
            ::close(fd_);
        if (wake_[0] >= 0) {
            ::close(wake_[0]);
            ::close(wake_[1]);
        }
    }

    // Runs under the caller's lock. fd_ marks the hub as started, so it returns to -1 when the
    // pipe fails and a later subscribe tries again.
    bool ensureStarted()
    {
        if (fd_ >= 0)
            return true;
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0)
            return false;
        if (::pipe2(wake_, O_CLOEXEC) != 0) {
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        thread_ = std::thread([this] { run(); });
        return true;
    }

    void run()
    {
        // Aligned because the events are read in place through a struct pointer.
        alignas(struct inotify_event) char buf[8192];
        while (!stop_) {
            pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents)
                break;
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0)
                continue;
            std::lock_guard<std::mutex> lock(mutex_);
            for (ssize_t off = 0; off < n;) {
                const auto *ev = reinterpret_cast<const struct inotify_event *>(buf + off);
                // Events vary in length: a 16-byte header with len 16 takes 32 bytes. The step
                // comes before the lookup, so that continue cannot stay on the same event.
                off += ssize_t(sizeof(struct inotify_event) + ev->len);
                auto it = subs_.find(ev->wd);
                if (it == subs_.end())
                    continue;
                for (const Sub &s : it->second) {
                    // Posted while the lock is held: a watch being destroyed waits for the lock
                    // in unsubscribe, before its QObject part (and its posted events) go away.
                    FolderWatch *w = s.watch;
                    const quint64 g = s.generation;
                    // Queued, so reported runs in the watch's own thread, where its timer and
                    // state may be touched without a lock.
                    QMetaObject::invokeMethod(w, [w, g] { w->reported(g); }, Qt::QueuedConnection);
                }
            }
        }
    }

    std::mutex mutex_;
    int fd_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::map<int, std::vector<Sub>> subs_;
};

FolderWatch::FolderWatch(QObject *parent) : QObject(parent)
{
    // Gathers a burst into one signal. A running timer is not restarted, so reports at 0, 3 and 8
    // ms give one signal at about 10 ms, and a steady stream cannot put it off.
    timer_.setSingleShot(true);
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (running_)
            emit directoryChanged();
    });
}

FolderWatch::~FolderWatch()
{
    stop();
}

// Takes effect at the next start; a running watch stays on its old folder.
void FolderWatch::setFolder(const QString &folder)
{
    folder_ = folder;
}

bool FolderWatch::start()
{
    stop();
    if (folder_.isEmpty())
        return false;
    // Reports still queued from an earlier subscription carry a lower number and are ignored.
    ++generation_;
    running_ = FolderWatchHub::instance().subscribe(this, folder_, generation_);
    return running_;
}

void FolderWatch::stop()
{
    if (!running_)
        return;
    running_ = false;
    // Drops a signal that is still waiting, so changes reported just before stop are not
    // announced.
    timer_.stop();
    FolderWatchHub::instance().unsubscribe(this);
}

void FolderWatch::reported(quint64 generation)
{
    // A report of a change from before the last stop belongs to an earlier watch.
    if (!running_ || generation != generation_)
        return;
    if (!timer_.isActive())
        timer_.start();
}
