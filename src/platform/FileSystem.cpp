#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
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

// Temporary file beside the target, then a rename over it, without the flush to disk that
// QSaveFile always makes: the settings file is written key by key on every resize.
bool writeReplaceNoSync(const QString &path, const std::string &bytes, QString *error)
{
    auto fail = [&](int err) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(err));
        return false;
    };
    QFileInfo fi(path);
    const QString target = fi.isSymLink() ? fi.symLinkTarget() : path;
    const QByteArray targetName = QFile::encodeName(target);
    QByteArray tmpl = targetName + ".tmpXXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return fail(errno);
    struct stat st;
    mode_t mode;
    if (::stat(targetName.constData(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(tmpl.constData());
            return fail(err);
        }
        done += size_t(n);
    }
    if (::close(fd) != 0 || ::rename(tmpl.constData(), targetName.constData()) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        return fail(err);
    }
    return true;
}

} // namespace

bool writeFileAtomic(const QString &path, const std::string &bytes, bool sync, QString *error)
{
    // Replacing through a rename would get past a file's write protection; a read-only file
    // is refused as a write into it would be.
    if (isFile(path) && isReadOnly(path)) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(EACCES));
        return false;
    }
    if (!sync)
        return writeReplaceNoSync(path, bytes, error);
    QSaveFile f(path);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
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
    const QByteArray srcName = QFile::encodeName(src);
    bool haveStat = ::stat(srcName.constData(), &st) == 0;
    if (!writeFileAtomic(dst, bytes, true, error))
        return false;
    if (haveStat) {
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, QFile::encodeName(dst).constData(), times, 0);
    }
    return true;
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
