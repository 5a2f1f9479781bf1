// The game's bytes shown as text and saved back, and stored file names shown as paths and
// turned back into the bytes the system calls need.
#include "platform/AnsiText.h"
#include "platform/FileSystem.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(AnsiText, EveryByteRoundTripsAsItsOwnCharacter)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString shown = AnsiText::fromBytes(all);
    ASSERT_EQ(shown.size(), 256);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(shown[b].unicode(), b) << "byte " << b;
    EXPECT_EQ(AnsiText::toBytes(shown), all);
    EXPECT_EQ(AnsiText::toBytes(QString::fromUtf8("\xE2\x82\xAC")), "?"); // outside Latin-1
}

TEST(AnsiText, StoredNamesRoundTripThroughTheirDisplayPath)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string root = AnsiText::pathToBytes(tmp.path());
    struct Case {
        const char *what;
        std::string folder; // below the temporary folder
        std::string file;   // in the folder
        const char *shownFile;
        bool onDisk = true; // false: the file is about to be created
    } cases[] = {
        {"plain names", "Classes", "Actor.vsc", "Actor.vsc"},
        {"UTF-8 names", "Caf\xC3\xA9", "N\xC3\xA4he.vsc", "N\xC3\xA4he.vsc"},
        {"Windows-1252 names", "Cr\xE8me", "Gr\xFC\xDF.vsc", "Gr\xC3\xBC\xC3\x9F.vsc"},
        {"a Windows-1252 name in a UTF-8 folder", "\xC3\x9C" "ber", "N\xE4he.vsc",
         "N\xC3\xA4he.vsc"},
        {"a new file in a Windows-1252 folder", "Neu\xE9", "New.vsc", "New.vsc", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = root + "/" + c.folder;
        const std::string path = dir + "/" + c.file;
        ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
        // QTemporaryDir cannot remove names that are not UTF-8.
        const auto remove = qScopeGuard([&] {
            ::unlink(path.c_str());
            ::rmdir(dir.c_str());
        });
        if (c.onDisk) {
            const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, "x\r\n", 3), 3);
            ::close(fd);
        }

        const QString shown = AnsiText::pathFromBytes(path);
        EXPECT_EQ(shown, tmp.path() + "/" + AnsiText::pathFromBytes(c.folder) + "/" +
                             QString::fromUtf8(c.shownFile));
        EXPECT_EQ(AnsiText::pathToBytes(shown), path);
        // The file functions taking a display path find the file it stands for.
        EXPECT_EQ(FileSystem::exists(shown), c.onDisk);
        EXPECT_EQ(FileSystem::isFile(shown), c.onDisk);
        EXPECT_EQ(FileSystem::fileSize(shown), c.onDisk ? 3 : -1);
        EXPECT_FALSE(FileSystem::isFile(AnsiText::pathFromBytes(dir)));
        if (c.onDisk) {
            std::string bytes;
            EXPECT_TRUE(FileSystem::readFile(shown, bytes));
            EXPECT_EQ(bytes, "x\r\n");
        }
    }
}

} // namespace
