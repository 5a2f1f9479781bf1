// File dates and the out-of-date test over a small game folder.
#include "CompileTestUtil.h"

#include "compile/OutOfDate.h"
#include "platform/DosDate.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using compiletest::setMTime;
using compiletest::writeBytes;

namespace {
// Takes calendar fields as a person writes them, month 1 to 12 and full year, and reads them in
// the machine's own time zone. tm_isdst of -1 leaves it to mktime to work out whether summer time
// applies on that day.
time_t localTime(int y, int mo, int d, int h, int mi, int s)
{
    struct tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    t.tm_isdst = -1;
    return mktime(&t);
}
} // namespace

TEST(DosDate, PackingAndSlots)
{
    // 2004-06-15 13:45:30: date (24<<9 | 6<<5 | 15), time (13<<11 | 45<<5 | 15)
    EXPECT_EQ(DosDate::pack(2004, 6, 15, 13, 45, 30), int32_t(0x30CF6DAF));
    // Both directions use local time, so the expected value holds in whatever time zone the test
    // runs.
    EXPECT_EQ(DosDate::fromTime(localTime(2004, 6, 15, 13, 45, 30)), int32_t(0x30CF6DAF));
    // Two seconds share a slot.
    EXPECT_EQ(DosDate::fromTime(localTime(2004, 6, 15, 13, 45, 31)),
              DosDate::fromTime(localTime(2004, 6, 15, 13, 45, 30)));
    // Seconds are halved with the remainder dropped: 31 gives 15 and 32 gives 16, the next slot.
    EXPECT_NE(DosDate::fromTime(localTime(2004, 6, 15, 13, 45, 32)),
              DosDate::fromTime(localTime(2004, 6, 15, 13, 45, 31)));
    // Before 1980 an existing file still has a date: the first one the form holds.
    EXPECT_EQ(DosDate::pack(1975, 3, 1, 8, 0, 0), DosDate::pack(1980, 1, 1, 0, 0, 0));
    // Year offset 0, month 1, day 1 give 1<<5 | 1 = 0x21 in the upper half; midnight leaves the
    // lower half zero.
    EXPECT_EQ(DosDate::pack(1980, 1, 1, 0, 0, 0), int32_t(0x00210000));
    // Dates from 2044 on set the top bit and still compare as later.
    EXPECT_TRUE(DosDate::isLater(DosDate::pack(2050, 1, 1, 0, 0, 0),
                                 DosDate::pack(2030, 1, 1, 0, 0, 0)));
    EXPECT_FALSE(DosDate::isLater(DosDate::Missing, DosDate::pack(2030, 1, 1, 0, 0, 0)));
}

TEST(DosDate, FilesFoldersAndMissing)
{
    QTemporaryDir dir;
    writeBytes(dir.path() + "/a.txt", "x");
    // The second of January keeps the time stamp positive even where local time runs ahead of UTC.
    setMTime(dir.path() + "/a.txt", localTime(1970, 1, 2, 0, 0, 0));
    EXPECT_EQ(DosDate::fileDate(dir.path() + "/a.txt"), DosDate::pack(1980, 1, 1, 0, 0, 0));
    EXPECT_EQ(DosDate::fileDate(dir.path()), DosDate::Missing);
    EXPECT_EQ(DosDate::fileDate(dir.path() + "/none"), DosDate::Missing);
}

TEST(OutOfDate, BuildInputFiles)
{
    for (const char *yes : {"A.vsc", "a.VSC", "b.Bmp", "c.pcx", "d.dds", "e.a3d", "f.t3d", "g.psk",
                            "h.psa", "i.wav", "j.tga", "x.y.vsc"})
        EXPECT_TRUE(OutOfDate::isBuildInputFile(yes)) << yes;
    // Near misses: no dot at all, a backup mark after or inside the extension, and extensions one
    // letter short or long.
    for (const char *no : {"vsc", "A.vsc~", "A.~vsc", "A.vs", "A.vscx", "A.txt", "A.vlp", ""})
        EXPECT_FALSE(OutOfDate::isBuildInputFile(no)) << no;
}

class OutOfDateTree : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString g;
    // The compiled files get this date and the sources one 100 seconds older, so each test starts
    // with Pkg up to date.
    time_t base = localTime(2020, 5, 5, 10, 0, 0);

    void SetUp() override
    {
        g = dir.path();
        file("System/Pkg.vlp", base);
        file("Pkg/Classes/A.vsc", base - 100);
        file("Pkg/Classes/Sub/Deep/B.vsc", base - 100);
        file("Pkg/Sounds/S.wav", base - 100);
        file("System/Default.vlp", base);
    }
    // The date is set after the write, because writing would stamp the file with the current time.
    void file(const QString &rel, time_t t)
    {
        writeBytes(g + "/" + rel, "x");
        setMTime(g + "/" + rel, t);
    }
    bool needs(const std::string &p, bool checkAll = false)
    {
        OutOfDate::Check c{g, checkAll, [](const std::string &n) { return n == "Default"; }};
        return OutOfDate::packageNeedsRebuild(c, p);
    }
};

TEST_F(OutOfDateTree, UpToDateUntilAnInputIsNewer)
{
    EXPECT_FALSE(needs("Pkg"));
    EXPECT_FALSE(needs("Pkg", true));
    // Within the same two-second slot: not newer.
    const int32_t age = DosDate::fileDate(g + "/System/Pkg.vlp");
    // base falls on an even second, so base + 1 still shares its slot; from an odd base it would
    // land in the next one.
    file("Pkg/Classes/Same.vsc", base + 1);
    EXPECT_EQ(DosDate::fileDate(g + "/Pkg/Classes/Same.vsc"), age);
    EXPECT_FALSE(needs("Pkg"));
    // A non-input file does not count; an input deep below Classes does, in any letter case.
    file("Pkg/Classes/readme.txt", base + 100);
    EXPECT_FALSE(needs("Pkg"));
    file("Pkg/Classes/Sub/Deep/pic.BMP", base + 100);
    EXPECT_TRUE(needs("Pkg"));
}

TEST_F(OutOfDateTree, CheckAllWidensTheWalkToThePackageFolder)
{
    file("Pkg/Sounds/S.wav", base + 100);
    EXPECT_FALSE(needs("Pkg"));
    EXPECT_TRUE(needs("Pkg", true));
}

TEST_F(OutOfDateTree, MissingCompiledFileDefaultPackagesAndMissingFolders)
{
    // A missing compiled file is enough for a rebuild, even with no folder to build from.
    EXPECT_TRUE(needs("NoSources"));     // no .vlp, no folder
    EXPECT_FALSE(needs("Default"));      // a default package never
    QFile::remove(g + "/System/Default.vlp");
    EXPECT_FALSE(needs("Default"));
    file("System/Gone.vlp", base);
    EXPECT_FALSE(needs("Gone"));         // no folder to walk
}

TEST_F(OutOfDateTree, FixedNamesInAnyLetterCase)
{
    QDir(g).rename("Pkg/Classes", "Pkg/CLASSES");
    QFile::rename(g + "/System/Pkg.vlp", g + "/System/PKG.VLP");
    // Were PKG.VLP not found, Pkg would count as never compiled and this would be true. The newer
    // file below then shows that the renamed CLASSES folder is walked too.
    EXPECT_FALSE(needs("Pkg"));
    file("Pkg/CLASSES/New.vsc", base + 100);
    EXPECT_TRUE(needs("Pkg"));
}

TEST_F(OutOfDateTree, FoldersWithFurtherAttributesAreNotWalked)
{
    file("Pkg/Classes/.hidden/H.vsc", base + 100);
    // Has to be written before the folder loses its write permission.
    file("Pkg/Classes/Locked/L.vsc", base + 100);
    ::chmod(QFile::encodeName(g + "/Pkg/Classes/Locked").constData(), 0555);
    QFile::link(g + "/Pkg/Sounds", g + "/Pkg/Classes/Linked");
    // Lies outside Classes, so without checkAll only the link could lead the walk to it.
    file("Pkg/Sounds/T.tga", base + 100);
    EXPECT_FALSE(needs("Pkg"));
    ::chmod(QFile::encodeName(g + "/Pkg/Classes/Locked").constData(), 0755);
    // With write permission back, Locked is an ordinary folder again and its newer L.vsc counts.
    EXPECT_TRUE(needs("Pkg"));
}

TEST_F(OutOfDateTree, CountsSourceFiles)
{
    file("Other/Classes/X.VSC", base);
    file("Other/Classes/Y.vsc", base);
    // None has no folder; naming it adds nothing to the count.
    EXPECT_EQ(OutOfDate::countSourceFiles(g, {"Pkg", "Other", "None"}), 3);
}
