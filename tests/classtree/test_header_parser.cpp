/*
 * Runs the class header parser on short texts with known class and parent names, then on real
 * files. One shared table feeds two tests: the first passes each text in one piece, and the second
 * passes it as a first block plus pieces supplied by a callback, expecting the same names for each
 * split. The file tests cover a source far larger than its header and a path that does not exist.
 */
#include "classtree/HeaderParser.h"

#include "platform/Errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <vector>

using HeaderParser::ParseClassHeaderText;

namespace {

struct HeaderCase {
    const char *what;
    // A std::string, because some rows hold NUL bytes in the middle of the text.
    std::string bytes;
    const char *cls;
    // Empty when the parser should find no parent, which is a normal result and not an error.
    const char *parent;
};

// Takes the length explicitly, since building a string from a bare literal stops at the first NUL:
// "class Fo\0o extends Bar;" would shrink from 23 bytes to 8. The count must be corrected whenever
// such a row is edited.
std::string B(const char *s, size_t n) { return std::string(s, n); }

const std::vector<HeaderCase> &Cases()
{
    static const std::vector<HeaderCase> cases = {
        {"plain", "class Foo extends Bar;", "Foo", "Bar"},
        {"CR LF, comments between words",
         "// Foo: the foo.\r\n/* class Fake extends Nope; */\r\nclass /* x */ Foo\r\n"
         "  // extends Wrong\r\n  extends\tBar;\r\n",
         "Foo", "Bar"},
        {"comment glued to the token ends it", "class Foo/*c*/extends Bar//c\r\n;", "Foo", "Bar"},
        {"/*/ is a whole comment", "class /*/ Foo extends Bar;", "Foo", "Bar"},
        {"unclosed /* hides the rest", "class Foo /* extends Bar;", "Foo", ""},
        {"LF-only lines separate tokens", "class Foo\nextends Bar;\n", "Foo", "Bar"},
        {"LF ends a // comment", "// class Fake extends No\nclass Foo extends Bar;", "Foo", "Bar"},
        {"keywords in any case", "CLASS Foo EXTENDS Bar;", "Foo", "Bar"},
        {"keywords small letters", "class Foo extends Bar;", "Foo", "Bar"},
        {"mixed case, Expands", "cLaSs Foo ExPaNdS Bar;", "Foo", "Bar"},
        {"; before the parent ends the search", "class Foo; extends Bar;", "Foo", ""},
        {"; glued to the name", "class Foo extends Bar;", "Foo", "Bar"},
        {"package dot kept", "class Foo extends Engine.Actor;", "Foo", "Engine.Actor"},
        {"punctuation belongs to tokens", "class Foo extends Bar(config);", "Foo", "Bar(config)"},
        {"keyword only as a whole token", "classy Foo class Baz extendsX Y extends Q;", "Baz", "Q"},
        {"NUL ends a token and the scan goes on", B("class Fo\0o extends Bar;", 23), "Fo", "Bar"},
        {"NUL ends a line comment", B("// x\0class Foo extends Bar;\r\n", 29), "Foo", "Bar"},
        {"a lone CR ends a line comment", "// x\rclass Foo extends Bar;\n", "Foo", "Bar"},
        {"the first line end ends it", "// x\nclass Foo extends Bar;\r\n", "Foo", "Bar"},
        {"bytes 128..255 are name bytes, not folded", "class \xe9t\xc9 extends \xff;", "\xe9t\xc9",
         "\xff"},
        {"control bytes are dropped", "class F\x01oo extends B\x1f" "ar;", "Foo", "Bar"},
        {"empty file", "", "", ""},
        {"root class", "class Object;", "Object", ""},
        {"keyword at the end", "class", "", ""},
        {"slash inside a token", "class A/B extends C/D;", "A/B", "C/D"},
        {"comment end split", "class Foo /* x **/ extends Bar;", "Foo", "Bar"},
        {"; after a name, then more", "class Foo;x extends Bar;", "Foo", ""},
    };
    return cases;
}

TEST(HeaderParser, Table)
{
    for (const HeaderCase &c : Cases()) {
        auto n = ParseClassHeaderText(c.bytes);
        EXPECT_EQ(n.ClassName, c.cls) << c.what;
        EXPECT_EQ(n.ParentName, c.parent) << c.what;
    }
}

// Read in blocks, the text gives the names of the whole text wherever the blocks are cut
// (inside a comment's end, before a ";" read again, inside a token).
TEST(HeaderParser, BlocksGiveTheNamesOfTheWholeText)
{
    for (const HeaderCase &c : Cases()) {
        // Both ends are included: cut 0 starts with an empty block, and a cut at the full size
        // makes the callback report the end at once.
        for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            for (size_t piece : {size_t(1), size_t(3)}) {
                size_t at = cut;
                const HeaderParser::More more = [&](std::string &out) {
                    if (at >= c.bytes.size())
                        return false;
                    // Shortens the last piece to what is left: the 22 bytes of "class Foo extends
                    // Bar;" from cut 0 in pieces of 3 end with one of 1 byte.
                    const size_t n = std::min(piece, c.bytes.size() - at);
                    out.append(c.bytes, at, n);
                    at += n;
                    return true;
                };
                auto n = HeaderParser::ParseClassHeaderBlocks(c.bytes.substr(0, cut), &more);
                EXPECT_EQ(n.ClassName, c.cls) << c.what << " cut " << cut << " piece " << piece;
                EXPECT_EQ(n.ParentName, c.parent) << c.what << " cut " << cut << " piece " << piece;
            }
        }
    }
}

// A large source is read only as far as its header goes: a 512 MB file costs no more memory
// than a small one.
TEST(HeaderParser, LargeSourceIsReadOnlyAsFarAsTheHeader)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Huge.vsc";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("// big\r\nclass Huge extends Actor\r\n\tnative;\r\n");
        // Extends the file with zero bytes, so nothing after the header can affect the names.
        ASSERT_TRUE(f.resize(qint64(512) << 20));
    }
    struct rusage before, after;
    ::getrusage(RUSAGE_SELF, &before);
    auto n = HeaderParser::ParseClassHeader(path);
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(n.ClassName, "Huge");
    EXPECT_EQ(n.ParentName, "Actor");
    // ru_maxrss is a peak, so the difference is how far the parse raised it. The limit of 64 MB is
    // an eighth of the file's size.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024); // kilobytes
}

TEST(HeaderParser, FileReadErrors)
{
    QTemporaryDir dir;
    // A missing file must throw, while an empty text in the table simply gives two empty names.
    EXPECT_THROW(HeaderParser::ParseClassHeader(dir.path() + "/missing.vsc"), EFileError);
}

} // namespace
