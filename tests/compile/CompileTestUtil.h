#pragma once
// Small helpers for the compile-run tests: files with given bytes, modes and time stamps, scripts,
// and a copy of the sample game.
#include <QDir>
#include <QDirIterator>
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

// The sample game of the source tree, with its stand-in compiler.
inline QString sampleGame()
{
    return QString(TOLM_SOURCE_DIR) + "/examples/SampleGame";
}
inline bool haveSampleGame()
{
    return QFile::exists(sampleGame() + "/System/Zund.exe");
}

// Copies the sample game into dst, over what is there, every file dated base except the compiled
// packages, which get base + 100, so that nothing is out of date until a test touches a source.
inline void copySampleGame(const QString &dst, time_t base)
{
    const QString sample = sampleGame();
    QDirIterator it(sample, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString to = dst + src.mid(sample.size());
        if (it.fileInfo().isDir()) {
            QDir().mkpath(to);
            continue;
        }
        QDir().mkpath(QFileInfo(to).path());
        QFile::remove(to);
        QFile::copy(src, to);
        QFile(to).setPermissions(QFile(src).permissions() | QFile::WriteOwner);
        setMTime(to, to.endsWith(".vlp") ? base + 100 : base);
    }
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
