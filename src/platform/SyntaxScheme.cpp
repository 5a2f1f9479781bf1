/*
 * Holds the built-in colouring scheme and turns schemes into text and back. loadSchemeFile fetches
 * the bytes and readSchemeText parses them line by line into a local scheme, which replaces the
 * caller's only when the whole text is valid. The writer and the reader share the comma helpers
 * and must agree on keys, field order and the spelling of colours and styles, so a change to one
 * needs the matching change in the other. The Reader helpers check single fields and keep the
 * message of the latest failure.
 */
#include "platform/SyntaxScheme.h"

#include "platform/AnsiText.h"
#include "platform/FileSystem.h"

#include <charconv>
#include <sstream>

namespace {

const QColor kWhite(255, 255, 255), kBlack(0, 0, 0), kGreen(0, 128, 0), kLime(0, 255, 0),
    kAqua(0, 255, 255), kYellow(255, 255, 0);
// The classic desktop colour of the system the scheme was made on; there is no desktop colour
// to ask for here.
const QColor kDesktop(58, 110, 165);

// Fills in what the built-in entries share: the common text background here, and the family, the
// height of 13 and no underline from SchemeFont's own defaults.
SchemeFont fontEntry(int entry, const char *attribute, QColor color, bool bold = false,
                     bool italic = false)
{
    SchemeFont f;
    f.entry = entry;
    f.attribute = attribute;
    f.color = color;
    f.background = schemeTextBackground();
    f.bold = bold;
    f.italic = italic;
    return f;
}

// Keeps empty fields, so callers can rely on the field count: "a,,b" gives three parts, and ""
// gives one empty part, not none. Fields are not trimmed and a comma cannot be quoted.
std::vector<std::string> splitComma(const std::string &s)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t p = s.find(',', start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos)
            break;
        // With a trailing comma start now equals s.size(), which substr still accepts, so the last
        // part comes out empty.
        start = p + 1;
    }
    return out;
}

std::string joinComma(const std::vector<std::string> &v)
{
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i)
            s += ',';
        s += v[i];
    }
    return s;
}

// Gives "#RRGGBB" without alpha, the seven-character form that Reader::color accepts. The text
// background (0, 0, 64) becomes "#000040".
std::string colorText(const QColor &c)
{
    return c.name(QColor::HexRgb).toUpper().toStdString();
}

struct Reader {
    std::string error;

    // Returns false so that a check can be written as "test || r.fail(...)": the message is built
    // only when the test fails, and the whole expression is then false.
    bool fail(int line, const std::string &what)
    {
        error = "line " + std::to_string(line) + ": " + what;
        return false;
    }
    // The whole string must be a decimal int. "12x" fails because parsing stops before the end,
    // and " 12" and "+12" fail because from_chars takes neither spaces nor a plus sign; "-3"
    // passes. After a failure v may already hold the leading digits, so use it only on true.
    static bool number(const std::string &s, int &v)
    {
        if (s.empty())
            return false;
        auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
    }
    // Font entries run from 0 to 31. The range is tested only after the parse succeeded, so "31"
    // passes while "32" and "-1" do not.
    static bool fontNumber(const std::string &s, int &v)
    {
        return number(s, v) && v >= 0 && v < 32;
    }
    static bool onOff(const std::string &s, bool &v)
    {
        if (s == "on") {
            v = true;
            return true;
        }
        if (s == "off") {
            v = false;
            return true;
        }
        return false;
    }
    // The length and "#" tests come first because QColor also understands colour names and other
    // hex lengths, such as "red" or "#FFF", which the notation does not allow. c is left alone on
    // failure.
    static bool color(const std::string &s, QColor &c)
    {
        if (s.size() != 7 || s[0] != '#')
            return false;
        QColor q(AnsiText::fromBytes(s));
        if (!q.isValid())
            return false;
        c = q;
        return true;
    }
};

} // namespace

// Searches by entry number, not by position, since the numbers may have gaps: the built-in scheme
// has no entry 12, so font(12) gives nullptr. The pointer leads into the fonts vector and is no
// longer valid once that vector grows or is replaced.
const SchemeFont *SyntaxScheme::font(int entry) const
{
    for (const SchemeFont &f : fonts)
        if (f.entry == entry)
            return &f;
    return nullptr;
}

// Compares every field, and the lists in order, so the same fonts in another order make a
// different scheme. A field added to the scheme or to one of its parts must be added here too, or
// a difference in it goes unnoticed.
bool SyntaxScheme::operator==(const SyntaxScheme &o) const
{
    auto fontsEqual = [](const SchemeFont &a, const SchemeFont &b) {
        return a.entry == b.entry && a.attribute == b.attribute && a.family == b.family &&
               a.height == b.height && a.color == b.color && a.background == b.background &&
               a.bold == b.bold && a.italic == b.italic && a.underline == b.underline;
    };
    // The sizes must match before the loops below, which use one index for both schemes.
    if (fonts.size() != o.fonts.size() || keywordSets.size() != o.keywordSets.size() ||
        strings.size() != o.strings.size())
        return false;
    for (size_t i = 0; i < fonts.size(); ++i)
        if (!fontsEqual(fonts[i], o.fonts[i]))
            return false;
    for (size_t i = 0; i < keywordSets.size(); ++i)
        if (keywordSets[i].name != o.keywordSets[i].name ||
            keywordSets[i].font != o.keywordSets[i].font ||
            keywordSets[i].words != o.keywordSets[i].words)
            return false;
    for (size_t i = 0; i < strings.size(); ++i)
        if (strings[i].quote != o.strings[i].quote || strings[i].font != o.strings[i].font)
            return false;
    return name == o.name && version == o.version && blockNumber == o.blockNumber &&
           blockName == o.blockName && escapeChar == o.escapeChar &&
           lineDirectives == o.lineDirectives && directiveChar == o.directiveChar &&
           directiveFont == o.directiveFont && lineComment == o.lineComment &&
           lineCommentFont == o.lineCommentFont && blockCommentStart == o.blockCommentStart &&
           blockCommentEnd == o.blockCommentEnd && blockCommentFont == o.blockCommentFont &&
           integerFont == o.integerFont && floatFont == o.floatFont && hexFont == o.hexFont &&
           numberPrefixes == o.numberPrefixes && numberSuffixes == o.numberSuffixes &&
           identifierFont == o.identifierFont && delimiterFont == o.delimiterFont &&
           otherFont == o.otherFont && keywordsOn == o.keywordsOn;
}

QColor schemeTextBackground()
{
    return QColor(0, 0, 64);
}

// Built once, on the first call, and shared from then on; the reference stays valid until the
// program ends. To vary the scheme, copy it first.
const SyntaxScheme &builtinVeltorScript()
{
    static const SyntaxScheme scheme = [] {
        SyntaxScheme s;
        s.name = "VeltorScript";
        s.version = 3;
        s.blockNumber = 0;
        s.blockName = "Default";
        s.escapeChar = '\\';
        s.lineDirectives = true;
        s.directiveChar = '#';
        s.directiveFont = 4;
        s.lineComment = "//";
        s.lineCommentFont = 5;
        s.blockCommentStart = "/*";
        s.blockCommentEnd = "*/";
        s.blockCommentFont = 6;
        s.strings = {{'\'', 7}, {'"', 8}};
        s.integerFont = 1;
        s.floatFont = 2;
        s.hexFont = 3;
        s.numberPrefixes = {"0x", "0X"};
        s.numberSuffixes = {"l", "L", "u", "U", "i64", "i32", "i16", "i8",
                            "I64", "I32", "I16", "I8"};
        s.identifierFont = 9;
        s.delimiterFont = 11;
        s.otherFont = 0;
        s.keywordsOn = true;
        // Each set names the font entry for its words: 10, 13 and 14 refer to the entries in the
        // fonts list below. The numbers have to be kept in step by hand, as nothing here checks
        // them.
        s.keywordSets = {
            {"reserved", 10,
             splitComma("bool,break,byte,case,char,continue,cross,do,dot,else,enum,float,for,"
                        "foreach,goto,if,input,int,name,new,private,return,short,string,struct,"
                        "super,switch,while")},
            {"functional", 13,
             splitComma("class,event,expands,extends,function,local,replication,state,var")},
            {"modifiers", 14,
             splitComma("abstract,auto,const,default,exec,final,ignores,native,"
                        "nativereplication,placeable,reliable,simulated,static,transient,"
                        "unreliable,void")},
        };
        s.fonts = {
            fontEntry(0, "Whitespace", kWhite),
            fontEntry(1, "Integer", kGreen),
            fontEntry(2, "Float", kGreen),
            fontEntry(3, "Integer", kGreen),
            fontEntry(4, "Defines", kLime, true),
            fontEntry(5, "Comment", kLime, false, true),
            fontEntry(6, "Comment", kLime, false, true),
            fontEntry(7, "String", kAqua),
            fontEntry(8, "String", kLime),
            fontEntry(9, "Whitespace", kDesktop),
            fontEntry(10, "Reserved words", kYellow),
            fontEntry(11, "Delimiters", kBlack),
            fontEntry(13, "Whitespace", kYellow, true),
            fontEntry(14, "Whitespace", kAqua, true),
        };
        return s;
    }();
    return scheme;
}

// Writes the keys in a fixed order. "Scheme" has to be the first key because the reader refuses
// any other before it; the ";" line above it is allowed since comments are skipped before that
// test. Lists with several records, such as String and Font, get one line per record, in vector
// order.
std::string writeSchemeText(const SyntaxScheme &s)
{
    std::ostringstream o;
    auto num = [](int v) { return std::to_string(v); };
    o << "; Tolm syntax scheme\r\n";
    o << "Scheme=" << s.name << "\r\n";
    o << "Version=" << s.version << "\r\n";
    o << "Block=" << s.blockNumber << "," << s.blockName << "\r\n";
    // A zero character is spelled "none", since a NUL byte has no place in the text. The reader
    // tells the two apart by length: one character is the escape itself.
    o << "Escape=" << (s.escapeChar ? std::string(1, s.escapeChar) : std::string("none")) << "\r\n";
    o << "Directives=" << (s.lineDirectives ? "on" : "off") << "," << s.directiveChar << ","
      << num(s.directiveFont) << "\r\n";
    o << "LineComment=" << s.lineComment << "," << s.lineCommentFont << "\r\n";
    o << "BlockComment=" << s.blockCommentStart << "," << s.blockCommentEnd << ","
      << s.blockCommentFont << "\r\n";
    for (const SchemeQuote &q : s.strings)
        o << "String=" << q.quote << "," << q.font << "\r\n";
    o << "Integer=" << s.integerFont << "\r\n";
    o << "Float=" << s.floatFont << "\r\n";
    o << "Hex=" << s.hexFont << "\r\n";
    o << "Prefixes=" << joinComma(s.numberPrefixes) << "\r\n";
    o << "Suffixes=" << joinComma(s.numberSuffixes) << "\r\n";
    o << "Identifier=" << s.identifierFont << "\r\n";
    o << "Delimiter=" << s.delimiterFont << "\r\n";
    o << "Other=" << s.otherFont << "\r\n";
    o << "Keywords=" << (s.keywordsOn ? "on" : "off") << "\r\n";
    for (const SchemeKeywordSet &k : s.keywordSets)
        o << "KeywordSet=" << k.name << "," << k.font << "," << joinComma(k.words) << "\r\n";
    for (const SchemeFont &f : s.fonts) {
        std::string style;
        if (f.bold)
            style += "bold+";
        if (f.italic)
            style += "italic+";
        if (f.underline)
            style += "underline+";
        // Each flag added its own "+", so the last one is cut off: "bold+italic+" becomes
        // "bold+italic". With no flag set the word is "regular", which keeps the seventh field
        // from being empty.
        style = style.empty() ? "regular" : style.substr(0, style.size() - 1);
        o << "Font=" << f.entry << "," << f.attribute << "," << f.family << "," << f.height << ","
          << colorText(f.color) << "," << colorText(f.background) << "," << style << "\r\n";
    }
    return o.str();
}

// Parses into s and stops at the first bad line. Keys that are absent keep the defaults of
// SyntaxScheme. A repeated single-value key overrides the earlier one, except Scheme, which may
// come only once; String, KeywordSet and Font add to their lists.
bool readSchemeText(const std::string &text, SyntaxScheme &out, std::string *error)
{
    SyntaxScheme s;
    Reader r;
    bool named = false;
    int lineNo = 0;
    size_t pos = 0;
    // The one way out of the function. Only success moves s into out, which is how out stays
    // unchanged on failure; error is optional and is written only on failure.
    auto result = [&](bool ok) {
        if (ok)
            out = std::move(s);
        else if (error)
            *error = r.error;
        return ok;
    };
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // CR LF counts as one break, so line numbers in messages match what an editor shows. In
        // "a\r\nb" the first line ends at 1 and the next starts at 3; a lone CR or LF moves on by
        // one. Without a final break pos goes to the end and the loop stops.
        if (end == std::string::npos)
            pos = text.size();
        else
            pos = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? end + 2
                                                                                       : end + 1;
        ++lineNo;
        if (line.empty() || line[0] == ';')
            continue;
        // Only the first "=" separates, so a value may contain more of them.
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            return result(r.fail(lineNo, "no \"=\""));
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        // Split for every key, but Scheme, Version, Escape, Keywords and the single font keys read
        // the unsplit value. A scheme name may therefore contain commas.
        const std::vector<std::string> parts = splitComma(value);
        if (!named && key != "Scheme")
            return result(r.fail(lineNo, "the file must begin with \"Scheme=\""));
        auto fontField = [&](int &field) {
            return Reader::fontNumber(value, field) || r.fail(lineNo, "bad font entry");
        };
        bool ok = true;
        if (key == "Scheme") {
            if (named || value.empty())
                return result(r.fail(lineNo, "bad scheme name"));
            s.name = value;
            named = true;
        } else if (key == "Version") {
            ok = Reader::number(value, s.version) || r.fail(lineNo, "bad version");
        } else if (key == "Block") {
            // The && chain tests the field count before it touches parts[0]; the branches below
            // depend on the same order to stay within the vector. Fields are filled as the chain
            // runs, so a failed line can leave s half changed, which does no harm because s is
            // then dropped.
            ok = (parts.size() == 2 && Reader::number(parts[0], s.blockNumber)) ||
                 r.fail(lineNo, "bad block");
            if (ok)
                s.blockName = parts[1];
        } else if (key == "Escape") {
            if (value == "none")
                s.escapeChar = 0;
            else if (value.size() == 1)
                s.escapeChar = value[0];
            else
                ok = r.fail(lineNo, "bad escape character");
        } else if (key == "Directives") {
            ok = (parts.size() == 3 && Reader::onOff(parts[0], s.lineDirectives) &&
                  parts[1].size() == 1 && Reader::fontNumber(parts[2], s.directiveFont)) ||
                 r.fail(lineNo, "bad directives");
            if (ok)
                s.directiveChar = parts[1][0];
        } else if (key == "LineComment") {
            // An empty first field is accepted and means no line comment: "LineComment=,5" sets
            // only the font.
            ok = (parts.size() == 2 && Reader::fontNumber(parts[1], s.lineCommentFont)) ||
                 r.fail(lineNo, "bad line comment");
            if (ok)
                s.lineComment = parts[0];
        } else if (key == "BlockComment") {
            ok = (parts.size() == 3 && Reader::fontNumber(parts[2], s.blockCommentFont) &&
                  parts[0].empty() == parts[1].empty()) ||
                 r.fail(lineNo, "bad block comment");
            if (ok) {
                s.blockCommentStart = parts[0];
                s.blockCommentEnd = parts[1];
            }
        } else if (key == "String") {
            SchemeQuote q;
            ok = (parts.size() == 2 && parts[0].size() == 1 && Reader::fontNumber(parts[1], q.font)) ||
                 r.fail(lineNo, "bad string");
            if (ok) {
                q.quote = parts[0][0];
                s.strings.push_back(q);
            }
        } else if (key == "Integer") {
            ok = fontField(s.integerFont);
        } else if (key == "Float") {
            ok = fontField(s.floatFont);
        } else if (key == "Hex") {
            ok = fontField(s.hexFont);
        } else if (key == "Identifier") {
            ok = fontField(s.identifierFont);
        } else if (key == "Delimiter") {
            ok = fontField(s.delimiterFont);
        } else if (key == "Other") {
            ok = fontField(s.otherFont);
        } else if (key == "Prefixes" || key == "Suffixes") {
            std::vector<std::string> list;
            // An empty value means an empty list. Without this test the split would give one empty
            // part, and the loop below would reject the "Prefixes=" line that the writer produces
            // for an empty list.
            if (!value.empty())
                list = parts;
            for (const std::string &p : list)
                if (p.empty())
                    ok = r.fail(lineNo, "empty entry in " + key);
            (key == "Prefixes" ? s.numberPrefixes : s.numberSuffixes) = list;
        } else if (key == "Keywords") {
            ok = Reader::onOff(value, s.keywordsOn) || r.fail(lineNo, "bad keywords switch");
        } else if (key == "KeywordSet") {
            SchemeKeywordSet k;
            // Needs a name, a font and at least one word field. In "reserved,10,bool,break" the
            // words start at index 2, which gives bool and break.
            ok = (parts.size() >= 3 && !parts[0].empty() && Reader::fontNumber(parts[1], k.font)) ||
                 r.fail(lineNo, "bad keyword set");
            if (ok) {
                k.name = parts[0];
                k.words.assign(parts.begin() + 2, parts.end());
                s.keywordSets.push_back(std::move(k));
            }
        } else if (key == "Font") {
            SchemeFont f;
            // The height must lie between 1 and 199 and the family may not be empty, but the
            // attribute may. The style field is checked separately below.
            ok = (parts.size() == 7 && Reader::fontNumber(parts[0], f.entry) &&
                  Reader::number(parts[3], f.height) && f.height > 0 && f.height < 200 &&
                  Reader::color(parts[4], f.color) && Reader::color(parts[5], f.background) &&
                  !parts[2].empty()) ||
                 r.fail(lineNo, "bad font");
            if (ok) {
                f.attribute = parts[1];
                f.family = parts[2];
                if (parts[6] != "regular") {
                    size_t st = 0;
                    // Walks the "+" separated words: for "bold+italic" st goes from 0 to 5. The
                    // test uses <= so that a trailing "+" is noticed: "bold+" leaves st at 5, the
                    // size, and the empty word read there is refused as a bad style.
                    while (ok && st <= parts[6].size()) {
                        size_t plus = parts[6].find('+', st);
                        std::string w = parts[6].substr(st, plus == std::string::npos ? std::string::npos : plus - st);
                        if (w == "bold")
                            f.bold = true;
                        else if (w == "italic")
                            f.italic = true;
                        else if (w == "underline")
                            f.underline = true;
                        else
                            ok = r.fail(lineNo, "bad font style");
                        if (plus == std::string::npos)
                            break;
                        st = plus + 1;
                    }
                }
                // Must come before the push_back, or the entry would find itself. Entries have to
                // be unique because font() returns the first match and would hide a second one.
                if (s.font(f.entry))
                    ok = r.fail(lineNo, "font entry given twice");
                s.fonts.push_back(f);
            }
        } else {
            ok = r.fail(lineNo, "unknown key \"" + key + "\"");
        }
        if (!ok)
            return result(false);
    }
    // Reached without a name when the text is empty or holds only blank lines and comments, since
    // any other first line has already failed above.
    if (!named)
        return result(r.fail(lineNo, "no scheme"));
    return result(true);
}

// Both kinds of failure leave out unchanged; the reason in error is either the fixed text below or
// the parser's message with its line number.
bool loadSchemeFile(const QString &path, SyntaxScheme &out, std::string *error)
{
    std::string bytes;
    if (!FileSystem::readFile(path, bytes)) {
        if (error)
            *error = "cannot read the file";
        return false;
    }
    return readSchemeText(bytes, out, error);
}

// Builds the text from the path alone. The detailed reason from loadSchemeFile is not part of it,
// so a caller who wants to show that must add it.
QString schemeReadError(const QString &path)
{
    return "Can't read syntax scheme from file \"" + path + "\".";
}
