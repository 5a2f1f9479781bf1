// Whole-file writes under failure: a write that cannot finish leaves the file as it was and says
// why; backups never write through a symbolic link.
#include "IoFault.h"
#include "WriteLimit.h"

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/LineList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

std::string bytesOf(const QString &path)
{
    std::string b;
    FileSystem::readFile(path, b);
    return b;
}

TEST(FileWrites, AWriteThatCannotFinishLeavesTheFileAndSaysWhy)
{
    const std::string big(4096, 'x');
    const std::string old = "old bytes\r\n";
    struct Case {
        const char *what;
        // Writes to path (src holds the new bytes for a copy); false and the reason on failure.
        std::function<bool(const QString &path, const QString &src, QString &reason)> write;
        bool givesReason = true;
        bool synced = true;
    } cases[] = {
        {"synced write", [&](const QString &p, const QString &, QString &r) {
             return FileSystem::writeFileAtomic(p, big, true, &r);
         }},
        {"unsynced write", [&](const QString &p, const QString &, QString &r) {
             return FileSystem::writeFileAtomic(p, big, false, &r);
         }, true, /*synced=*/false},
        {"backup copy", [&](const QString &p, const QString &src, QString &r) {
             return FileSystem::copyKeepTime(src, p, &r);
         }},
        {"line list", [&](const QString &p, const QString &, QString &r) {
             try {
                 LineList::save(p, {big});
                 return true;
             } catch (const EFileError &e) {
                 r = e.what();
                 return false;
             }
         }},
        {"settings key", [&](const QString &p, const QString &, QString &) {
             return IniFile(p).writeString("Main", "Key", big);
         }, /*givesReason=*/false, /*synced=*/false},
    };
    // The ways a write fails after its file was opened: a write cut short, a flush to disk or
    // a close that fails (the last two as a failing disk or a network share make them fail).
    struct Fault {
        const char *what;
        int err;
        std::function<std::unique_ptr<void, void (*)(void *)>(const QString &target)> arm;
        bool needsSync = false;
    } faults[] = {
        {"cut short", EFBIG, [](const QString &) {
             return std::unique_ptr<void, void (*)(void *)>(
                 new WriteLimit(1024), [](void *p) { delete static_cast<WriteLimit *>(p); });
         }},
        {"flush fails", EIO, [](const QString &t) {
             return std::unique_ptr<void, void (*)(void *)>(
                 new IoFault(t, IoFault::Sync), [](void *p) { delete static_cast<IoFault *>(p); });
         }, /*needsSync=*/true},
        {"close fails", EIO, [](const QString &t) {
             return std::unique_ptr<void, void (*)(void *)>(
                 new IoFault(t, IoFault::Close), [](void *p) { delete static_cast<IoFault *>(p); });
         }},
    };
    for (const Fault &f : faults) {
        for (const Case &c : cases) {
            if (f.needsSync && !c.synced)
                continue; // nothing is flushed, so nothing can fail there
            SCOPED_TRACE(std::string(c.what) + ", " + f.what);
            QTemporaryDir dir;
            const QString target = dir.path() + "/Target.vsc";
            const QString src = dir.path() + "/Source.vsc";
            ASSERT_TRUE(FileSystem::writeFileAtomic(target, old));
            ASSERT_TRUE(FileSystem::writeFileAtomic(src, big));
            QString reason;
            bool ok;
            {
                const auto armed = f.arm(target);
                ok = c.write(target, src, reason);
            }
            EXPECT_FALSE(ok) << "a write that did not finish is not a save";
            if (c.givesReason) {
                EXPECT_TRUE(reason.contains(QString::fromLocal8Bit(std::strerror(f.err))))
                    << reason.toStdString();
            }
            EXPECT_EQ(bytesOf(target), old);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
                      (QStringList{"Source.vsc", "Target.vsc"}))
                << "no temporary file is left behind";
        }
    }
}

TEST(FileWrites, ABackupReplacesALinkAndNeverWritesItsTarget)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    ASSERT_TRUE(FileSystem::writeFileAtomic(d + "/Core.vlp", "package bytes"));
    ASSERT_TRUE(FileSystem::writeFileAtomic(d + "/Precious.txt", "precious"));
    struct timespec when[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(d + "/Core.vlp").constData(), when, 0), 0);
    for (const char *link : {"Core.~vlp", "~Core.vsc"}) {
        SCOPED_TRACE(link);
        ASSERT_TRUE(QFile::link("Precious.txt", d + "/" + link));
        QString reason;
        ASSERT_TRUE(FileSystem::copyKeepTime(d + "/Core.vlp", d + "/" + link, &reason))
            << reason.toStdString();
        EXPECT_EQ(bytesOf(d + "/Precious.txt"), "precious");
        const QFileInfo backup(d + "/" + link);
        EXPECT_FALSE(backup.isSymLink());
        EXPECT_EQ(bytesOf(backup.filePath()), "package bytes");
        EXPECT_EQ(backup.lastModified().toSecsSinceEpoch(), 1000000000);
    }
    // A source the user keeps as a link stays one: its save goes into the file it names.
    ASSERT_TRUE(QFile::link("Precious.txt", d + "/Linked.vsc"));
    ASSERT_TRUE(FileSystem::writeFileAtomic(d + "/Linked.vsc", "edited"));
    EXPECT_TRUE(QFileInfo(d + "/Linked.vsc").isSymLink());
    EXPECT_EQ(bytesOf(d + "/Precious.txt"), "edited");
}

} // namespace

// A file listed under a name that is not UTF-8 is shown with its Latin-1 name; saving it and
// backing it up write to the file on disk, not to a new file with the UTF-8 spelling.
TEST(FileWrites, ANameThatIsNotUtf8IsWrittenInPlace)
{
    QTemporaryDir dir;
    const std::string root = QFile::encodeName(dir.path()).toStdString();
    const std::string raw = root + "/Caf\xe9.vsc";
    {
        const int fd = ::open(raw.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "old", 3), 3);
        ::close(fd);
    }
    struct Cleanup {
        std::string raw;
        ~Cleanup() { ::unlink(raw.c_str()); }
    } cleanup{raw};
    const QStringList listed = FileSystem::listByExtension(dir.path(), "vsc");
    ASSERT_EQ(listed.size(), 1);
    const QString shown = dir.path() + "/" + listed.front();
    ASSERT_TRUE(FileSystem::writeFileAtomic(shown, "new\r\n", true));
    std::string bytes;
    ASSERT_TRUE(FileSystem::readFileAt(raw, bytes));
    EXPECT_EQ(bytes, "new\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0)
        << "no second file with the UTF-8 spelling beside it";
}
