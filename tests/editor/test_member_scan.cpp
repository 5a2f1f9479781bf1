// The class inspector's member scan: source bytes in, the sorted member tree out.
#include "editor/MemberScan.h"

#include "editor/EditorLogic.h"
#include "platform/AnsiText.h"

#include <gtest/gtest.h>

#include <string>

using namespace MemberScan;

namespace {

// One item a line, indented two blanks per level, a member's line after "@". Each child names
// its parent and its place among the parent's children (the inspector's view finds it by them).
void dump(const MemberItem &item, int depth, std::string &out)
{
    // The expected trees depend on this exact form: two blanks a level, then the text.
    out += std::string(size_t(depth) * 2, ' ') + item.text;
    // Zero is a real line, the first one, so the test is not "greater than zero". The root and the
    // group items print no number because theirs is negative.
    if (item.line >= 0)
        out += "@" + std::to_string(item.line);
    out += "\n";
    for (size_t i = 0; i < item.children.size(); ++i) {
        const MemberItem &c = *item.children[i];
        // The addresses are compared, so a child that points to an equal-looking item elsewhere
        // fails too.
        EXPECT_EQ(c.parent, &item) << c.text;
        // The dump runs after sorting, so this also requires SortItems to renumber the rows it
        // moves.
        EXPECT_EQ(c.row, int(i)) << c.text;
        dump(c, depth + 1, out);
    }
}

// Takes over the tree and frees it on return; only the text outlives the call.
std::string dumped(std::unique_ptr<MemberItem> root)
{
    // Scan leaves members in source order, while the expected trees are written in sorted order.
    SortItems(*root);
    std::string out;
    dump(*root, 0, out);
    return out;
}

// The root's name is fixed, which is why every expected tree begins with "Pkg.Cls".
std::string scanned(const std::string &text) { return dumped(Scan(text, "Pkg.Cls")); }

// The searched string must not be empty: an empty one is found at every position and the loop
// would not end.
std::string replaced(std::string s, const std::string &from, const std::string &to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // string is not replaced again.
    for (size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + to.size()))
        s.replace(i, from.size(), to);
    return s;
}

// Whether every line break of the text is CR LF (the form the editor's text is joined into).
bool onlyCrLf(const std::string &text)
{
    // Both neighbours are checked, with the ends of the text tested before any index is used. In
    // "\r\r\n" the first CR already fails, because a CR follows it and not an LF.
    for (size_t i = 0; i < text.size(); ++i)
        if ((text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')))
            return false;
    // A text without any break passes as well, the empty one included.
    return true;
}

// The source is a std::string because one row contains NUL bytes, which a plain character pointer
// would cut short.
struct Case {
    const char *name;
    std::string text;
    std::string tree;
};

} // namespace

// Line numbers count from zero, and a keyword on the first line is ignored, so many sources open
// with an empty line and their first member stands at 1. Braces are counted to find a state's end:
// in the nested row the count goes 1, 2, 3, 2, 1, so G is still inside, and it reaches 0 just
// before H, which is global.
TEST(MemberScan, TableOfSources)
{
    // Two literals need care when edited. "\x01" is split from "Foo" because F is a hex digit and
    // would be taken into the escape. The row with NUL bytes gives its length, 15, which must be
    // counted anew if the text changes.
    const Case cases[] = {
        {"empty text", "", "Pkg.Cls\n"},
        {"a keyword on the first line never counts", "var int A;\r\nvar int B;\r\n",
         "Pkg.Cls\n  Variables\n    int B@1\n"},
        {"modifier before the keyword; tabs before it",
         "\r\nsimulated function Foo();\r\n\t\tfunction Bar()\r\n",
         "Pkg.Cls\n  Global Functions\n    Bar@2\n"},
        {"keywords in any letter case", "\r\nFUNCTION Foo()\r\nFunction Baz()\r\nfUnCtIoN Qux()\r\n",
         "Pkg.Cls\n  Global Functions\n    Baz@2\n    Foo@1\n    Qux@3\n"},
        {"a word directly followed by a comment is lost", "\r\nvar/*x*/ int A;\r\n", "Pkg.Cls\n"},
        {"slash star slash is a whole comment", "/*/\r\nvar int A;\r\n",
         "Pkg.Cls\n  Variables\n    int A@1\n"},
        {"comments count their line breaks", "// one\r\n/* two\r\nthree */\r\nvar int A;\r\n",
         "Pkg.Cls\n  Variables\n    int A@3\n"},
        {"an unclosed block comment runs to the end", "\r\n/* var int A;\r\nvar int B;\r\n",
         "Pkg.Cls\n"},
        {"declaration texts",
         "\r\nfunction int Foo(int A);\r\nevent Touch(Actor Other)\r\nvar() config int Count;\r\n"
         "var string Name; // note\r\nstate Idle\r\n{\r\n}\r\n",
         "Pkg.Cls\n  Global Events\n    Touch@2\n  Global Functions\n    int Foo@1\n"
         "  States\n    Idle@5\n  Variables\n    () config int Count@3\n    string Name@4\n"},
        {"blanks and control characters collapse to one space",
         "\r\nfunction \t int\t\t\x01" "Foo (int A);\r\nvar  \t byte   B ;\r\n",
         "Pkg.Cls\n  Global Functions\n    int Foo@1\n  Variables\n    byte B@2\n"},
        {"a keyword inside a longer word is none", "\r\nvariable x;\r\nstates y;\r\n", "Pkg.Cls\n"},
        {"a byte above 127 before the keyword is a word character of the line",
         "\r\n\xE9var int A;\r\nvar int \xE9t\xE9;\r\n", "Pkg.Cls\n  Variables\n    int \xE9t\xE9@2\n"},
        {"state members and the global groups around a state",
         "\r\nfunction Before();\r\nevent GlobalEv();\r\nstate Idle\r\n{\r\n"
         "  function Tick();\r\n  event Bump();\r\n}\r\nfunction After();\r\n",
         "Pkg.Cls\n  Global Events\n    GlobalEv@2\n  Global Functions\n    After@8\n    Before@1\n"
         "  States\n    Idle@3\n      Events\n        Bump@6\n      Functions\n        Tick@5\n"},
        {"two states each list their own function of the same name",
         "\r\nstate A\r\n{\r\nfunction Go();\r\n}\r\nstate B {\r\nfunction Go();\r\n}\r\n",
         "Pkg.Cls\n  States\n    A@1\n      Functions\n        Go@3\n    B@5\n      Functions\n"
         "        Go@6\n"},
        {"nested braces stay in the state until its own closing brace",
         "\r\nstate A\r\n{\r\nfunction F()\r\n{\r\nif (x) { y(); }\r\n}\r\nfunction G();\r\n}\r\n"
         "function H();\r\n",
         "Pkg.Cls\n  Global Functions\n    H@9\n  States\n    A@1\n      Functions\n        F@3\n"
         "        G@7\n"},
        {"a state whose brace never comes takes the rest of the text",
         "\r\nstate Idle\r\nfunction Foo();\r\nvar int A;\r\n", "Pkg.Cls\n  States\n    Idle@1\n"},
        {"the word state used otherwise opens a state at the next brace",
         "\r\nState = 2;\r\nfunction Skipped();\r\n{\r\nfunction Y();\r\n}\r\nfunction Z();\r\n",
         "Pkg.Cls\n  Global Functions\n    Z@6\n  States\n    = 2;@1\n      Functions\n        Y@4\n"},
        {"a brace in a string of a state body counts, one in a comment does not",
         "\r\nstate A\r\n{\r\n// }\r\nfunction InA();\r\nS = \"}\";\r\nfunction Out();\r\n}\r\n",
         "Pkg.Cls\n  Global Functions\n    Out@6\n  States\n    A@1\n      Functions\n"
         "        InA@4\n"},
        {"a brace in a comment before the body is taken as the body's",
         "\r\nstate B // {\r\n{\r\nfunction F();\r\n}\r\nfunction G();\r\n}\r\nfunction H();\r\n",
         "Pkg.Cls\n  Global Functions\n    H@7\n  States\n    B@1\n      Functions\n        F@3\n"
         "        G@5\n"},
        {"variables inside a state go to the root's group",
         "\r\nstate A\r\n{\r\nvar int Local;\r\n}\r\n",
         "Pkg.Cls\n  States\n    A@1\n  Variables\n    int Local@3\n"},
        {"upper case sorts before lower case, a prefix first",
         "\r\nfunction alpha();\r\nfunction Zeta();\r\nfunction Zet();\r\nfunction _x();\r\n",
         "Pkg.Cls\n  Global Functions\n    Zet@3\n    Zeta@2\n    _x@4\n    alpha@1\n"},
        {"a member on the eleventh line stores 10",
         "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nfunction Eleven();\r\n",
         "Pkg.Cls\n  Global Functions\n    Eleven@10\n"},
        // The scan ends at every step's end of text without reading past it.
        {"text ends after a keyword", "\r\nvar", "Pkg.Cls\n  Variables\n    @1\n"},
        {"text ends inside a declaration", "\r\nfunction Foo", "Pkg.Cls\n  Global Functions\n    Foo@1\n"},
        {"text ends after a state's name", "\r\nstate", "Pkg.Cls\n  States\n    @1\n"},
        {"text ends with a slash or a line comment without a break", "\r\nvar int A; /",
         "Pkg.Cls\n  Variables\n    int A@1\n"},
        {"line comment at the very end", "\r\n//", "Pkg.Cls\n"},
        {"NUL bytes are blanks", std::string("\r\n\0var int\0A;\r\n", 15),
         "Pkg.Cls\n  Variables\n    int A@1\n"},
        {"LF alone ends a line for the keyword test but is no counted line",
         "\nfunction A();\nfunction B();\r\nfunction C();\r\n",
         "Pkg.Cls\n  Global Functions\n    A@0\n    B@0\n    C@1\n"},
    };
    // Each row is scanned as file bytes first, then as editor text where the row allows it.
    for (const auto &c : cases) {
        EXPECT_EQ(scanned(c.text), c.tree) << c.name;
        // The editor's own text, UTF-8 with any of its line breaks, gives the tree of its
        // joined form.
        if (!onlyCrLf(c.text))
            continue;
        const std::string utf8 = AnsiText::utf8FromBytes(c.text);
        // The same text with CR LF, LF alone and CR alone; the three must be indistinguishable
        // once joined.
        for (const std::string &form :
             {utf8, replaced(utf8, "\r\n", "\n"), replaced(utf8, "\r\n", "\r")}) {
            // Joining has to give back the row's own bytes, both breaks and characters. If it does
            // not, comparing trees below says nothing, so the test stops here.
            ASSERT_EQ(EditorLogic::joinedByCrLfFromUtf8(form), c.text) << c.name;
            // The tree expected is the one for the file bytes, so names must come out in single
            // bytes and not in UTF-8.
            EXPECT_EQ(dumped(ScanEditorText(form, "Pkg.Cls")), c.tree) << c.name;
        }
    }
}

// Tells apart what Scan does from what SortItems does, which the table cannot show because it
// sorts every tree.
TEST(MemberScan, ScanKeepsCreationOrderUntilSorted)
{
    // V comes first, so its group is created first; F stands before E on purpose, against the
    // alphabet.
    auto root = Scan("\r\nvar int V;\r\nfunction F();\r\nfunction E();\r\n", "R");
    // Three members make two groups, as both functions share one. This is an ASSERT because the
    // next lines index the children.
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_EQ(root->children[0]->text, "Variables");
    EXPECT_EQ(root->children[1]->children[0]->text, "F");
    // Sorting works on every level: the groups change places and so do the functions within
    // theirs.
    SortItems(*root);
    EXPECT_EQ(root->children[0]->text, "Global Functions");
    EXPECT_EQ(root->children[0]->children[0]->text, "E");
}

// Only the sign of the result counts: negative when the first text comes first, zero when they are
// equal.
TEST(MemberScan, CompareIsByteWise)
{
    EXPECT_EQ(CompareItems("abc", "abc"), 0);
    // When one text begins the other, the shorter comes first.
    EXPECT_LT(CompareItems("ab", "abc"), 0);
    EXPECT_GT(CompareItems("abc", "ab"), 0);
    // 'Z' is 90 and 'a' is 97, so no letter case is folded. The underscore, 95, falls between
    // them, which is why the table has _x after Zeta and before alpha.
    EXPECT_LT(CompareItems("Z", "a"), 0);
    // Bytes above 127 compare as unsigned: after every ASCII letter.
    EXPECT_LT(CompareItems("z", "\xE9"), 0);
}
