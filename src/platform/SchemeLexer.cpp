/*
 * Colours text by a syntax scheme given as data. The engine styles one line at a time: it takes
 * the state the line before ended in, writes one style per byte and returns the state for the next
 * line, so comments, directives and strings can run over line ends. The lexer feeds it whole lines
 * from the Scintilla editor and stores each returned state with its line, so restyling can begin
 * at any line whose predecessor is styled. It also answers the editor's questions about the colour
 * and font of each style.
 */
#include "platform/SchemeLexer.h"
#include "platform/AsciiCase.h"
#include "platform/Fonts.h"

#include <QFontDatabase>
#include <Qsci/qsciscintilla.h>

#include <cstring>

namespace {

inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool isHex(unsigned char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline bool isIdentStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
inline bool isIdent(unsigned char c) { return isIdentStart(c) || isDigit(c); }
// An empty mark never matches, so a scheme switches a feature off by leaving its mark empty. i
// must not exceed len, as the difference is unsigned.
inline bool startsWith(const char *p, size_t i, size_t len, const std::string &s)
{
    return !s.empty() && len - i >= s.size() && std::memcmp(p + i, s.data(), s.size()) == 0;
}

} // namespace

// Runs over the words twice because the map is given views of the stored strings: the store has to
// be complete first, since adding to it could move them.
SchemeEngine::SchemeEngine(const SyntaxScheme &scheme) : scheme_(scheme)
{
    for (const SchemeKeywordSet &set : scheme_.keywordSets)
        for (const std::string &w : set.words) {
            std::string u;
            for (unsigned char c : w)
                u += char(asciiUpper(c));
            keywordStore_.push_back(u);
        }
    size_t k = 0;
    for (const SchemeKeywordSet &set : scheme_.keywordSets)
        for (size_t n = 0; n < set.words.size(); ++n, ++k) {
            const std::string &u = keywordStore_[k];
            // Empty words were stored too and are skipped only here, so k stays in step with the
            // sets.
            if (u.empty())
                continue;
            keywords_.emplace(std::string_view(u), set.font); // the first set naming a word wins
            longestKeyword_ = std::max(longestKeyword_, u.size());
        }
}

// Ignores ASCII case by looking up the word in capitals, as the constructor stored them. Gives -1
// for a word that is no keyword; the limit of 64 is the size of the buffer below.
int SchemeEngine::keywordFont(const char *p, size_t n) const
{
    if (!scheme_.keywordsOn || n > longestKeyword_ || n > 64)
        return -1;
    char buf[64];
    for (size_t i = 0; i < n; ++i)
        buf[i] = char(asciiUpper(static_cast<unsigned char>(p[i])));
    auto it = keywords_.find(std::string_view(buf, n));
    return it == keywords_.end() ? -1 : it->second;
}

size_t SchemeEngine::suffixes(const char *p, size_t i, size_t len) const
{
    const size_t start = i;
    while (i < len) {
        size_t best = 0;
        // The longest match is taken, and the outer loop allows several in a row: with "u" and "l"
        // as suffixes, "10ul" is consumed to its end.
        for (const std::string &s : scheme_.numberSuffixes)
            if (s.size() > best && startsWith(p, i, len, s))
                best = s.size();
        if (!best)
            break;
        i += best;
    }
    // "10units" is a number followed by a word, not a number with the suffix "u".
    if (i < len && isIdent(static_cast<unsigned char>(p[i])))
        return start;
    return i;
}

// Returns the end of the number starting at i and sets its font. styleLine calls it only at a
// digit, or at a point followed by one.
size_t SchemeEngine::number(const char *p, size_t i, size_t len, int &font) const
{
    const auto u = [&](size_t k) { return static_cast<unsigned char>(p[k]); };
    // A prefix counts only with a hex digit behind it. With "0x" as prefix, "0x1F" is one hex
    // number, while in "0xg" just the 0 is a number and "xg" becomes a word.
    for (const std::string &prefix : scheme_.numberPrefixes)
        if (startsWith(p, i, len, prefix) && i + prefix.size() < len && isHex(u(i + prefix.size()))) {
            size_t j = i + prefix.size();
            while (j < len && isHex(u(j)))
                ++j;
            font = scheme_.hexFont;
            return suffixes(p, j, len);
        }
    size_t j = i;
    while (j < len && isDigit(u(j)))
        ++j;
    bool isFloat = false;
    // The point belongs to the number only if a digit follows, so in "1..5" the first number ends
    // after the 1.
    if (j < len && p[j] == '.' && j + 1 < len && isDigit(u(j + 1))) {
        isFloat = true;
        ++j;
        while (j < len && isDigit(u(j)))
            ++j;
    }
    if (j < len && (p[j] == 'e' || p[j] == 'E')) {
        // Looks ahead with k and moves j only once a digit is found: "1e-5" is a float, but "2e+"
        // stays the integer 2 followed by the word "e".
        size_t k = j + 1;
        if (k < len && (p[k] == '+' || p[k] == '-'))
            ++k;
        if (k < len && isDigit(u(k))) {
            isFloat = true;
            j = k;
            while (j < len && isDigit(u(j)))
                ++j;
        }
    }
    font = isFloat ? scheme_.floatFont : scheme_.integerFont;
    return suffixes(p, j, len);
}

// Picks the style for the characters of the line end from the state the line left, so an open
// comment or string is coloured through the break. Normal and unknown states get the font for
// other text.
int SchemeEngine::breakStyle(int out) const
{
    switch (out) {
    case BlockComment:
        return scheme_.blockCommentFont;
    case LineComment:
        return scheme_.lineCommentFont;
    case Directive:
        return scheme_.directiveFont;
    default:
        if (out >= StringBase && size_t(out - StringBase) < scheme_.strings.size())
            return scheme_.strings[size_t(out - StringBase)].font;
        return scheme_.otherFont;
    }
}

// The line comes without its line end, and styles must have room for len bytes. The helpers below
// move i past what they have styled, and the main loop goes on from there.
int SchemeEngine::styleLine(const char *p, size_t len, int in, unsigned char *styles) const
{
    const SyntaxScheme &s = scheme_;
    const char esc = s.escapeChar;
    auto fill = [&](size_t from, size_t to, int font) {
        if (to > from)
            std::memset(styles + from, font, to - from);
    };
    // A token whose line ends in the escape character goes on in the next line.
    const bool carried = esc && len > 0 && p[len - 1] == esc;
    size_t i = 0;

    // Scans a string body from j (after the opening quote); returns the end state.
    auto stringFrom = [&](size_t from, size_t j, size_t q) -> int {
        const char quote = s.strings[q].quote;
        while (j < len) {
            if (esc && p[j] == esc) {
                if (j + 1 >= len) {
                    fill(from, len, s.strings[q].font);
                    i = len;
                    return StringBase + int(q);
                }
                // Skips the escaped character too, so an escaped quote does not close the string.
                // An escape as the last character was handled above: it keeps the string open into
                // the next line, with its index in the state to tell which quote closes it.
                j += 2;
                continue;
            }
            if (p[j] == quote) {
                fill(from, j + 1, s.strings[q].font);
                i = j + 1;
                return Normal;
            }
            ++j;
        }
        // Strings are single-line: an unterminated one ends with its line.
        fill(from, len, s.strings[q].font);
        i = len;
        return Normal;
    };
    auto blockFrom = [&](size_t from, size_t j) -> bool {
        const char *e = nullptr;
        if (j <= len) {
            const std::string &end = s.blockCommentEnd;
            for (size_t k = j; k + end.size() <= len; ++k)
                if (std::memcmp(p + k, end.data(), end.size()) == 0) {
                    e = p + k;
                    break;
                }
        }
        if (!e) {
            fill(from, len, s.blockCommentFont);
            i = len;
            return false;
        }
        size_t stop = size_t(e - p) + s.blockCommentEnd.size();
        fill(from, stop, s.blockCommentFont);
        i = stop;
        return true;
    };

    // First finishes what the previous line left open; if it ends within this line, the main loop
    // takes the rest. Directives are looked for only when nothing was open, so one behind a
    // closing comment mark is styled as ordinary tokens.
    if (in == BlockComment) {
        if (!blockFrom(0, 0))
            return BlockComment;
    } else if (in == LineComment || in == Directive) {
        fill(0, len, in == LineComment ? s.lineCommentFont : s.directiveFont);
        return carried ? in : Normal;
    } else if (in >= StringBase && size_t(in - StringBase) < s.strings.size()) {
        int st = stringFrom(0, 0, size_t(in - StringBase));
        if (st != Normal)
            return st;
    } else if (s.lineDirectives) {
        size_t j = 0;
        while (j < len && (p[j] == ' ' || p[j] == '\t'))
            ++j;
        if (j < len && p[j] == s.directiveChar) {
            fill(0, len, s.directiveFont);
            return carried ? Directive : Normal;
        }
    }

    while (i < len) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        // Tested before the line comment, so a block mark that begins with the line mark, such as
        // "--[[" beside "--", is recognised. A start mark is ignored if the scheme has no end
        // mark.
        if (startsWith(p, i, len, s.blockCommentStart) && !s.blockCommentEnd.empty()) {
            if (!blockFrom(i, i + s.blockCommentStart.size()))
                return BlockComment;
            continue;
        }
        if (startsWith(p, i, len, s.lineComment)) {
            fill(i, len, s.lineCommentFont);
            return carried ? LineComment : Normal;
        }
        bool quoted = false;
        for (size_t q = 0; q < s.strings.size(); ++q)
            if (char(c) == s.strings[q].quote) {
                int st = stringFrom(i, i + 1, q);
                if (st != Normal)
                    return st;
                quoted = true;
                break;
            }
        // The flag is needed because a continue inside the loop over the quotes would go on with
        // that loop, not with the next token.
        if (quoted)
            continue;
        if (isDigit(c) || (c == '.' && i + 1 < len && isDigit(static_cast<unsigned char>(p[i + 1])))) {
            int font = s.integerFont;
            size_t j = number(p, i, len, font);
            fill(i, j, font);
            i = j;
            continue;
        }
        if (isIdentStart(c)) {
            size_t j = i + 1;
            while (j < len && isIdent(static_cast<unsigned char>(p[j])))
                ++j;
            int font = keywordFont(p + i, j - i);
            fill(i, j, font >= 0 ? font : s.identifierFont);
            i = j;
            continue;
        }
        // Blanks, control characters and bytes outside ASCII. A UTF-8 letter is thus styled byte
        // by byte and ends the word before it.
        if (c <= ' ' || c >= 127) {
            styles[i++] = static_cast<unsigned char>(s.otherFont);
            continue;
        }
        styles[i++] = static_cast<unsigned char>(s.delimiterFont);
    }
    return Normal;
}

// ---- the lexer of the text component ---------------------------------------------------------

SchemeLexer::SchemeLexer(const SyntaxScheme &scheme, QObject *parent)
    : QsciLexerCustom(parent), engine_(scheme), language_(scheme.name),
      background_(schemeTextBackground())
{
    setDefaultFont(fontFor(fixedFamily("Courier New"), 13, false, false, false));
    setDefaultPaper(background_);
    setDefaultColor(QColor(0, 0, 0));
}

// The pointer refers to the lexer's own string and must not be used after the lexer is gone.
const char *SchemeLexer::language() const
{
    return language_.c_str();
}

QString SchemeLexer::description(int style) const
{
    if (style == kHighlightLineStyle)
        return "HighlightLine";
    // QScintilla takes an empty description to mean that the style is not used and does not set it
    // up, so each style painted with needs a name here.
    if (const SchemeFont *f = engine_.scheme().font(style))
        return QString::fromStdString(f->attribute);
    return QString();
}

QColor SchemeLexer::defaultColor(int style) const
{
    if (style == kHighlightLineStyle)
        return QColor(0, 0, 0);
    if (const SchemeFont *f = engine_.scheme().font(style))
        return f->color;
    return QColor(255, 255, 255);
}

QColor SchemeLexer::defaultPaper(int style) const
{
    if (style == kHighlightLineStyle)
        return QColor(0, 255, 255);
    // Every entry of the schemes paints on the text's own background.
    return background_;
}

// The family and height set by setBaseFont go before the scheme's, and these before the defaults
// of Courier New and 13 pixels. Bold, italic and underline come from the scheme even when family
// and height are overridden.
QFont SchemeLexer::defaultFont(int style) const
{
    const SchemeFont *f = engine_.scheme().font(style);
    const QString family =
        !familyOverride_.isEmpty() ? familyOverride_ : fixedFamily(f ? f->family : "Courier New");
    const int height = heightOverride_ > 0 ? heightOverride_ : (f ? f->height : 13);
    if (!f)
        return fontFor(family, height, false, false, false);
    return fontFor(family, height, f->bold, f->italic, f->underline);
}

// An empty family or a height of 0 gives that choice back to the scheme.
void SchemeLexer::setBaseFont(const QString &family, int pixelHeight)
{
    familyOverride_ = family;
    heightOverride_ = pixelHeight;
}

QString SchemeLexer::fixedFamily(const std::string &wanted)
{
    const QString w = QString::fromStdString(wanted);
    if (w.compare("Courier New", Qt::CaseInsensitive) != 0)
        return w;
    return CourierFamily();
}

QFont SchemeLexer::fontFor(const QString &family, int pixelHeight, bool bold, bool italic,
                           bool underline)
{
    QFont f(family);
    // The text component sizes its fonts in points; 13 pixels are 9.75 points on a 96 dpi screen.
    f.setPointSizeF(pixelHeight * 72.0 / 96.0);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

// Widens the range to whole lines, as the engine can start only at a line's beginning with the
// state before it.
void SchemeLexer::styleText(int start, int end)
{
    QsciScintilla *ed = editor();
    if (!ed || end <= start)
        return;
    const int lineCount = int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    const int length = int(ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    const int first = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
    // end is exclusive: when it is the first position of a line, that line is not part of the
    // request.
    const int last = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end - 1));
    // The state was stored by the run that styled the line above; the first line has none before
    // it and starts as Normal.
    int state = first > 0
                    ? int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, first - 1))
                    : SchemeEngine::Normal;
    int pos = int(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, first));
    startStyling(pos);
    std::vector<unsigned char> buf;
    for (int line = first; line <= last; ++line) {
        const int ls = pos;
        const int le = int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line));
        const int next = line + 1 < lineCount
                             ? int(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1))
                             : length;
        buf.resize(size_t(next - ls));
        const char *text = reinterpret_cast<const char *>(
            ed->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, ls, long(le - ls)));
        const int out = text ? engine_.styleLine(text, size_t(le - ls), state, buf.data()) : state;
        // For "ab" with CR LF, le - ls is 2 and next - le is 2: the engine styles two bytes and
        // this fills the two of the line end.
        std::memset(buf.data() + (le - ls), engine_.breakStyle(out), size_t(next - le));
        // Painted over only after the engine has run, so the marked line still passes the right
        // state to the next.
        if (line == markedLine_)
            std::memset(buf.data(), kHighlightLineStyle, buf.size());
        // Each call styles on from where the last one stopped, beginning at the position given to
        // startStyling. The lines must therefore follow one another without a gap.
        if (!buf.empty())
            ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, (unsigned long)buf.size(),
                              reinterpret_cast<const char *>(buf.data()));
        ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, line, long(out));
        state = out;
        pos = next;
    }
}
