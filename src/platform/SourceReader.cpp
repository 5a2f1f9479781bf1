#include "platform/SourceReader.h"

#include "platform/AsciiCase.h"
#include "platform/FolderEntries.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace SourceReader {
namespace {

// Read-only, and a FIFO that slips in between the look and the open must not block it.
constexpr int ReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

bool sameExtension(std::string_view name, std::string_view ext)
{
    const size_t dot = name.rfind('.');
    return dot != std::string_view::npos && sameTextAscii(name.substr(dot + 1), ext);
}

// An entry's name lies in its folder's list of names, each ended by a NUL: tens of thousands
// of names are not allocated one by one (by the thread that lists) and freed one by one (by the
// consumer).
struct Entry {
    uint32_t at;        // offset of the name in its folder's names
    uint32_t size;      // its length
    unsigned char type; // d_type
};

std::string_view nameOf(const std::string &names, const Entry &e)
{
    return std::string_view(names.data() + e.at, e.size);
}

// The visible entries of the open folder with the extension, in byte order of their names,
// which go to names.
std::vector<Entry> listFolder(int dfd, const std::string &ext, std::string &names)
{
    std::vector<Entry> out;
    FolderEntries::forEachAt(dfd, [&](int, const char *name, unsigned char type) {
        if (name[0] == '.') // hidden
            return;
        if (type == DT_DIR || !sameExtension(name, ext))
            return;
        const size_t size = std::strlen(name);
        out.push_back({uint32_t(names.size()), uint32_t(size), type});
        names.append(name, size + 1);
    });
    std::sort(out.begin(), out.end(), [&names](const Entry &a, const Entry &b) {
        return nameOf(names, a) < nameOf(names, b);
    });
    return out;
}

// Whether an entry can be a source at all; an entry of unknown kind or a link is looked at.
bool maybeSource(int dfd, const char *name, unsigned char type)
{
    switch (type) {
    case DT_REG:
        return true;
    case DT_LNK:
    case DT_UNKNOWN: {
        struct stat st;
        return ::fstatat(dfd, name, &st, 0) == 0 && S_ISREG(st.st_mode);
    }
    default:
        return false;
    }
}

// Reads up to want bytes at the end of out; false on a read error (errno set). A file known to
// hold exactly expect bytes (fewer than want) is at its end once they came, without asking the
// system once more; one that has grown since is read on.
bool readSome(int fd, std::string &out, size_t want, bool &eof, size_t expect = size_t(-1))
{
    const size_t at = out.size();
    out.resize(at + want);
    size_t got = 0;
    eof = false;
    while (got < want) {
        const ssize_t n = ::read(fd, out.data() + at + got, want - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            out.resize(at + got);
            return false;
        }
        if (n == 0) {
            eof = true;
            break;
        }
        got += size_t(n);
        if (got == expect) {
            eof = true;
            break;
        }
    }
    out.resize(at + got);
    return true;
}

} // namespace

File::File(File &&o) noexcept
    : folder(o.folder), name(std::move(o.name)), error(o.error), head(std::move(o.head)),
      atEnd(o.atEnd), fd_(o.fd_)
{
    o.fd_ = -1;
}

File &File::operator=(File &&o) noexcept
{
    if (this != &o) {
        close();
        folder = o.folder;
        name = std::move(o.name);
        error = o.error;
        head = std::move(o.head);
        atEnd = o.atEnd;
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

File::~File()
{
    close();
}

void File::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// Takes fd over: checks that it is a regular file and reads the first block.
bool File::readFirst(int fd)
{
    close();
    head.clear();
    error = 0;
    atEnd = true;
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        error = errno;
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        ::close(fd);
        return false;
    }
    // Read into a buffer of the thread's own and keep only what came (in head's buffer, which
    // may be one the consumer handed back): most sources are far smaller than a block.
    thread_local std::string block;
    block.clear();
    bool eof = false;
    // A file smaller than the block is read to the size it had when opened, and one byte more
    // in case it has grown since.
    const size_t size = size_t(st.st_size);
    const size_t want = size < Reader::FirstBlock ? size + 1 : Reader::FirstBlock;
    if (!readSome(fd, block, want, eof, size < want ? size : size_t(-1))) {
        error = errno;
        ::close(fd);
        return false;
    }
    head.assign(block.data(), block.size());
    atEnd = eof;
    if (eof)
        ::close(fd);
    else
        fd_ = fd;
    return true;
}

bool File::open(const std::string &path)
{
    return readFirst(::open(path.c_str(), ReadFlags));
}

bool File::more(std::string &out)
{
    if (atEnd || fd_ < 0)
        return false;
    bool eof = false;
    const size_t before = out.size();
    if (!readSome(fd_, out, Reader::Block, eof)) {
        error = errno;
        eof = true;
    }
    if (eof) {
        atEnd = true;
        close();
    }
    return out.size() > before;
}

// The reads run on a few threads ahead of the consumer: a cold disk answers many requests at
// once about as fast as one, and a warm one copies in parallel. Each worker takes the oldest
// entry not yet taken, or lists the next folder when the entries run short; the consumer takes
// them strictly in order. At most Window entries are taken and not yet consumed, so memory and
// open files stay bounded however large the game.
struct Reader::Impl {
    static constexpr size_t Window = 256;
    static constexpr size_t WakeRoom = Window / 4;

    struct Slot {
        size_t folder;
        Entry entry;
        bool done = false;
        bool skip = false; // no source after all
        File file;
    };

    std::vector<std::string> folders;
    std::string ext;
    Work onRead = nullptr; // the work given, done on each file read
    std::vector<int> folderFd;      // open while entries of that folder are still to be read
    std::vector<size_t> folderLeft; // entries of the folder not yet read
    // Each folder's names, set once when it is listed and only read from then on.
    std::vector<std::string> folderNames;

    std::mutex m;
    std::condition_variable wake;   // workers: work or room appeared, or stop
    std::condition_variable ready;  // consumer: the front entry is done, or the end is known
    std::deque<Slot> slots;         // in order; slot k has sequence number base + k
    size_t base = 0;                // entries consumed so far
    size_t taken = 0;               // sequence number of the next entry to read
    size_t listed = 0;              // folders listed (or being listed)
    size_t listing = 0;             // folders being listed
    size_t appended = 0;            // folders whose entries are in the queue
    // Entries of folders listed before an earlier one was, waiting to join the queue.
    std::vector<std::vector<Entry>> folderEntries;
    std::vector<char> folderListed;
    size_t waitingEntries = 0;
    static constexpr size_t ListAhead = 4 * Window; // entries listed ahead of the reads
    static constexpr size_t MaxListing = 4;
    bool stop = false;
    size_t idleWorkers = 0;
    bool consumerWaiting = false;
    std::vector<std::thread> workers;
    static constexpr size_t Batch = 8;
    // Text buffers of consumed files, handed back so that a worker fills them again: freed by
    // the consumer, each would go back to the allocator of the thread that read it, which costs
    // the consumer a lock per file. Bounded: only buffers of the first block's size are kept,
    // and the consumer hands back no more than it takes.
    std::vector<std::string> spent;      // under m
    std::vector<std::string> spentLocal; // the consumer's, not yet handed back
    static constexpr size_t KeepCapacity = 2 * FirstBlock;
    // Entries done and moved out of the shared queue in one go, taken by the consumer in order
    // from readyAt on; the buffer is kept from one batch to the next.
    std::vector<Slot> ready_;
    size_t readyAt = 0;
    static constexpr size_t FetchAhead = 8;

    bool allListed() const { return appended == folders.size(); }

    // One piece of work, if any is due; called with the lock held, which it drops while the work
    // runs. False when there was nothing to do. Entries are taken a few at a time, so the lock is
    // not handed back and forth for every small file.
    bool step(std::unique_lock<std::mutex> &lock)
    {
        // The folders are listed a good way ahead of the reads, by one worker at a time while
        // enough entries wait to be read and by several once few do: a large folder takes
        // about as long to list as the workers take to read a few hundred files.
        const size_t ahead = base + slots.size() - taken + waitingEntries;
        if (listed < folders.size() && ahead < ListAhead &&
            listing < (ahead < Window ? MaxListing : 1)) {
            const size_t f = listed++;
            ++listing;
            lock.unlock();
            const int dfd = ::open(folders[f].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            std::vector<Entry> entries;
            std::string names;
            if (dfd >= 0)
                entries = listFolder(dfd, ext, names);
            lock.lock();
            --listing;
            folderNames[f] = std::move(names);
            folderLeft[f] = entries.size();
            if (entries.empty()) {
                if (dfd >= 0)
                    ::close(dfd);
            } else {
                folderFd[f] = dfd;
            }
            waitingEntries += entries.size();
            folderEntries[f] = std::move(entries);
            folderListed[f] = true;
            // Entries join the queue in the order of the folders, whichever was listed first.
            const size_t before = slots.size();
            for (; appended < listed && folderListed[appended]; ++appended) {
                for (const Entry &e : folderEntries[appended])
                    slots.push_back({appended, e, false, false, File()});
                waitingEntries -= folderEntries[appended].size();
                std::vector<Entry>().swap(folderEntries[appended]);
            }
            if (idleWorkers && slots.size() > before)
                wake.notify_all();
            if (consumerWaiting)
                ready.notify_one();
            return true;
        }
        const size_t end = std::min(base + slots.size(), base + Window);
        if (taken < end) {
            const size_t first = taken;
            const size_t count = std::min(Batch, end - taken);
            taken += count;
            // Workers wake one another, one per batch that waits: waking them all at once
            // would cost the consumer a wake-up call per worker each time.
            if (idleWorkers && taken < end)
                wake.notify_one();
            Slot *batch[Batch];
            for (size_t i = 0; i < count; ++i) {
                batch[i] = &slots[first + i - base];
                if (!spent.empty()) {
                    batch[i]->file.head = std::move(spent.back());
                    spent.pop_back();
                }
            }
            lock.unlock();
            for (size_t i = 0; i < count; ++i) {
                Slot &slot = *batch[i];
                const int dfd = folderFd[slot.folder];
                const char *name = folderNames[slot.folder].data() + slot.entry.at;
                slot.skip = !maybeSource(dfd, name, slot.entry.type);
                if (!slot.skip) {
                    const int fd = ::openat(dfd, name, ReadFlags);
                    // Gone since it was listed, or replaced by what is no regular file.
                    const bool read = slot.file.readFirst(fd);
                    slot.skip = !read && (slot.file.error == ENOENT || slot.file.error == ENODEV ||
                                          slot.file.error == EISDIR);
                    if (read && onRead)
                        onRead(slot.file);
                }
            }
            lock.lock();
            for (size_t i = 0; i < count; ++i) {
                Slot &slot = *batch[i];
                slot.done = true;
                if (--folderLeft[slot.folder] == 0) {
                    ::close(folderFd[slot.folder]);
                    folderFd[slot.folder] = -1;
                }
            }
            if (first == base && consumerWaiting)
                ready.notify_one();
            return true;
        }
        return false;
    }

    void work()
    {
        std::unique_lock<std::mutex> lock(m);
        while (!stop) {
            if (!step(lock)) {
                ++idleWorkers;
                wake.wait(lock);
                --idleWorkers;
            }
        }
    }
};

Reader::Reader(std::vector<std::string> folders, std::string ext, Work work) : d_(new Impl)
{
    d_->folders = std::move(folders);
    d_->ext = std::move(ext);
    d_->onRead = work;
    d_->folderFd.assign(d_->folders.size(), -1);
    d_->folderLeft.assign(d_->folders.size(), 0);
    d_->folderNames.resize(d_->folders.size());
    d_->folderEntries.resize(d_->folders.size());
    d_->folderListed.assign(d_->folders.size(), 0);
    if (d_->folders.empty())
        return;
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    try {
        for (unsigned i = 0; i < n; ++i)
            d_->workers.emplace_back([this] { d_->work(); });
    } catch (const std::system_error &) {
        // Fewer threads, or none: the consumer reads what no worker takes.
    }
}

Reader::~Reader()
{
    {
        std::lock_guard<std::mutex> lock(d_->m);
        d_->stop = true;
    }
    d_->wake.notify_all();
    for (std::thread &t : d_->workers)
        t.join();
    for (int fd : d_->folderFd)
        if (fd >= 0)
            ::close(fd);
    delete d_;
}

const File *Reader::ahead(size_t k) const
{
    const size_t at = d_->readyAt + k - 1;
    if (k == 0 || at >= d_->ready_.size() || d_->ready_[at].skip)
        return nullptr;
    return &d_->ready_[at].file;
}

bool Reader::next(File &out)
{
    Impl &d = *d_;
    for (;;) {
        while (d.readyAt < d.ready_.size()) {
            // What a worker wrote sits in another processor's cache: the text of a file a few
            // places on is asked for now, so it has come by the time it is used.
            if (d.readyAt + Impl::FetchAhead < d.ready_.size())
                __builtin_prefetch(d.ready_[d.readyAt + Impl::FetchAhead].file.head.data());
            Impl::Slot &slot = d.ready_[d.readyAt++];
            if (slot.skip)
                continue;
            if (out.head.capacity() > 0 && out.head.capacity() <= Impl::KeepCapacity &&
                !d.workers.empty())
                d.spentLocal.push_back(std::move(out.head));
            // The name into out's own buffer, which is kept from one file to the next.
            std::string name = std::move(out.name);
            out = std::move(slot.file);
            out.folder = slot.folder;
            name.assign(nameOf(d.folderNames[slot.folder], slot.entry));
            out.name = std::move(name);
            return true;
        }
        d.ready_.clear();
        d.readyAt = 0;
        std::unique_lock<std::mutex> lock(d.m);
        for (std::string &b : d.spentLocal)
            d.spent.push_back(std::move(b));
        d.spentLocal.clear();
        for (;;) {
            // Every entry done at the front, in one go.
            size_t n = 0;
            while (n < d.slots.size() && d.slots[n].done)
                ++n;
            if (n > 0) {
                for (size_t i = 0; i < n; ++i) {
                    d.ready_.push_back(std::move(d.slots.front()));
                    d.slots.pop_front();
                }
                d.base += n;
                // Idle workers are woken once a good part of the window is free, or all that is
                // listed fits in it: waking them for every few entries costs the consumer more
                // than the reads it would win.
                const size_t end = d.base + std::min(d.slots.size(), Impl::Window);
                const size_t room = end - d.taken;
                if (d.idleWorkers && room > 0 &&
                    (room >= Impl::WakeRoom || end == d.base + d.slots.size()))
                    d.wake.notify_one();
                break;
            }
            if (d.slots.empty() && d.allListed())
                return false;
            // Without workers the consumer reads for itself; with them it keeps to its own work.
            if (!d.workers.empty() || !d.step(lock)) {
                d.consumerWaiting = true;
                d.ready.wait(lock);
                d.consumerWaiting = false;
            }
        }
    }
}

} // namespace SourceReader
