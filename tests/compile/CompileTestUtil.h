#pragma once
// Small helpers for the compile-run tests: files with given bytes, modes and time stamps, and scripts.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <string>
#include <sys/stat.h>
#include <sys/time.h>

namespace compiletest {

inline void writeBytes(const QString &path, const std::string &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes.data(), qint64(bytes.size()));
}

inline void setMTime(const QString &path, time_t t)
{
    struct timeval tv[2] = {{t, 0}, {t, 0}};
    ::utimes(QFile::encodeName(path).constData(), tv);
}

inline time_t mtimeOf(const QString &path)
{
    struct stat st;
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mtime;
}

inline void writeScript(const QString &path, const std::string &body)
{
    writeBytes(path, "#!/bin/bash\n" + body);
    ::chmod(QFile::encodeName(path).constData(), 0755);
}

} // namespace compiletest

#include <ostream>
// Readable QString values in test failure messages.
inline std::ostream &operator<<(std::ostream &os, const QString &s)
{
    return os << s.toStdString();
}
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[' << l.join(", ").toStdString() << ']';
}
