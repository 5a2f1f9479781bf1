#include "platform/FileSystem.h"

#include "platform/AnsiText.h"
#include "platform/AsciiCase.h"
#include "platform/FolderEntries.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utime.h>

namespace FileSystem {

bool readFile(const QString &path, std::string &bytes)
{
    const std::string plain = AnsiText::nameToBytes(path);
    if (readFileAt(plain, bytes))
        return true;
    const std::string stored = AnsiText::pathToBytes(path);
    return stored != plain && readFileAt(stored, bytes);
}

namespace {

// Reads the open file fd whole into bytes and closes it.
bool readOpenFile(int fd, std::string &bytes)
{
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::string data;
    // One byte more than the size, so a file that has grown since is noticed and read on.
    data.resize(size_t(st.st_size) + 1);
    size_t done = 0;
    for (;;) {
        if (done == data.size())
            data.resize(data.size() * 2);
        const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
    data.resize(done);
    bytes = std::move(data);
    return true;
}

// Read-only, and a FIFO must not block the read.
constexpr int ReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

} // namespace

bool readFileAt(const std::string &path, std::string &bytes)
{
    // One open, one fstat and reads straight into the result: this runs once per class source.
    return readOpenFile(::open(path.c_str(), ReadFlags), bytes);
}

namespace {

bool failWith(int err, QString *error)
{
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(err));
    return false;
}

// The file a write through path lands in: the end of its chain of symbolic links (a link whose
// target is missing gives that target, which the write creates).
bool followLinks(const QByteArray &path, QByteArray &out, int &err)
{
    QByteArray cur = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(cur.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            out = cur;
            return true;
        }
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(cur.constData(), link.data(), size_t(link.size()));
        if (n < 0 || n >= link.size()) {
            err = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        link.truncate(n);
        if (!link.startsWith('/')) {
            const int slash = cur.lastIndexOf('/');
            link = (slash < 0 ? QByteArray() : cur.left(slash + 1)) + link;
        }
        cur = link;
    }
    err = ELOOP;
    return false;
}

// The umask can only be read by setting it; that is done once, so that a write on another
// thread (the class cache) never lets a file be created meanwhile with no mask at all.
mode_t processUmask()
{
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return mask;
}

// One whole-file write: every byte into a temporary file beside the target, each write checked,
// the data synced to disk when asked, and a rename over the target only when all of it worked.
// On any failure the temporary file goes and the target stays as it was. followLink writes
// through a symbolic link at path into the file it names; otherwise the link itself is
// replaced. times, when given, become the new file's access and modification times.
// Writes all of the bytes to fd; 0 or the system's reason.
int writeAll(int fd, const char *data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        done += size_t(n);
    }
    return 0;
}

// The file's contents: put writes them to the open file and gives 0 or the system's reason.
using Contents = std::function<int(int fd)>;

// The second names a replaced file keeps across the rename: the target's name, ".old" and six
// letters or digits.
constexpr char KeptMark[] = ".old";
constexpr size_t KeptLetters = 6;

bool isKeptName(std::string_view name, std::string_view base)
{
    const size_t mark = sizeof KeptMark - 1;
    if (name.size() != base.size() + mark + KeptLetters || name.substr(0, base.size()) != base ||
        name.substr(base.size(), mark) != KeptMark)
        return false;
    return std::all_of(name.end() - KeptLetters, name.end(),
                       [](char c) { return std::isalnum((unsigned char)c) != 0; });
}

// Removes the second names of earlier replaced files of target that were never removed (the
// program ended before it got to them).
void removeKept(const QByteArray &target)
{
    const int slash = target.lastIndexOf('/');
    const std::string dir = slash < 0    ? std::string(".")
                            : slash == 0 ? std::string("/")
                                         : target.left(slash).toStdString();
    const std::string base = target.mid(slash + 1).toStdString();
    std::vector<std::string> names;
    FolderEntries::forEach(dir, [&](int, const char *name, unsigned char type) {
        if (type != DT_DIR && isKeptName(name, base))
            names.push_back(dir + "/" + name);
    });
    for (const std::string &n : names)
        ::unlink(n.c_str());
}

// Links the file at target to a new second name beside it; that name, or empty when there is no
// regular file there or the file system makes no second links (the rename then frees the old
// file itself, as without keeping).
QByteArray keepAside(const QByteArray &target)
{
    struct stat st;
    if (::lstat(target.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QByteArray();
    static const char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t seed = uint64_t(now.tv_nsec) ^ (uint64_t(now.tv_sec) << 30) ^ uint64_t(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = target + KeptMark;
        for (size_t i = 0; i < KeptLetters; ++i) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            name += letters[(seed >> 33) % (sizeof letters - 1)];
        }
        if (::link(target.constData(), name.constData()) == 0)
            return name;
        if (errno != EEXIST)
            break;
    }
    return QByteArray();
}

bool writeWholeAt(const QByteArray &given, const Contents &put, bool sync, bool followLink,
                  const struct timespec *times, QString *error, std::string *kept = nullptr)
{
    if (kept)
        kept->clear();
    QByteArray target = given;
    int err = 0;
    if (followLink && !followLinks(given, target, err))
        return failWith(err, error);

    struct stat st;
    mode_t mode;
    if (::lstat(target.constData(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        // Replacing through a rename would get past a file's write protection; a read-only
        // file is refused as a write into it would be.
        if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
            return failWith(EACCES, error);
        if (S_ISDIR(st.st_mode))
            return failWith(EISDIR, error);
        mode = st.st_mode & 07777;
    } else {
        mode = 0666 & ~processUmask();
    }

    QByteArray tmp = target + ".tmpXXXXXX";
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0)
        return failWith(errno, error);
    auto abandon = [&](int e) {
        ::close(fd);
        ::unlink(tmp.constData());
        return failWith(e, error);
    };
    if (::fchmod(fd, mode) != 0)
        return abandon(errno);
    if (const int e = put(fd))
        return abandon(e);
    if (sync && ::fdatasync(fd) != 0)
        return abandon(errno);
    if (times && ::futimens(fd, times) != 0)
        return abandon(errno);
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(tmp.constData());
        return failWith(e, error);
    }
    QByteArray aside;
    if (kept) {
        removeKept(target);
        aside = keepAside(target);
    }
    if (::rename(tmp.constData(), target.constData()) != 0) {
        const int e = errno;
        ::unlink(tmp.constData());
        if (!aside.isEmpty())
            ::unlink(aside.constData());
        return failWith(e, error);
    }
    if (kept)
        *kept = aside.toStdString();
    if (sync) {
        // The rename itself reaches the disk with its folder; the file is in place either way.
        const int slash = target.lastIndexOf('/');
        const QByteArray dir = slash < 0    ? QByteArray(".")
                               : slash == 0 ? QByteArray("/")
                                            : target.left(slash);
        const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    return true;
}

bool writeWhole(const QString &path, const std::string &bytes, bool sync, bool followLink,
                const struct timespec *times, QString *error)
{
    // A name listed from the disk may stand for bytes that are not UTF-8: write to those.
    return writeWholeAt(
        QByteArray::fromStdString(AnsiText::pathToBytes(path)),
        [&bytes](int fd) { return writeAll(fd, bytes.data(), bytes.size()); }, sync, followLink,
        times, error);
}

} // namespace

bool writeFileAtomic(const QString &path, const std::string &bytes, bool sync, QString *error)
{
    return writeWhole(path, bytes, sync, /*followLink=*/true, nullptr, error);
}

bool writeFileAtomicPieces(const QString &path, const std::function<bool(std::string &)> &next,
                           bool sync, QString *error)
{
    return writeFileAtomicPieces(path, next, sync, error, nullptr);
}

bool writeFileAtomicPieces(const QString &path, const std::function<bool(std::string &)> &next,
                           bool sync, QString *error, std::string *kept)
{
    const Contents put = [&](int fd) {
        std::string piece;
        off_t at = 0;
        for (;;) {
            piece.clear();
            if (!next(piece))
                return 0;
            if (const int e = writeAll(fd, piece.data(), piece.size()))
                return e;
            // The disk starts on what is written while the next piece is made, so the final
            // flush has little left to wait for.
            if (sync)
                ::sync_file_range(fd, at, off_t(piece.size()), SYNC_FILE_RANGE_WRITE);
            at += off_t(piece.size());
        }
    };
    return writeWholeAt(QByteArray::fromStdString(AnsiText::pathToBytes(path)), put, sync,
                        /*followLink=*/true, nullptr, error, kept);
}

namespace {

// stat on the stored bytes of a path that names a Windows-1252 file, which Qt cannot see.
bool statStored(const QString &path, struct stat &st)
{
    const std::string stored = AnsiText::pathToBytes(path);
    return stored != AnsiText::nameToBytes(path) && ::stat(stored.c_str(), &st) == 0;
}

} // namespace

bool exists(const QString &path)
{
    struct stat st;
    return QFileInfo::exists(path) || statStored(path, st);
}

bool isFile(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.isFile())
        return true;
    struct stat st;
    return !fi.exists() && statStored(path, st) && S_ISREG(st.st_mode);
}

bool isDir(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.isDir())
        return true;
    return !fi.exists() && isDirAt(AnsiText::pathToBytes(path));
}

QString canonicalPath(const QString &path)
{
    const QString plain = QFileInfo(path).canonicalFilePath();
    if (!plain.isEmpty())
        return plain;
    char *real = ::realpath(AnsiText::pathToBytes(path).c_str(), nullptr);
    if (!real)
        return QString();
    const QString out = AnsiText::pathFromBytes(real);
    std::free(real);
    return out;
}

bool isReadOnly(const QString &path)
{
    struct stat st;
    if (::stat(AnsiText::pathToBytes(path).c_str(), &st) != 0)
        return false;
    return (st.st_mode & S_IWUSR) == 0;
}

qint64 fileSize(const QString &path)
{
    QFileInfo fi(path);
    if (fi.exists())
        return fi.size();
    struct stat st;
    return statStored(path, st) ? qint64(st.st_size) : -1;
}

namespace {

// Byte order of the stored names, so every run lists the same way.
std::vector<std::string> sortedNames(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

FolderEntries::Visit keepKind(std::vector<std::string> &names, ListKind kind)
{
    return [&names, kind](int dfd, const char *n, unsigned char type) {
        if (kind != ListKind::All) {
            bool folder = type == DT_DIR;
            if (type == DT_UNKNOWN || type == DT_LNK) {
                struct stat st;
                folder = ::fstatat(dfd, n, &st, 0) == 0 && S_ISDIR(st.st_mode);
            }
            if (folder != (kind == ListKind::Dirs))
                return;
        }
        names.emplace_back(n);
    };
}

void keepExtension(std::vector<std::string> &names, const std::string &ext)
{
    std::erase_if(names, [&](const std::string &name) {
        const size_t dot = name.rfind('.');
        return dot == std::string::npos ||
               !sameTextAscii(std::string_view(name).substr(dot + 1), ext);
    });
}

} // namespace

std::vector<std::string> listNames(const std::string &dir, ListKind kind)
{
    std::vector<std::string> names;
    FolderEntries::forEach(dir, keepKind(names, kind));
    return sortedNames(std::move(names));
}

Folder::Folder(const std::string &path)
    : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
}

Folder::~Folder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::vector<std::string> Folder::namesByExtension(const std::string &ext) const
{
    std::vector<std::string> out;
    FolderEntries::forEachAt(fd_, keepKind(out, ListKind::Files));
    out = sortedNames(std::move(out));
    keepExtension(out, ext);
    return out;
}

bool Folder::read(const std::string &name, std::string &bytes) const
{
    return fd_ >= 0 && readOpenFile(::openat(fd_, name.c_str(), ReadFlags), bytes);
}

std::vector<std::string> listNamesByExtension(const std::string &dir, const std::string &ext)
{
    std::vector<std::string> out = listNames(dir, ListKind::Files);
    keepExtension(out, ext);
    return out;
}

QStringList list(const QString &dir, ListKind kind)
{
    QStringList out;
    for (const std::string &name : listNames(AnsiText::pathToBytes(dir), kind))
        out << AnsiText::pathFromBytes(name);
    return out;
}

QStringList listByExtension(const QString &dir, const QString &ext)
{
    QStringList out;
    for (const std::string &name : listNamesByExtension(AnsiText::pathToBytes(dir),
                                                        AnsiText::nameToBytes(ext)))
        out << AnsiText::pathFromBytes(name);
    return out;
}

bool isDirAt(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string resolveName(const std::string &dir, const std::string &name)
{
    const std::string exact = dir.empty() ? name : dir + "/" + name;
    struct stat st;
    if (::lstat(exact.c_str(), &st) == 0)
        return exact;
    for (const std::string &entry : listNames(dir, ListKind::All))
        if (sameTextAscii(entry, name))
            return dir + "/" + entry;
    return exact;
}

QString resolve(const QString &dir, const QString &name)
{
    QString exact = dir.isEmpty() ? name : dir + "/" + name;
    if (QFileInfo::exists(exact))
        return exact;
    const std::string want = AnsiText::nameToBytes(name);
    for (const std::string &entry : listNames(AnsiText::pathToBytes(dir), ListKind::All)) {
        if (sameTextAscii(entry, want))
            return dir + "/" + AnsiText::pathFromBytes(entry);
    }
    return exact;
}

QString resolvePath(const QString &dir, const QString &relative)
{
    QString cur = dir;
    for (const QString &part : relative.split('/', Qt::SkipEmptyParts))
        cur = resolve(cur, part);
    return cur;
}

bool copyKeepTimeAt(const std::string &src, const std::string &dst, QString *error)
{
    std::string bytes;
    if (!readFileAt(src, bytes)) {
        if (error)
            *error = QStringLiteral("Cannot read %1").arg(AnsiText::pathFromBytes(src));
        return false;
    }
    struct stat st;
    const bool haveStat = ::stat(src.c_str(), &st) == 0;
    const struct timespec times[2] = {haveStat ? st.st_atim : timespec{0, UTIME_OMIT},
                                      haveStat ? st.st_mtim : timespec{0, UTIME_OMIT}};
    return writeWholeAt(
        QByteArray::fromStdString(dst),
        [&bytes](int fd) { return writeAll(fd, bytes.data(), bytes.size()); }, true,
        /*followLink=*/false, times, error);
}

bool copyKeepTime(const QString &src, const QString &dst, QString *error)
{
    std::string bytes;
    if (!readFile(src, bytes)) {
        if (error)
            *error = QStringLiteral("Cannot read %1").arg(src);
        return false;
    }
    struct stat st;
    const bool haveStat = ::stat(AnsiText::pathToBytes(src).c_str(), &st) == 0;
    const struct timespec times[2] = {haveStat ? st.st_atim : timespec{0, UTIME_OMIT},
                                      haveStat ? st.st_mtim : timespec{0, UTIME_OMIT}};
    // A copy replaces whatever stands at dst, a symbolic link included: it never writes into
    // the file a link there points to.
    return writeWhole(dst, bytes, true, /*followLink=*/false, times, error);
}

} // namespace FileSystem
