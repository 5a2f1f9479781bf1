#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace FileSystem {

bool readFile(const QString &path, std::string &bytes)
{
    QFileInfo fi(path);
    if (!fi.isFile())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    bytes.assign(data.constData(), size_t(data.size()));
    return true;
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

// One whole-file write: every byte into a temporary file beside the target, each write checked,
// the data synced to disk when asked, and a rename over the target only when all of it worked.
// On any failure the temporary file goes and the target stays as it was. followLink writes
// through a symbolic link at path into the file it names; otherwise the link itself is
// replaced. times, when given, become the new file's access and modification times.
bool writeWhole(const QString &path, const std::string &bytes, bool sync, bool followLink,
                const struct timespec *times, QString *error)
{
    const QByteArray given = QFile::encodeName(path);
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
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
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
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return abandon(n < 0 ? errno : ENOSPC);
        done += size_t(n);
    }
    if (sync && ::fdatasync(fd) != 0)
        return abandon(errno);
    if (times && ::futimens(fd, times) != 0)
        return abandon(errno);
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(tmp.constData());
        return failWith(e, error);
    }
    if (::rename(tmp.constData(), target.constData()) != 0) {
        const int e = errno;
        ::unlink(tmp.constData());
        return failWith(e, error);
    }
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

} // namespace

bool writeFileAtomic(const QString &path, const std::string &bytes, bool sync, QString *error)
{
    return writeWhole(path, bytes, sync, /*followLink=*/true, nullptr, error);
}

bool exists(const QString &path)
{
    return QFileInfo::exists(path);
}

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

bool isDir(const QString &path)
{
    return QFileInfo(path).isDir();
}

bool isReadOnly(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return (st.st_mode & S_IWUSR) == 0;
}

qint64 fileSize(const QString &path)
{
    QFileInfo fi(path);
    return fi.exists() ? fi.size() : -1;
}

QStringList list(const QString &dir, ListKind kind)
{
    QDir::Filters filters = QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    if (kind == ListKind::Files)
        filters |= QDir::Files;
    else if (kind == ListKind::Dirs)
        filters |= QDir::Dirs;
    else
        filters |= QDir::Files | QDir::Dirs;
    QStringList names = QDir(dir).entryList(filters, QDir::NoSort);
    // Byte order of the local names, so every run lists the same way.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QFile::encodeName(a) < QFile::encodeName(b);
    });
    return names;
}

QStringList listByExtension(const QString &dir, const QString &ext)
{
    QStringList out;
    const std::string want = upperAscii(QFile::encodeName(ext).toStdString());
    for (const QString &name : list(dir, ListKind::Files)) {
        int dot = name.lastIndexOf('.');
        if (dot < 0)
            continue;
        if (upperAscii(QFile::encodeName(name.mid(dot + 1)).toStdString()) == want)
            out << name;
    }
    return out;
}

QString resolve(const QString &dir, const QString &name)
{
    QString exact = dir.isEmpty() ? name : dir + "/" + name;
    if (QFileInfo::exists(exact))
        return exact;
    const std::string want = QFile::encodeName(name).toStdString();
    for (const QString &entry : list(dir, ListKind::All)) {
        if (sameTextAscii(QFile::encodeName(entry).toStdString(), want))
            return dir + "/" + entry;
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

bool copyKeepTime(const QString &src, const QString &dst, QString *error)
{
    std::string bytes;
    if (!readFile(src, bytes)) {
        if (error)
            *error = QStringLiteral("Cannot read %1").arg(src);
        return false;
    }
    struct stat st;
    const bool haveStat = ::stat(QFile::encodeName(src).constData(), &st) == 0;
    const struct timespec times[2] = {haveStat ? st.st_atim : timespec{0, UTIME_OMIT},
                                      haveStat ? st.st_mtim : timespec{0, UTIME_OMIT}};
    // A copy replaces whatever stands at dst, a symbolic link included: it never writes into
    // the file a link there points to.
    return writeWhole(dst, bytes, true, /*followLink=*/false, times, error);
}

std::string upperAscii(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

bool sameTextAscii(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace FileSystem
