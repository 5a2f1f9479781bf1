/*
 * Checks how package names are picked out of ini text, judged as folder names, compared as lists
 * and saved between starts. UpdateSavedList ties these together: it compares the saved list with
 * the current one, returns true and removes the hierarchy cache when they differ, and leaves the
 * current list in the file either way. The tests that need files work in their own temporary
 * folder.
 */
#include "classtree/EditPackages.h"

#include "platform/Errors.h"
#include "platform/LineList.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace EditPackages;

namespace {

TEST(EditPackages, LineRule)
{
    // The key may stand behind other text, even a semicolon, and in any case, but a "!" right
    // before it or a space before the equals sign prevents a match. Blanks and control bytes
    // around the name are trimmed, while bytes above 127 stay.
    struct {
        std::string line;
        bool matched;
        const char *name;
    } cases[] = {
        {"EditPackages=Core", true, "Core"},
        {";EditPackages=Core", true, "Core"},
        {"editpackages=  Core \t", true, "Core"},
        {"MyEditPackages=Core", true, "Core"},
        {"!EditPackages=Core", false, ""},
        {"EditPackages = Core", false, ""},
        {"EditPackages=", true, ""},
        {"EditPackages=\x01" "Core\x1f", true, "Core"},
        {"EditPackages=\xe9t\xe9", true, "\xe9t\xe9"},
        {"Paths=../Core", false, ""},
        {"", false, ""},
    };
    for (auto &c : cases) {
        auto r = PackageFromLine(c.line);
        EXPECT_EQ(r.has_value(), c.matched) << c.line;
        if (r) {
            EXPECT_EQ(*r, c.name) << c.line;
        }
    }
    // A name is limited to 255 bytes, so 300 become 255.
    auto cut = PackageFromLine("EditPackages=" + std::string(300, 'x'));
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut, std::string(255, 'x'));
    // The cut comes before the trim: 250 letters and the first 5 blanks fill the 255 bytes, then
    // the blanks go and 250 remain. Trimming first would leave blanks at the end, because the "y"
    // protects them.
    auto cutTrim = PackageFromLine("EditPackages=" + std::string(250, 'x') + std::string(10, ' ') + "y");
    EXPECT_EQ(*cutTrim, std::string(250, 'x'));
}

TEST(EditPackages, IniInAnySectionInFileOrderWithDuplicates)
{
    // The last line has no terminator, so Last is found only if the end of the text closes a line
    // too.
    const std::string ini = "[Engine]\r\nEditPackages=Core\r\n[Other]\nEditPackages=Game\r"
                            "EditPackages=Core\r\nx=y\r\nEditPackages=Last";
    EXPECT_EQ(ReadFromIni(ini), (std::vector<std::string>{"Core", "Game", "Core", "Last"}));
}

TEST(EditPackages, SafeNamesStayInsideTheGameFolder)
{
    // Two dots are refused only as the whole name; inside a longer name they cannot lead to the
    // parent folder. Both kinds of slash are refused.
    for (const char *ok : {"Engine", "Foo..Bar", "..x", "x..", "Caf\xe9"})
        EXPECT_TRUE(EditPackages::IsSafeName(ok)) << ok;
    for (const char *bad : {"", "..", "../System", "a/b", "a\\b", "/abs", "..\\x"})
        EXPECT_FALSE(EditPackages::IsSafeName(bad)) << bad;
}

TEST(EditPackages, ChangeDecision)
{
    using V = std::vector<std::string>;
    // Order, ASCII case and repeats do not count as a change: in A, B, B against A, A, B each name
    // occurs in the other list. Bytes above 127 are not folded, so \xe9 and \xc9 differ.
    struct {
        V saved, current;
        bool changed;
    } cases[] = {
        {{}, {}, false},
        {{"Core"}, {"Core", "Game"}, true},
        {{"Core", "Game"}, {"game", "CORE"}, false},
        {{"A", "B", "B"}, {"A", "A", "B"}, false},
        {{"A", "B"}, {"A", "C"}, true},
        {{"A"}, {""}, true},
        {{"\xe9"}, {"\xc9"}, true},
    };
    for (auto &c : cases)
        EXPECT_EQ(PackagesChanged(c.saved, c.current), c.changed);
}

TEST(EditPackages, SavedListAndCache)
{
    QTemporaryDir dir;
    const QString saved = dir.path() + "/EditPackages.tolm";
    const QString cache = dir.path() + "/ClassHierarchy.tolm";
    // The file closes when the lambda returns, so the cache is complete on disk before the next
    // call looks at it.
    auto touchCache = [&] {
        QFile f(cache);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    touchCache();
    // First start: no saved list, so a rebuild; the old cache goes first.
    EXPECT_TRUE(UpdateSavedList(saved, cache, {"Core", "Game"}));
    EXPECT_FALSE(QFile::exists(cache));
    std::string bytes;
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), "Core\r\nGame\r\n");
    // Closed here because the calls below rewrite this file.
    f.close();

    touchCache();
    EXPECT_FALSE(UpdateSavedList(saved, cache, {"game", "CORE"}));
    EXPECT_TRUE(QFile::exists(cache));
    std::vector<std::string> lines;
    LineList::load(saved, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"game", "CORE"})); // today's order and case

    EXPECT_TRUE(UpdateSavedList(saved, cache, {"game", "CORE", "New"}));
    EXPECT_FALSE(QFile::exists(cache));

    // Compared with the list saved by the call just before, this one differs only in order and
    // case.
    EXPECT_FALSE(UpdateSavedList(saved, cache, {"New", "Core", "Game"}));
    // Empty against empty: unchanged, file rewritten empty.
    EXPECT_TRUE(UpdateSavedList(saved, cache, {}));
    EXPECT_FALSE(UpdateSavedList(saved, cache, {}));
    EXPECT_EQ(QFile(saved).size(), 0);
}

TEST(EditPackages, MissingIniIsFileNotFound)
{
    QTemporaryDir dir;
    try {
        ReadIniFile(dir.path() + "/Brakmoor.ini");
        ADD_FAILURE();
    } catch (const EFileError &e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
}

} // namespace
