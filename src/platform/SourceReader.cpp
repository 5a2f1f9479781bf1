#include "platform/SourceReader.h"

#include <algorithm>
#include <cerrno>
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
    if (dot == std::string_view::npos || name.size() - dot - 1 != ext.size())
        return false;
    for (size_t i = 0; i < ext.size(); ++i) {
        unsigned char a = (unsigned char)name[dot + 1 + i], b = (unsigned char)ext[i];
        if (a >= 'a' && a <= 'z')
            a = (unsigned char)(a - 32);
        if (b >= 'a' && b <= 'z')
            b = (unsigned char)(b - 32);
        if (a != b)
            return false;
    }
    return true;
}

struct Entry {
    std::string name;
    unsigned char type; // d_type
};

// The visible entries of the open folder with the extension, in byte order of their names.
std::vector<Entry> listFolder(int dfd, const std::string &ext)
{
    std::vector<Entry> out;
    const int own = ::fcntl(dfd, F_DUPFD_CLOEXEC, 0);
    DIR *d = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!d) {
        if (own >= 0)
            ::close(own);
        return out;
    }
    while (struct dirent *e = ::readdir(d)) {
        if (e->d_name[0] == '.') // hidden, and the folder's own entries
            continue;
        if (e->d_type == DT_DIR || !sameExtension(e->d_name, ext))
            continue;
        out.push_back({e->d_name, e->d_type});
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });
    return out;
}

// Whether an entry can be a source at all; an entry of unknown kind or a link is looked at.
bool maybeSource(int dfd, const Entry &e)
{
    switch (e.type) {
    case DT_REG:
        return true;
    case DT_LNK:
    case DT_UNKNOWN: {
        struct stat st;
        return ::fstatat(dfd, e.name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode);
    }
    default:
        return false;
    }
}

// Reads up to want bytes at the end of out; false on a read error (errno set).
bool readSome(int fd, std::string &out, size_t want, bool &eof)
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
    bool eof = false;
    if (!readSome(fd, head, Reader::FirstBlock, eof)) {
        error = errno;
        ::close(fd);
        return false;
    }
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

struct Reader::Impl {
    std::vector<std::string> folders;
    std::string ext;
    size_t folder = 0;      // the folder being read
    int dfd = -1;           // it, open
    std::vector<Entry> entries;
    size_t entry = 0;       // the next entry of it

    ~Impl()
    {
        if (dfd >= 0)
            ::close(dfd);
    }
    // Opens and lists the next folder; false when none is left.
    bool nextFolder(bool first)
    {
        if (dfd >= 0)
            ::close(dfd);
        dfd = -1;
        entries.clear();
        entry = 0;
        if (!first)
            ++folder;
        if (folder >= folders.size())
            return false;
        dfd = ::open(folders[folder].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0)
            entries = listFolder(dfd, ext);
        return true;
    }
    bool started = false;
};

Reader::Reader(std::vector<std::string> folders, std::string ext) : d_(new Impl)
{
    d_->folders = std::move(folders);
    d_->ext = std::move(ext);
}

Reader::~Reader()
{
    delete d_;
}

bool Reader::next(File &out)
{
    Impl &d = *d_;
    if (!d.started) {
        d.started = true;
        if (!d.nextFolder(true))
            return false;
    }
    for (;;) {
        while (d.entry < d.entries.size()) {
            const Entry &e = d.entries[d.entry++];
            if (!maybeSource(d.dfd, e))
                continue;
            const int fd = ::openat(d.dfd, e.name.c_str(), ReadFlags);
            if (fd < 0 && errno == ENOENT) // gone since it was listed
                continue;
            out.readFirst(fd);
            if (out.error == ENODEV || out.error == EISDIR) // replaced by something else
                continue;
            out.folder = d.folder;
            out.name = e.name;
            return true;
        }
        if (!d.nextFolder(false))
            return false;
    }
}

} // namespace SourceReader
