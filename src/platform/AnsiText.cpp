/*
 * Converts between Windows-1252 bytes, Qt strings and UTF-8, and maps stored file names to
 * displayable paths and back. The character rules rest on one table, kHigh: charOf reads it from
 * byte to character, byteFor searches it the other way, and kUtf8 holds the same mapping already
 * encoded. Runs of ASCII are copied whole, since they are the same in all these forms. The path
 * functions work on each component separately, and pathToBytes looks at the disk to decide which
 * stored form a name had.
 */
#include "platform/AnsiText.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace AnsiText {

namespace {

// The characters of 0x80 to 0x9F; the five unassigned bytes stand for themselves.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Outside 0x80 to 0x9F a byte's value is its code point, so 0xE9 gives U+00E9, while 0x80 goes
// through the table and gives U+20AC.
inline char16_t charOf(unsigned char b)
{
    return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b);
}

// UTF-8 of each byte's character, at most three bytes, with its length.
struct Utf8Table {
    // Only the first len[b] bytes of a row are set. Byte 0xE9 has the two bytes C3 A9, byte 0x80
    // the three bytes E2 82 AC. No table character lies above U+FFFF, so three bytes are enough.
    char bytes[256][3];
    unsigned char len[256];
    Utf8Table()
    {
        for (int b = 0; b < 256; ++b) {
            const char16_t c = charOf(static_cast<unsigned char>(b));
            if (c < 0x80) {
                bytes[b][0] = char(c);
                len[b] = 1;
            } else if (c < 0x800) {
                bytes[b][0] = char(0xC0 | (c >> 6));
                bytes[b][1] = char(0x80 | (c & 0x3F));
                len[b] = 2;
            } else {
                bytes[b][0] = char(0xE0 | (c >> 12));
                bytes[b][1] = char(0x80 | ((c >> 6) & 0x3F));
                bytes[b][2] = char(0x80 | (c & 0x3F));
                len[b] = 3;
            }
        }
    }
};
const Utf8Table kUtf8;

bool validUtf8(QByteArrayView b)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(b); // decode() is lazy: the conversion runs here
    (void)decoded;
    return !utf8.hasError();
}

// lstat does not follow a final symbolic link, so a link whose target is gone still counts as a
// name on disk.
bool present(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

QString componentFromBytes(std::string_view name)
{
    const QByteArrayView b(name.data(), qsizetype(name.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(b);
    if (!utf8.hasError())
        return s;
    return fromBytes(name);
}

// The length of the run of ASCII bytes at the start of p.
size_t asciiRun(const char *p, size_t n)
{
    // Eight bytes are tested at once for a set top bit, whatever the machine's byte order; memcpy
    // allows p to be unaligned. A block with a high byte stops the loop, and the byte loop below
    // then finds the exact place, as it also finishes a tail shorter than eight.
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ULL)
            break;
    }
    while (i < n && !(static_cast<unsigned char>(p[i]) & 0x80))
        ++i;
    return i;
}

} // namespace

// U+0080 itself has no byte, because 0x80 stands for U+20AC, whereas U+0081 is in the table and
// gives 0x81. Halves of surrogate pairs give -1 too.
int byteFor(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

QString fromBytes(std::string_view bytes)
{
    // One UTF-16 unit per byte is exact, and the loop fills each unit left uninitialized here.
    QString out(qsizetype(bytes.size()), Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    for (unsigned char b : bytes)
        *o++ = charOf(b);
    return out;
}

std::string toBytes(const QString &text)
{
    std::string out;
    // The count of UTF-16 units is an upper bound: a surrogate pair is two units but gives a
    // single '?', so the string is cut to n at the end.
    out.resize(size_t(text.size()));
    size_t n = 0;
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *end = p + text.size();
    while (p < end) {
        char32_t c = *p++;
        if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
            c = QChar::surrogateToUcs4(char16_t(c), *p++);
        const int b = byteFor(c);
        out[n++] = b < 0 ? '?' : char(b);
    }
    out.resize(n);
    return out;
}

qsizetype firstUnstorable(const QString &text)
{
    // Looking at single units is enough: neither half of a surrogate pair has a byte, so a pair is
    // reported at its first half.
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = p[i];
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            continue;
        if (byteFor(c) < 0)
            return i;
    }
    return -1;
}

bool unstorableAt(const QString &text, int *line, QString *character)
{
    const qsizetype bad = firstUnstorable(text);
    if (bad < 0)
        return false;
    // For "ab", a line break and an unstorable character, bad is 3, one break lies before it, and
    // the line is 2. Either output pointer may be null.
    if (line)
        *line = int(QStringView(text).left(bad).count(u'\n')) + 1;
    if (character)
        *character = text.mid(bad, text[bad].isHighSurrogate() && bad + 1 < text.size() ? 2 : 1);
    return true;
}

QString unstorableQuestion(const QString &where, const QString &character, int line)
{
    return "Some text in " + where + " cannot be stored in this file: '" + character +
           "' on line " + QString::number(line) + ". Save it as '?' anyway?";
}

std::string utf8FromBytes(std::string_view bytes)
{
    const size_t n = bytes.size();
    const char *p = bytes.data();
    size_t high = 0;
    size_t i = asciiRun(p, n);
    if (i == n)
        return std::string(bytes);
    for (size_t j = i; j < n; ++j)
        high += static_cast<unsigned char>(p[j]) >> 7;
    std::string out;
    // A high byte grows to at most three bytes, hence two extra for each. The single byte 0xE9
    // reserves three, uses two, and the final resize drops the rest.
    out.resize(n + 2 * high);
    char *o = out.data();
    std::memcpy(o, p, i);
    o += i;
    while (i < n) {
        const size_t run = asciiRun(p + i, n - i);
        std::memcpy(o, p + i, run);
        o += run;
        i += run;
        if (i >= n)
            break;
        const unsigned char b = static_cast<unsigned char>(p[i++]);
        const unsigned len = kUtf8.len[b];
        std::memcpy(o, kUtf8.bytes[b], len);
        o += len;
    }
    out.resize(size_t(o - out.data()));
    return out;
}

// Existing content of out is kept. The caller sets *firstBad to npos beforehand, or an earlier
// value stays; this lets several pieces be appended while the first hit is remembered, though its
// offset counts within its own piece.
void appendBytesFromUtf8(std::string &out, std::string_view utf8, size_t *firstBad)
{
    const size_t n = utf8.size();
    const unsigned char *p = reinterpret_cast<const unsigned char *>(utf8.data());
    size_t i = asciiRun(utf8.data(), n);
    const size_t start = out.size();
    out.resize(start + n); // never longer than the UTF-8
    char *o = out.data() + start;
    std::memcpy(o, p, i);
    o += i;
    auto bad = [&](size_t at) {
        if (firstBad && *firstBad == std::string::npos)
            *firstBad = at;
        *o++ = '?';
    };
    while (i < n) {
        const size_t run = asciiRun(utf8.data() + i, n - i);
        std::memcpy(o, p + i, run);
        o += run;
        i += run;
        if (i >= n)
            break;
        const size_t at = i;
        const unsigned char b = p[i];
        char32_t c = 0;
        size_t len = 0;
        // C0 and C1 could only begin overlong forms, and F5 upward lies beyond U+10FFFF, so these
        // leave len at 0, as does a stray continuation byte. E2 82 AC starts with c = 2, becomes
        // 0x82, then 0x20AC, and is stored as 0x80.
        if (b >= 0xC2 && b < 0xE0)
            c = b & 0x1F, len = 2;
        else if (b >= 0xE0 && b < 0xF0)
            c = b & 0x0F, len = 3;
        else if (b >= 0xF0 && b < 0xF5)
            c = b & 0x07, len = 4;
        bool ok = len > 0 && at + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            if ((p[at + k] & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (p[at + k] & 0x3F);
        }
        // Only one byte is skipped after a malformed sequence, so a valid character right behind
        // it is still read; each skipped byte yields its own '?'.
        if (!ok) {
            bad(at);
            ++i;
            continue;
        }
        i += len;
        const int byte = byteFor(c);
        if (byte < 0)
            bad(at);
        else
            *o++ = char(byte);
    }
    out.resize(size_t(o - out.data()));
}

std::string bytesFromUtf8(std::string_view utf8, size_t *firstBad)
{
    // The reset comes before the ASCII shortcut, so the caller gets npos there as well, and
    // appendBytesFromUtf8 needs it to record a first hit.
    if (firstBad)
        *firstBad = std::string::npos;
    if (asciiRun(utf8.data(), utf8.size()) == utf8.size())
        return std::string(utf8);
    std::string out;
    appendBytesFromUtf8(out, utf8, firstBad);
    return out;
}

QString pathFromBytes(std::string_view bytes)
{
    // The common case, a path that is UTF-8 throughout, in one decode.
    if (validUtf8(QByteArrayView(bytes.data(), qsizetype(bytes.size()))))
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    QString out;
    size_t start = 0;
    for (;;) {
        const size_t slash = bytes.find('/', start);
        // For the last component slash is npos, and substr cuts the huge length down to what
        // remains. A leading '/' gives an empty first component, so absolute paths stay absolute.
        out += componentFromBytes(bytes.substr(start, slash - start));
        if (slash == std::string_view::npos)
            return out;
        out += '/';
        start = slash + 1;
    }
}

std::string nameToBytes(const QString &name)
{
    return name.toUtf8().toStdString();
}

bool mayBeStoredName(const QString &c)
{
    if (c.isEmpty() || firstUnstorable(c) >= 0)
        return false;
    return std::any_of(c.begin(), c.end(), [](QChar ch) { return ch.unicode() >= 0x80; });
}

std::string pathToBytes(const QString &path)
{
    const std::string plain = nameToBytes(path);
    // Only a character Windows-1252 can store, past ASCII, can stand for a byte that is not UTF-8.
    const bool mayBeStored = std::any_of(path.begin(), path.end(), [](QChar ch) {
        return ch.unicode() >= 0x80 && byteFor(ch.unicode()) >= 0;
    });
    // A path present in its UTF-8 form wins, even if a Windows-1252 spelling exists beside it.
    if (!mayBeStored || present(plain))
        return plain;
    // Each component that pathFromBytes gave as Windows-1252 is turned back into its bytes
    // where those are on disk.
    std::string cur;
    const QStringList parts = path.split('/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            cur += '/';
        const QString &c = parts[i];
        // cur already holds the stored bytes of the parent directories, so each lookup happens in
        // the real directory.
        std::string next = cur + nameToBytes(c);
        if (mayBeStoredName(c) && !present(next)) {
            const std::string raw = toBytes(c);
            // Raw bytes that are valid UTF-8 would have been shown as UTF-8, so they cannot be the
            // source of this name. For "é" the UTF-8 form C3 A9 is tried first, then the byte E9.
            // With neither on disk the UTF-8 form stays, which is what a new file gets.
            if (!validUtf8(QByteArrayView(raw.data(), qsizetype(raw.size()))) && present(cur + raw))
                next = cur + raw;
        }
        cur = std::move(next);
    }
    return cur;
}

} // namespace AnsiText
