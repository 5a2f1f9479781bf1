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

TEST(AnsiText, EveryByteRoundTripsAsItsWindows1252Character)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    // The characters of 0x80 to 0x9F, worked out from the code page; the five unassigned bytes
    // stand for themselves.
    const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                               0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    const QString shown = AnsiText::fromBytes(all);
    ASSERT_EQ(shown.size(), 256);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(shown[b].unicode(), b >= 0x80 && b < 0xA0 ? high[b - 0x80] : b) << "byte " << b;
    EXPECT_EQ(AnsiText::toBytes(shown), all);
    EXPECT_EQ(AnsiText::firstUnstorable(shown), -1);

    // The component's UTF-8 form holds the same characters and gives the same bytes back, also
    // with mixed line breaks.
    const std::string mixed = all + "\r\nA\nB\rC\r\n" + all;
    const std::string utf8 = AnsiText::utf8FromBytes(mixed);
    EXPECT_EQ(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), AnsiText::fromBytes(mixed));
    size_t bad = 0;
    EXPECT_EQ(AnsiText::bytesFromUtf8(utf8, &bad), mixed);
    EXPECT_EQ(bad, std::string::npos);
}

TEST(AnsiText, CharactersTheCodePageCannotStoreAreFoundNotHidden)
{
    struct Case {
        const char *utf8;
        std::string bytes; // as written when the user says so
        qsizetype first;   // index of the first such character in the QString
    } cases[] = {
        {"a \u20AC b \u2019 c \u2013 d \u00E9", "a \x80 b \x92 c \x96 d \xE9", -1},
        {"x \u2192 y", "x ? y", 2},                   // an arrow
        {"\u4E2D\u6587", "??", 0},                    // CJK
        {"ok \U0001F600!", "ok ?!", 3},               // outside the BMP: one character, one '?'
        {"\u0080", "?", 0},                            // the C1 control 0x80 is the euro's byte
        {"\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.utf8);
        const QString text = QString::fromUtf8(c.utf8);
        EXPECT_EQ(AnsiText::toBytes(text), c.bytes);
        EXPECT_EQ(AnsiText::firstUnstorable(text), c.first);
        size_t bad = 0;
        EXPECT_EQ(AnsiText::bytesFromUtf8(c.utf8, &bad), c.bytes);
        EXPECT_EQ(bad == std::string::npos, c.first < 0);
        if (c.first >= 0) {
            EXPECT_EQ(bad, size_t(text.left(c.first).toUtf8().size()));
        }
    }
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
        {"Windows-1252 names with bytes 0x80-0x9F", "\x80uro", "Pr\x9Cve\x92s.vsc",
         "Pr\xC5\x93ve\xE2\x80\x99s.vsc"},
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
