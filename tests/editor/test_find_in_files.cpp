/*
 * Checks the search through files step by step: which names a mask list accepts, which lines a
 * text search reports, how a hit is written as a result line and read back, and how folders are
 * walked. The first three work on tables of plain strings. The walk needs a real folder tree,
 * which a fixture builds in a temporary folder, and it reports through callbacks that record the
 * names checked and the files searched. The same callbacks let a test request a cancel partway
 * through.
 */
#include "editor/FindInFilesScan.h"
#include "platform/FileSystem.h"
#include "platform/TextSearch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace FindInFilesScan;

// The name's extension is upper-cased once and then compared whole with the part of each mask
// after its first dot, ignoring case. So "*.h" does not take "x.hpp", and "*.tar.gz" asks for
// "TAR.GZ", which the extension "GZ" of "a.tar.gz" can never equal.
TEST(FindInFilesMasks, OnlyExtensionsAreCompared)
{
    struct Case {
        const char *name;
        const char *masks;
        bool expected;
    };
    const Case cases[] = {
        {"Actor.vsc", "*.vsc; *.cpp; *.h", true},
        {"ACTOR.VSC", "*.vsc; *.cpp; *.h", true},
        {"main.cpp", "*.vsc; *.cpp; *.h", true},
        {"x.h", "*.vsc; *.cpp; *.h", true},
        {"x.hpp", "*.vsc; *.cpp; *.h", false},
        {"Actor.vsc", "*.VSC", true},
        {"Actor.vsc", "*.*", true},
        {"Actor.vsc", "*", true},
        {"README", " * ", true},
        {"README", "*.vsc;*.*", true},
        {"a.tar.gz", "*.*;*.vsc", true},
        {"Actor.vsc", "Bar.vsc", true},       // the name part of a mask is ignored
        {"Actor.vsc", "  *.vsc  ;*.x", true}, // blanks trimmed
        {"Actor.vsc", "*.vsc;", true},
        {"README", "*.vsc;", false},
        {"README", "*.vsc; ;*.h", true}, // a blank part before ";" takes names without a dot
        {"README", "*.vsc; ", false},    // ... but not as the last part
        {"a.tar.gz", "*.gz", true},      // the extension is from the last dot
        {"a.tar.gz", "*.tar.gz", false}, // the mask's from its first
        {"Actor.vsc", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MatchesExtension(UpperExtension(c.name), c.masks), c.expected)
            << c.name << " / \"" << c.masks << "\"";
}

TEST(FindInFilesScanText, HitsGiveLineNumbersAndLineTexts)
{
    struct Hit {
        int line;
        std::string text;
        bool operator==(const Hit &) const = default;
    };
    struct Case {
        const char *name;
        std::string pattern, text;
        std::vector<Hit> expected;
    };
    const std::vector<Case> cases = {
        {"two on one line",
         "foo",
         "a\r\nfoo and FOO\r\nb",
         {{2, "foo and FOO"}, {2, "foo and FOO"}}},
        {"four a's", "aa", "aaaa", {{1, "aaaa"}, {1, "aaaa"}}},
        {"LF ends a line", "x", "a\nx\nx\n", {{2, "x"}, {3, "x"}}},
        {"lone CR counts", "x", "a\rb\rx", {{3, "x"}}},
        {"CR, LF and CR LF mixed", "x", "a\r\nb\nc\rd\r\n\nx", {{6, "x"}}},
        {"CR LF split by the hit's line", "x", "\r\n\r\nx\r\n", {{3, "x"}}},
        {"control bytes dropped, high bytes kept",
         "v",
         "\tint\x01 v\xE9\x7F;\r\n",
         {{1, "int v\xE9\x7F;"}}},
        {"first and last line", "z", "z\r\n\r\nz", {{1, "z"}, {3, "z"}}},
        {"nothing", "q", "abc", {}},
    };
    for (const Case &c : cases) {
        TextSearch s;
        // Only the pattern is set; with the defaults the search ignores case, so "foo" also finds
        // "FOO".
        s.setPattern(c.pattern);
        std::vector<Hit> got;
        // The callback runs once per hit, not once per line, so a line with two hits is reported
        // twice.
        ScanText(s, c.text, [&](int line, const std::string &t) { got.push_back({line, t}); });
        EXPECT_EQ(got.size(), c.expected.size()) << c.name;
        // A wrong number of hits does not stop the test, so the loop ends at the shorter list to
        // stay within both.
        for (std::size_t i = 0; i < std::min(got.size(), c.expected.size()); ++i) {
            EXPECT_EQ(got[i].line, c.expected[i].line) << c.name << " hit " << i;
            EXPECT_EQ(got[i].text, c.expected[i].text) << c.name << " hit " << i;
        }
    }
}

TEST(FindInFilesEntries, FormatAndParseBack)
{
    // The hit's bytes are taken as Latin-1: the byte E9 becomes the character E9.
    const QString e = FormatEntry("/g/Core/Classes/A.vsc", 12, "var \xE9t\xE9;");
    EXPECT_EQ(e,
              QString("/g/Core/Classes/A.vsc(12): var ") + QChar(0xE9) + "t" + QChar(0xE9) + ";");

    struct Case {
        QString line;
        bool ok;
        QString path;
        int number;
    };
    // Brackets may also occur in folder names and in the line's text, so the parser has to find
    // the number in brackets that is followed by a colon. In "/games/Brakmoor (copy)/A.vsc(3):
    // f(x): y" that is "(3):", neither "(copy)" nor "(x):".
    const Case cases[] = {
        {"/g/Core/Classes/A.vsc(12): var x;", true, "/g/Core/Classes/A.vsc", 12},
        {"/games/Brakmoor (copy)/A.vsc(3): f(x): y", true, "/games/Brakmoor (copy)/A.vsc", 3},
        {"/g/(old)/A.vsc(7): ", true, "/g/(old)/A.vsc", 7},
        {"Search Results:  3 Matches in 2 files", false, {}, 0},
        {QString(45, '='), false, {}, 0},
        {"", false, {}, 0},
        {"no bracket): here", false, {}, 0},
        {"/g/A.vsc(x): not a number", false, {}, 0},
    };
    for (const Case &c : cases) {
        QString path;
        int n = 0;
        EXPECT_EQ(ParseEntry(c.line, path, n), c.ok) << c.line.toStdString();
        // The path and the number are looked at only after a successful parse; a refused line
        // promises nothing about them.
        if (c.ok) {
            EXPECT_EQ(path, c.path);
            EXPECT_EQ(n, c.number);
        }
    }
}

TEST(FindInFilesEntries, Summary)
{
    // Matches come first and files second, with a blank line on either side to set the summary
    // apart.
    EXPECT_EQ(SummaryLines(3, 12), (QStringList{"", "=============================================",
                                                "Search Results:  3 Matches in 12 files", ""}));
    EXPECT_EQ(JoinPath("/g/", "A"), "/g/A");
    EXPECT_EQ(JoinPath("/g", "A"), "/g/A");
}

// Builds a small tree with names in mixed case, a dot file, a dot folder and a read-only folder.
// walk() runs the search over it and records what the hooks are told.
class FindInFilesWalk : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString root;
    QStringList checked, searched;
    // A negative value means that no cancel is requested.
    int cancelAfter = -1; // files searched before a cancel is requested

    void SetUp() override
    {
        root = tmp.path() + "/tree";
        put("b.vsc");
        put("a.VSC");
        put("notes.txt");
        put(".hidden.vsc");
        put("Sub/c.vsc");
        put("Sub/Deeper/d.cpp");
        put(".git/e.vsc");
        // Written before SetUp takes the write permission from this folder; afterwards a file
        // could not be created in it.
        put("ReadOnly/f.h");
        put("zz/g.vsc");
        ::chmod(QFile::encodeName(root + "/ReadOnly").constData(), 0555);
    }
    // Gives the permission back before tmp is destroyed, since the temporary folder can be removed
    // only if the files inside can be deleted.
    void TearDown() override { ::chmod(QFile::encodeName(root + "/ReadOnly").constData(), 0755); }
    void put(const QString &rel)
    {
        const QString p = root + "/" + rel;
        QDir().mkpath(QFileInfo(p).path());
        ASSERT_TRUE(FileSystem::writeFileAtomic(p, "x"));
    }
    void walk(const QString &folder, const char *masks, bool recurse)
    {
        WalkHooks h;
        // Asked by the walk as it goes; it turns true once the given number of files has been
        // searched and stays true.
        h.cancelled = [this] { return cancelAfter >= 0 && searched.size() >= cancelAfter; };
        h.checking = [this](const QString &n) { checked << n; };
        // Records the path relative to the root; the + 1 skips the slash.
        h.searchFile = [this](const QString &p) { searched << p.mid(root.size() + 1); };
        WalkFolder(folder, masks, recurse, h);
    }
};

// Names sort by character code, so the dot comes first and capitals come before small letters:
// "Sub" is walked before "a.VSC", and "Deeper" before "c.vsc".
TEST_F(FindInFilesWalk, RecursesInNameOrderPastDotFolders)
{
    walk(root, "*.vsc; *.cpp; *.h", true);
    // Folders are walked where they stand in the listing; read-only ones too, dot ones not.
    EXPECT_EQ(searched, (QStringList{".hidden.vsc", "ReadOnly/f.h", "Sub/Deeper/d.cpp", "Sub/c.vsc",
                                     "a.VSC", "b.vsc", "zz/g.vsc"}));
    // The checking hook also hears of files the masks reject, whereas a file in a dot folder is
    // not even looked at.
    EXPECT_TRUE(checked.contains("notes.txt"));
    EXPECT_FALSE(checked.contains("e.vsc"));
}

TEST_F(FindInFilesWalk, WithoutRecurseAndWithMasks)
{
    walk(root, "*.vsc", false);
    EXPECT_EQ(searched, (QStringList{".hidden.vsc", "a.VSC", "b.vsc"}));
    // The hooks append, so the first walk's names have to go before the second.
    searched.clear();
    walk(root, "*.*", false);
    EXPECT_EQ(searched, (QStringList{".hidden.vsc", "a.VSC", "b.vsc", "notes.txt"}));
}

TEST_F(FindInFilesWalk, CancelStopsEveryEnclosingFolder)
{
    // The third file lies two folders deep, so the cancel has to end Deeper, Sub and the root
    // alike; otherwise "Sub/c.vsc" or "a.VSC" would follow.
    cancelAfter = 3; // .hidden.vsc, ReadOnly/f.h, Sub/Deeper/d.cpp
    walk(root, "*.vsc; *.cpp; *.h", true);
    EXPECT_EQ(searched, (QStringList{".hidden.vsc", "ReadOnly/f.h", "Sub/Deeper/d.cpp"}));
}

TEST_F(FindInFilesWalk, MissingFolderAndLinkLoops)
{
    // A folder that does not exist simply yields no files.
    walk(root + "/nothing", "*.vsc", true);
    EXPECT_TRUE(searched.isEmpty());
    // A link back up would walk forever; its folder is entered once.
    ASSERT_EQ(::symlink(QFile::encodeName(root).constData(),
                        QFile::encodeName(root + "/Sub/up").constData()),
              0);
    walk(root, "*.vsc", true);
    EXPECT_EQ(searched.count("b.vsc"), 1);
    // Files reached again through the link would be recorded under "Sub/up/", which the count of
    // "b.vsc" cannot see but the total does.
    EXPECT_EQ(searched.size(), 5); // .hidden, Sub/c, a, b, zz/g
}
