/*
 * Pins down how a class header is read from raw bytes. The text is split into tokens at whitespace
 * with comments skipped; the token after "class" is the class name and the one after "extends" or
 * "expands" is the parent, until a semicolon ends the search. A name that is not found comes back
 * empty rather than as an error, while a file that cannot be opened throws.
 */
#include "classtree/HeaderParser.h"

#include "platform/Errors.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using HeaderParser::ParseClassHeaderText;

namespace {

// The bytes are a std::string because some cases contain NUL; the first field labels the case in a
// failure message.
struct HeaderCase {
    const char *what;
    std::string bytes;
    const char *cls;
    const char *parent;
};

// Takes the length explicitly, since building a string from a plain literal would stop at the
// first NUL. The length must count that NUL: "class Fo", NUL and "o extends Bar;" make 8 + 1 + 14
// = 23.
std::string B(const char *s, size_t n) { return std::string(s, n); }

TEST(HeaderParser, Table)
{
    const HeaderCase cases[] = {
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
        {"NUL ends a line comment", B("// x\0class Foo extends Bar;", 27), "Foo", "Bar"},
        {"bytes 128..255 are name bytes, not folded", "class \xe9t\xc9 extends \xff;", "\xe9t\xc9",
         "\xff"},
        {"control bytes are dropped", "class F\x01oo extends B\x1f" "ar;", "Foo", "Bar"},
        {"empty file", "", "", ""},
        {"root class", "class Object;", "Object", ""},
        {"keyword at the end", "class", "", ""},
        {"slash inside a token", "class A/B extends C/D;", "A/B", "C/D"},
    };
    for (const HeaderCase &c : cases) {
        auto n = ParseClassHeaderText(c.bytes);
        EXPECT_EQ(n.ClassName, c.cls) << c.what;
        EXPECT_EQ(n.ParentName, c.parent) << c.what;
    }
}

TEST(HeaderParser, FileReadErrors)
{
    QTemporaryDir dir;
    // The text parser accepts empty input, so a missing file has to be reported by the reading
    // step and not turn into a header without names.
    EXPECT_THROW(HeaderParser::ParseClassHeader(dir.path() + "/missing.vsc"), EFileError);
}

} // namespace
