// The settings file: private-profile semantics, the strict integer and the Boolean rule.
#include "IoFault.h"

#include "platform/AsciiCase.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/LineList.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the settings file class, and the integer, line list and file system helpers near it,
// against real files in temporary directories. Most settings tests build an Ini, seed its file
// through put or the class's own writers, then compare what the readers return or the raw bytes on
// disk. Each Ini has a directory of its own, so no test sees another's settings. Its member order
// matters: dir must exist before path is formed, and path before ini is built from it.
struct Ini {
    QTemporaryDir dir;
    QString path = dir.path() + "/Tolm.ini";
    IniFile ini{path};
    // A failed ASSERT here leaves put only, so the calling test runs on after the failure is
    // recorded.
    void put(const std::string &text) { ASSERT_TRUE(FileSystem::writeFileAtomic(path, text)); }
    std::string bytes()
    {
        std::string b;
        FileSystem::readFile(path, b);
        return b;
    }
};

TEST(IniFile, MissingFileSectionOrKeyGivesTheDefault)
{
    Ini t;
    EXPECT_EQ(t.ini.readString("Main", "Width", "700"), "700");
    t.put("[Main]\r\nWidth=5\r\n");
    EXPECT_EQ(t.ini.readString("Other", "Width", "d"), "d");
    EXPECT_EQ(t.ini.readString("Main", "Height", "d"), "d");
}

TEST(IniFile, NamesMatchWithoutLetterCaseAndOnlyTheirOwnSection)
{
    Ini t;
    // The wanted section lies between two others that also hold Width, so a search that ran past
    // its section would give 1 or 2, not 640. The spaces around the value must go too.
    t.put("[Browser]\r\nWidth=1\r\n[mAIN]\r\nwidth = 640 \r\n[Other]\r\nWidth=2\r\n");
    EXPECT_EQ(t.ini.readString("Main", "WIDTH", ""), "640");
    EXPECT_EQ(t.ini.readString("browser", "Width", ""), "1");
}

TEST(IniFile, KeysWithATrailingCommaAreTheirOwnKeys)
{
    Ini t;
    t.put("[Hierarchy]\r\nUnDockWidth=300\r\n");
    EXPECT_EQ(t.ini.readString("Hierarchy", "UnDockWidth,", "none"), "none");
    // The comma belongs to the name, so this adds a second key and leaves the 300 alone.
    t.ini.writeString("Hierarchy", "UnDockWidth,", "310");
    EXPECT_EQ(t.ini.readString("Hierarchy", "UnDockWidth,", "none"), "310");
    EXPECT_EQ(t.ini.readString("Hierarchy", "UnDockWidth", "none"), "300");
}

TEST(IniFile, WritesReplaceInPlaceAndCreateWhatIsMissing)
{
    Ini t;
    t.ini.writeString("Main", "Left", "10");
    t.ini.writeString("Main", "Top", "20");
    t.ini.writeString("Browser", "Width", "375");
    // Matches the existing Left without letter case: the line stays first and the header keeps its
    // spelling, but the key takes the caller's, giving LEFT=11.
    t.ini.writeString("main", "LEFT", "11");
    EXPECT_EQ(t.bytes(), "[Main]\r\nLEFT=11\r\nTop=20\r\n\r\n[Browser]\r\nWidth=375\r\n");
    // An empty value keeps its key.
    t.ini.writeString("Main", "Top", "");
    EXPECT_EQ(t.ini.readString("Main", "Top", "gone"), "");
}

TEST(IniFile, ValuesAreReadCutTo254Characters)
{
    Ini t;
    t.ini.writeString("Preferences", "CompCMD", std::string(300, 'x'));
    EXPECT_EQ(t.ini.readString("Preferences", "CompCMD", "").size(), 254u);
}

TEST(IniFile, IntegersAndBooleans)
{
    Ini t;
    // Width has a key with no value, while Height has no key at all. The default stands in for
    // Height only; Width must throw.
    t.put("[Main]\r\nWidth=\r\nLeft=-2\r\nA=TRUE\r\nB=True\r\nC=1\r\nD=yes\r\n");
    EXPECT_EQ(t.ini.readInt("Main", "Left", -1), -2);
    EXPECT_EQ(t.ini.readInt("Main", "Height", 500), 500);
    try {
        t.ini.readInt("Main", "Width", 700);
        FAIL() << "an empty integer must not read as the default";
    } catch (const EConvertError &e) {
        EXPECT_STREQ(e.what(), "'' is not a valid integer value");
    }
    EXPECT_TRUE(t.ini.readBool("Main", "A", false));
    EXPECT_TRUE(t.ini.readBool("Main", "B", false));
    // The default is true here, so the false can only come from the stored text.
    EXPECT_FALSE(t.ini.readBool("Main", "C", true));
    EXPECT_FALSE(t.ini.readBool("Main", "D", true));
    EXPECT_TRUE(t.ini.readBool("Main", "Missing", true));
    t.ini.writeBool("Main", "E", true);
    t.ini.writeInt("Main", "F", -7);
    EXPECT_EQ(t.ini.readString("Main", "E", ""), "true");
    EXPECT_EQ(t.ini.readString("Main", "F", ""), "-7");
}

TEST(IniFile, StrictIntegerConversion)
{
    // Hex after $ may fill all 32 bits, so $FFFFFFFF wraps to -1, but $100000000 needs a 33rd bit
    // and is refused. Decimals don't wrap: 2147483648 is one past the maximum and fails.
    struct Case {
        const char *text;
        bool ok;
        int value;
    } cases[] = {
        {"0", true, 0},          {"-1", true, -1},         {"+12", true, 12},
        {"2147483647", true, 2147483647}, {"-2147483648", true, INT_MIN},
        {"$1F", true, 31},       {"007", true, 7},         {"$FFFFFFFF", true, -1},
        {"-$80000000", true, INT_MIN}, {"-$1", true, -1},  {"0x10", false, 0},
        {"$100000000", false, 0},
        {"", false, 0},          {"abc", false, 0},        {"12 ", false, 0},
        {"1.5", false, 0},       {"2147483648", false, 0}, {"-", false, 0},
        {"$", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        if (c.ok) {
            EXPECT_EQ(StrToInt(c.text), c.value);
        } else {
            try {
                StrToInt(c.text);
                // Records the failure without leaving the test, so the remaining cases still run.
                ADD_FAILURE() << "accepted";
            } catch (const EConvertError &e) {
                EXPECT_EQ(std::string(e.what()), std::string("'") + c.text + "' is not a valid integer value");
            }
        }
    }
}

TEST(IniFile, AnUnwritableFileIsNotReportedAndChangesNothing)
{
    Ini t;
    IniFile bad(t.dir.path() + "/missing-folder/Tolm.ini");
    EXPECT_FALSE(bad.writeString("Main", "Left", "1"));
    EXPECT_EQ(bad.readString("Main", "Left", "d"), "d");
}

TEST(IniFile, AReadOnlyFileIsLeftAsItIs)
{
    Ini t;
    t.put("[Main]\r\nLeft=5\r\n");
    // The folder stays writable, and on POSIX systems that is enough to rename a new file over
    // this one. The refusal must therefore come from the file's own mode.
    QFile::setPermissions(t.path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_FALSE(t.ini.writeString("Main", "Left", "1"));
    EXPECT_EQ(t.bytes(), "[Main]\r\nLeft=5\r\n");
    QFile::setPermissions(t.path, QFile::ReadOwner | QFile::WriteOwner);
}

TEST(IniFile, KeyWritesReplaceTheFileWholeWithoutAFlushToDisk)
{
    Ini t;
    t.put("[Main]\r\nLeft=5\r\n");
    // Group read is set so that a replacement created with narrower permissions would show below.
    QFile::setPermissions(t.path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Counts are compared as differences, since earlier writes may already have added to the
    // total.
    const int before = IoFault::diskSyncs();
    // The first pass adds the Width line and the next four replace it, ending at 704.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(t.ini.writeInt("Main", "Width", 700 + i));
    EXPECT_EQ(IoFault::diskSyncs() - before, 0) << "one settings key is no reason to wait for the disk";
    EXPECT_EQ(t.bytes(), "[Main]\r\nLeft=5\r\nWidth=704\r\n");
    // Qt also reports the current user's access in separate flags; the mask leaves those out.
    EXPECT_EQ(QFile::permissions(t.path) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                           QFile::WriteGroup | QFile::ReadOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup)
        << "the file keeps its permissions";
    EXPECT_EQ(QDir(t.dir.path()).entryList(QDir::Files), QStringList{"Tolm.ini"})
        << "no temporary file is left behind";
    // Files written for good still reach the disk.
    LineList::save(t.dir.path() + "/List.tolm", {"x"});
    EXPECT_GT(IoFault::diskSyncs() - before, 0);
}

TEST(LineList, WritesCrLfAfterEveryLineAndReadsAnyLineEnd)
{
    EXPECT_EQ(LineList::join({"a", "", "b"}), "a\r\n\r\nb\r\n");
    // CR LF counts as one break, and the unterminated d is still a line.
    EXPECT_EQ(LineList::split("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    // A final break opens no further line, so this is two lines, not three.
    EXPECT_EQ(LineList::split("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
    EXPECT_TRUE(LineList::split("").empty());
    QTemporaryDir dir;
    const QString p = dir.path() + "/List.tolm";
    std::vector<std::string> lines;
    EXPECT_FALSE(LineList::load(p, lines));
    // A lone E9 byte is not valid UTF-8, so it survives only if lines are kept as plain bytes.
    LineList::save(p, {"x", "\xe9"});
    ASSERT_TRUE(LineList::load(p, lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"x", "\xe9"}));
}

TEST(FileSystem, AtomicWritesLeaveAReadOnlyFileAsItIs)
{
    QTemporaryDir dir;
    const QString p = dir.path() + "/DefaultPacks.tolm";
    ASSERT_TRUE(FileSystem::writeFileAtomic(p, "old\r\n"));
    QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // Both the synced and the unsynced write must refuse and give a reason; err is new in each
    // pass.
    for (bool sync : {true, false}) {
        QString err;
        EXPECT_FALSE(FileSystem::writeFileAtomic(p, "new\r\n", sync, &err));
        EXPECT_FALSE(err.isEmpty());
        std::string b;
        FileSystem::readFile(p, b);
        EXPECT_EQ(b, "old\r\n");
    }
    EXPECT_THROW(LineList::save(p, {"new"}), EFileError);
}

TEST(FileSystem, ResolvesFixedNamesWithoutLetterCase)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("system/CLASSES");
    EXPECT_EQ(FileSystem::resolve(dir.path(), "System"), dir.path() + "/system");
    EXPECT_EQ(FileSystem::resolvePath(dir.path(), "System/Classes"), dir.path() + "/system/CLASSES");
    // A name with no match comes back joined as it was asked for.
    EXPECT_EQ(FileSystem::resolve(dir.path(), "Nothing"), dir.path() + "/Nothing");
    EXPECT_TRUE(sameTextAscii("Engine", "ENGINE"));
    // These bytes are one letter's two cases in Latin-1, but only ASCII letters are folded.
    EXPECT_FALSE(sameTextAscii("\xe9", "\xc9"));
}

} // namespace

TEST(IniFile, QuotesAroundAWholeValueAreDropped)
{
    const std::pair<const char *, const char *> cases[] = {
        {"\"-log -windowed\"", "-log -windowed"},
        {"'Brakmoor.ini'", "Brakmoor.ini"},
        {"\"\"", ""},
        {"\"", "\""},             // one quote is no pair
        {"\"open", "\"open"},
        {"\"mixed'", "\"mixed'"},
        {"a \"quoted\" word", "a \"quoted\" word"},
    };
    for (const auto &[stored, read] : cases) {
        Ini t;
        t.put(std::string("[Preferences]\r\nGameCMD=") + stored + "\r\n");
        // The default "none" tells a quoted empty value, which reads as empty, from a key that was
        // not found.
        EXPECT_EQ(t.ini.readString("Preferences", "GameCMD", "none"), read) << stored;
    }
}
