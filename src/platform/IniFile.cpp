/*
 * Looks up or changes one key per call by cutting the file's text into lines and scanning them
 * from the top. Reading and writing share the same header and key tests and both stop at the first
 * match, so a value is replaced on the very line a read would take it from. The integer and
 * boolean calls go through the string calls, and their defaults travel as text too.
 */
#include "platform/IniFile.h"

#include "platform/AsciiCase.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

#include <climits>
#include <vector>

namespace {

bool sameName(const std::string &a, const std::string &b)
{
    return upperAscii(a) == upperAscii(b);
}

std::string trimBlanks(const std::string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

// Splits into lines at CR LF, LF or CR, without the line ends.
std::vector<std::string> splitLines(const std::string &text)
{
    // Blank lines are kept as empty strings, because writeString rebuilds the file from this list.
    // "a", CR LF, CR LF, "b" gives "a", "" and "b".
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            // CR LF is one line end; counted as two, it would add a blank line after each line on
            // every rewrite.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            cur += c;
        }
    }
    // A last line without a line end still counts, while a text that ends in one gets no extra
    // empty line.
    if (!cur.empty())
        lines.push_back(cur);
    return lines;
}

bool isSectionHeader(const std::string &line, std::string *name)
{
    std::string t = trimBlanks(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    // Text after the first closing bracket is ignored, so "[ Main ] x" names the section "Main".
    size_t close = t.find(']');
    if (close == std::string::npos)
        return false;
    if (name)
        *name = trimBlanks(t.substr(1, close - 1));
    return true;
}

bool splitKey(const std::string &line, std::string *key, std::string *value)
{
    // The first equals sign divides the line, so "a=b=c" is key "a" with value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    *key = trimBlanks(line.substr(0, eq));
    if (value)
        *value = trimBlanks(line.substr(eq + 1));
    return true;
}

} // namespace

std::string IniFile::readString(const std::string &section, const std::string &key,
                                const std::string &def) const
{
    std::string result = def;
    std::string text;
    if (FileSystem::readFile(path_, text)) {
        bool inSection = false;
        for (const std::string &line : splitLines(text)) {
            std::string name;
            if (isSectionHeader(line, &name)) {
                // The section ends at the next header; a later section of the same name is not
                // searched.
                if (inSection)
                    break;
                inSection = sameName(name, section);
                continue;
            }
            if (!inSection)
                continue;
            std::string k, v;
            if (splitKey(line, &k, &v) && sameName(k, key)) {
                // Quotes around a whole value are dropped, as the profile functions do.
                if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') ||
                                      (v.front() == '\'' && v.back() == '\'')))
                    v = v.substr(1, v.size() - 2);
                // A key that is present with nothing after the equals sign yields an empty string,
                // not the default.
                result = v;
                break;
            }
        }
    }
    // The cut comes after the quotes are dropped, and it applies to the default as well.
    if (result.size() > 254)
        result.resize(254);
    return result;
}

bool IniFile::writeString(const std::string &section, const std::string &key,
                          const std::string &value) const
{
    // A read-only settings file is refused, as the profile functions refuse it; replacing it
    // through a rename would get past its write protection.
    if (FileSystem::isReadOnly(path_))
        return false;
    std::string text;
    FileSystem::readFile(path_, text);
    std::vector<std::string> lines = splitLines(text);

    // Line indexes, -1 while not found. They decide between replacing the key's line, inserting
    // into the section and appending a new section.
    int sectionLine = -1, lastKeyLine = -1, keyLine = -1;
    for (int i = 0; i < int(lines.size()); ++i) {
        std::string name;
        if (isSectionHeader(lines[i], &name)) {
            if (sectionLine >= 0)
                break;
            if (sameName(name, section)) {
                sectionLine = i;
                lastKeyLine = i;
            }
            continue;
        }
        if (sectionLine < 0)
            continue;
        std::string k;
        // Remembers the section's last non-blank line, so a new key goes above the blank lines
        // before the next header. With "[A]", "x=1", "", "[B]" it is 1, and the entry is inserted
        // at index 2.
        if (!trimBlanks(lines[i]).empty())
            lastKeyLine = i;
        if (splitKey(lines[i], &k, nullptr) && sameName(k, key)) {
            keyLine = i;
            break;
        }
    }

    std::string entry = key + "=" + value;
    if (keyLine >= 0) {
        // The whole line is replaced, so the key takes the caller's spelling and blanks around the
        // equals sign go.
        lines[keyLine] = entry;
    } else if (sectionLine >= 0) {
        lines.insert(lines.begin() + lastKeyLine + 1, entry);
    } else {
        if (!lines.empty() && !trimBlanks(lines.back()).empty())
            lines.push_back("");
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
    }

    std::string out;
    // Each line gets CR LF, whichever line ends the file had before.
    for (const std::string &l : lines)
        out += l + "\r\n";
    return FileSystem::writeFileAtomic(path_, out, /*sync=*/false);
}

int IniFile::readInt(const std::string &section, const std::string &key, int def) const
{
    // The default serves only a missing key: text that is there but is no integer, even an empty
    // value, makes StrToInt throw.
    return StrToInt(readString(section, key, IntToStr(def)));
}

bool IniFile::readBool(const std::string &section, const std::string &key, bool def) const
{
    // A key present with any text but "true" gives false, even when def is true.
    return StrToBoolRule(readString(section, key, def ? "true" : "false"));
}

bool IniFile::writeInt(const std::string &section, const std::string &key, int value) const
{
    return writeString(section, key, IntToStr(value));
}

bool IniFile::writeBool(const std::string &section, const std::string &key, bool value) const
{
    return writeString(section, key, value ? "true" : "false");
}

int StrToInt(const std::string &text)
{
    auto fail = [&]() -> int { throw EConvertError("'" + text + "' is not a valid integer value"); };
    size_t i = 0;
    // Leading blanks are skipped by the conversion; trailing ones are not.
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        neg = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    }
    // A sign or "$" with no digit after it is refused here, as is an empty text.
    if (i >= text.size())
        return fail();
    long long v = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return fail();
        v = v * (hex ? 16 : 10) + d;
        // Checked at each digit, so v cannot overflow however long the text is. The decimal limit
        // is one above INT_MAX to let "-2147483648" through; without the minus sign that number
        // fails at the range check below.
        if (v > (hex ? 0xFFFFFFFFLL : 2147483648LL))
            return fail();
    }
    if (hex) {
        // Hexadecimal text spans the full 32 bits, as the conversion reads it; the sign wraps
        // around in unsigned arithmetic, so "-$80000000" is INT_MIN without an overflow.
        uint32_t u = uint32_t(v);
        if (neg)
            u = 0u - u;
        return int32_t(u);
    }
    if (neg)
        v = -v;
    if (v > INT_MAX || v < INT_MIN)
        return fail();
    return int(v);
}

bool StrToBoolRule(const std::string &text)
{
    return upperAscii(text) == "TRUE";
}

std::string IntToStr(int value)
{
    return std::to_string(value);
}
