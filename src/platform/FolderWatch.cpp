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
#include <sys/stat.h>
#include <unistd.h>

// The process's one inotify descriptor, its reader thread and the watches subscribed to it.
// A watch follows its folder by name: when the folder is deleted or moved away (a version-control
// checkout removes and creates folders), the watch waits on the nearest folder above it that
// exists and comes back to the folder as soon as one of that name is there again.
class FolderWatchHub {
public:
    static FolderWatchHub &instance()
    {
        static FolderWatchHub hub;
        return hub;
    }

    bool subscribe(FolderWatch *w, const QString &folder, quint64 generation)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!ensureStarted())
            return false;
        Sub sub{w, generation, AnsiText::pathToBytes(folder)};
        const int wd = addWatch(sub.folder);
        if (wd < 0)
            return false;
        subs_[wd].push_back(std::move(sub));
        return true;
    }

    void unsubscribe(FolderWatch *w)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto *table : {&subs_, &waiting_}) {
            for (auto it = table->begin(); it != table->end();) {
                auto &v = it->second;
                v.erase(std::remove_if(v.begin(), v.end(), [w](const Sub &s) { return s.watch == w; }),
                        v.end());
                const int wd = it->first;
                it = v.empty() ? table->erase(it) : std::next(it);
                dropIfUnused(wd);
            }
        }
    }

private:
    struct Sub {
        FolderWatch *watch;
        quint64 generation;
        std::string folder;
    };
    using Table = std::map<int, std::vector<Sub>>;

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

    int addWatch(const std::string &folder)
    {
        return inotify_add_watch(fd_, folder.c_str(),
                                 IN_ATTRIB | IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE |
                                     IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                     IN_ONLYDIR);
    }

    // The kernel hands out a new descriptor at the next add, so events still queued for a
    // removed one find no subscriber.
    void dropIfUnused(int wd)
    {
        if (subs_.find(wd) == subs_.end() && waiting_.find(wd) == waiting_.end())
            inotify_rm_watch(fd_, wd);
    }

    static void report(const Sub &s)
    {
        // Posted while the lock is held: a watch being destroyed waits for the lock in
        // unsubscribe, before its QObject part (and its posted events) go away.
        FolderWatch *w = s.watch;
        const quint64 g = s.generation;
        QMetaObject::invokeMethod(w, [w, g] { w->reported(g); }, Qt::QueuedConnection);
    }

    // Watches the subscriber's folder again, or waits on the nearest folder above it that
    // exists; a subscriber back on its folder is told, as its files may all have changed.
    void rearm(Sub sub)
    {
        // Each pass climbs to the nearest folder that exists. A folder below it may be created
        // between the failed add and the watch above it, whose creation event then never comes:
        // the climb starts again when the folder just below is there by now.
        for (int pass = 0; pass < 64; ++pass) {
            const int wd = addWatch(sub.folder);
            if (wd >= 0) {
                report(sub);
                subs_[wd].push_back(std::move(sub));
                return;
            }
            std::string above = sub.folder;
            while (!above.empty() && above.back() == '/')
                above.pop_back();
            std::string below;
            int up = -1;
            for (;;) {
                const size_t slash = above.rfind('/');
                if (slash == std::string::npos)
                    return; // nothing above it can be watched
                below = above;
                above.resize(slash == 0 ? 1 : slash);
                up = addWatch(above);
                if (up >= 0)
                    break;
                if (slash == 0)
                    return;
            }
            struct stat st;
            if (::stat(below.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                dropIfUnused(up);
                continue;
            }
            waiting_[up].push_back(std::move(sub));
            return;
        }
    }

    void handle(const struct inotify_event *ev)
    {
        const bool gone = ev->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED);
        if (auto it = subs_.find(ev->wd); it != subs_.end()) {
            for (const Sub &s : it->second)
                report(s);
            if (gone) {
                // A folder moved away keeps its descriptor; the watch stays with the name.
                std::vector<Sub> lost = std::move(it->second);
                subs_.erase(it);
                for (Sub &s : lost)
                    rearm(std::move(s));
                dropIfUnused(ev->wd);
            }
        }
        // Something changed above a folder that is gone: it may be back.
        if (auto it = waiting_.find(ev->wd); it != waiting_.end()) {
            if (!gone && !(ev->mask & (IN_CREATE | IN_MOVED_TO)))
                return;
            // Kept until they are re-armed: a folder created meanwhile is not missed.
            std::vector<Sub> waiting = std::move(it->second);
            waiting_.erase(it);
            for (Sub &s : waiting)
                rearm(std::move(s));
            dropIfUnused(ev->wd);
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
                off += ssize_t(sizeof(struct inotify_event) + ev->len);
                handle(ev);
            }
        }
    }

    std::mutex mutex_;
    int fd_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<bool> stop_{false};
    Table subs_;    // watching their folder
    Table waiting_; // their folder gone, watching the nearest folder above it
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
