// The colouring engine over the built-in VeltorScript scheme, and the scheme file notation.
#include "platform/SchemeLexer.h"
#include "platform/SyntaxScheme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Styles a whole text line by line (lines split at CR LF, LF or CR), as the text component feeds
// the engine; one style per byte, line breaks included.
std::vector<unsigned char> styleText(const SchemeEngine &engine, const std::string &text)
{
    std::vector<unsigned char> out(text.size());
    int state = SchemeEngine::Normal;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        state = engine.styleLine(text.data() + pos, end - pos, state, out.data() + pos);
        size_t next = end;
        if (next < text.size())
            next += (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n') ? 2 : 1;
        for (size_t k = end; k < next; ++k)
            out[k] = static_cast<unsigned char>(engine.breakStyle(state));
        if (next >= text.size())
            break;
        pos = next;
    }
    return out;
}

// The style of each byte as a string of entry letters: entry 0 '.', 1..14 'a'..'n'.
std::string styles(const std::string &text)
{
    static const SchemeEngine engine(builtinVeltorScript());
    std::string out;
    for (unsigned char s : styleText(engine, text))
        out += s == 0 ? '.' : char('a' + s - 1);
    return out;
}

// Entries: a=1 integer, b=2 float, c=3 hex, d=4 directive, e=5 // comment, f=6 /* comment,
// g=7 'string', h=8 "string", i=9 identifier, j=10 reserved, k=11 delimiter, m=13 functional,
// n=14 modifiers.
TEST(SchemeEngine, StylesSnippetsByTheVeltorScriptRules)
{
    const struct {
        const char *text, *expected;
    } cases[] = {
        {"if x", "jj.i"},
        {"IF While", "jj.jjjjj"},                 // keywords in any letter case
        {"class Foo extends Bar;", "mmmmm.iii.mmmmmmm.iiik"},
        {"native final", "nnnnnn.nnnnn"},
        {"a=12;", "ikaak"},
        {"1.5 .5 1e3 2.0f", "bbb.bb.bbb.bbbi"}, // "f" is no suffix of the scheme
        {"0x1F 0XffL 10u 7i64 5Lu", "cccc.ccccc.aaa.aaaa.aaa"},
        {"10units", "aaiiiii"},                   // a word after a number is no suffix
        {"'a\\'b' x", "gggggg.i"},                 // an escaped quote stays in the string
        {"\"s\\\"q\" 1", "hhhhhh.a"},
        {"\"open", "hhhhh"},                     // unterminated: to the end of its line
        {"// c if", "eeeeeee"},
        {"x /* c */ y", "i.fffffff.i"},
        {"#exec foo", "ddddddddd"},
        {"  #if", "ddddd"},
        {"a#b", "iki"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(styles(c.text), c.expected) << c.text;
}

TEST(SchemeEngine, CarriesStateAcrossLines)
{
    // A block comment runs over lines, its line breaks included.
    EXPECT_EQ(styles("a /* one\r\ntwo */ b"), "i.ffffffffffffff.i");
    // An unterminated string ends with its line; the next line starts afresh.
    EXPECT_EQ(styles("\"ab\nif"), "hhh.jj");
    // The escape character at the line's end carries a string or a comment on.
    EXPECT_EQ(styles("\"ab\\\ncd\" if"), "hhhhhhhh.jj");
    EXPECT_EQ(styles("// a\\\nif"), "eeeeeeee");
    EXPECT_EQ(styles("#define a \\\nb"), "ddddddddddddd");

    const SchemeEngine engine(builtinVeltorScript());
    unsigned char st[16];
    EXPECT_EQ(engine.styleLine("/* x", 4, SchemeEngine::Normal, st), SchemeEngine::BlockComment);
    EXPECT_EQ(engine.styleLine("x */", 4, SchemeEngine::BlockComment, st), SchemeEngine::Normal);
    EXPECT_EQ(st[0], 6);
    EXPECT_EQ(st[3], 6);
}

TEST(SchemeEngine, BuiltInSchemeHoldsTheFontTable)
{
    const SyntaxScheme &s = builtinVeltorScript();
    EXPECT_EQ(s.name, "VeltorScript");
    EXPECT_EQ(s.version, 3);
    ASSERT_EQ(s.keywordSets.size(), 3u);
    EXPECT_EQ(s.keywordSets[0].words.size(), 28u);
    EXPECT_EQ(s.keywordSets[1].words.size(), 9u);
    EXPECT_EQ(s.keywordSets[2].words.size(), 16u);
    ASSERT_NE(s.font(4), nullptr);
    EXPECT_EQ(s.font(4)->color, QColor(0, 255, 0));
    EXPECT_TRUE(s.font(4)->bold);
    EXPECT_TRUE(s.font(5)->italic);
    EXPECT_EQ(s.font(7)->color, QColor(0, 255, 255));
    EXPECT_EQ(s.font(10)->color, QColor(255, 255, 0));
    EXPECT_FALSE(s.font(10)->bold);
    EXPECT_TRUE(s.font(13)->bold);
    EXPECT_EQ(s.font(12), nullptr);
    for (const SchemeFont &f : s.fonts) {
        EXPECT_EQ(f.background, QColor(0, 0, 64));
        EXPECT_EQ(f.height, 13);
        EXPECT_EQ(f.family, "Courier New");
    }
}

TEST(SchemeFile, RoundTripAndMalformedFiles)
{
    const SyntaxScheme &builtin = builtinVeltorScript();
    const std::string text = writeSchemeText(builtin);
    SyntaxScheme back;
    std::string error;
    ASSERT_TRUE(readSchemeText(text, back, &error)) << error;
    EXPECT_TRUE(back == builtin);

    // A changed property survives the notation.
    SyntaxScheme other = builtin;
    other.escapeChar = 0;
    other.lineComment = ";";
    other.fonts[0].underline = true;
    other.fonts[0].bold = true;
    ASSERT_TRUE(readSchemeText(writeSchemeText(other), back, &error)) << error;
    EXPECT_TRUE(back == other);
    EXPECT_FALSE(back == builtin);

    const char *bad[] = {
        "",                                            // no scheme
        "Version=3\r\n",                               // must begin with Scheme=
        "Scheme=X\r\nVersion=three\r\n",
        "Scheme=X\r\nFont=0,Whitespace,Courier New,13,#FFFFFF,#000040\r\n", // a field short
        "Scheme=X\r\nFont=0,W,Courier New,13,white,#000040,regular\r\n",
        "Scheme=X\r\nFont=0,W,Courier New,13,#FFFFFF,#000040,shiny\r\n",
        "Scheme=X\r\nInteger=40\r\n",                  // no such font entry
        "Scheme=X\r\nColour=1\r\n",                    // unknown key
        "Scheme=X\r\nno equals sign\r\n",
    };
    for (const char *b : bad) {
        SyntaxScheme untouched = builtin;
        EXPECT_FALSE(readSchemeText(b, untouched, &error)) << b;
        EXPECT_TRUE(untouched == builtin) << b;
    }

    QTemporaryDir dir;
    const QString path = dir.path() + "/vsc.sch";
    SyntaxScheme loaded;
    EXPECT_FALSE(loadSchemeFile(path, loaded)); // missing
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), qint64(text.size()));
    f.close();
    ASSERT_TRUE(loadSchemeFile(path, loaded));
    EXPECT_TRUE(loaded == builtin);
    EXPECT_EQ(schemeReadError("/p/vsc.sch"), "Can't read syntax scheme from file \"/p/vsc.sch\".");
}

} // namespace
