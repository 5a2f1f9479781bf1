/*
 * Reads and writes the editor options as text values in one section of an ini file. Both
 * directions walk the same key table, and std::visit on a row's member pointer picks the reader or
 * writer for that member's type. Loading starts from a default-constructed object, so each member
 * already holds its default when its key is looked up. An option of a type the variant holds
 * therefore needs only a member and a table row.
 */
#include "platform/EditorOptions.h"

#include "platform/AnsiText.h"
#include "platform/IniFile.h"

#include <charconv>
#include <string>
#include <type_traits>

namespace {

const char *const kSection = "EditorOptions";

// The whole text must be a number inside lo to hi: with 1 to 32, "8" gives 8, while "8x", "+8" and
// "40" give def. A value out of range is not clamped.
int readNumber(const IniFile &ini, const char *key, int def, int lo, int hi)
{
    const std::string s = ini.readString(kSection, key, "");
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || v < lo || v > hi)
        return def;
    return v;
}

bool readFlag(const IniFile &ini, const char *key, bool def)
{
    const std::string s = ini.readString(kSection, key, "");
    return s.empty() ? def : StrToBoolRule(s);
}

// The length and prefix test admits only the form save writes, such as #000040, and keeps out the
// colour names QColor would also accept. Digits that are not hexadecimal make the colour invalid
// and give def too.
QColor readColor(const IniFile &ini, const char *key, const QColor &def)
{
    const std::string s = ini.readString(kSection, key, "");
    if (s.size() != 7 || s[0] != '#')
        return def;
    QColor c(AnsiText::fromBytes(s));
    return c.isValid() ? c : def;
}

} // namespace

EditorOptions &EditorOptions::current()
{
    // Starts with the defaults; load returns a separate object, which takes effect only once it is
    // assigned here.
    static EditorOptions options;
    return options;
}

std::span<const EditorOptions::Key> EditorOptions::keys()
{
    using O = EditorOptions;
    // An int row must state its range, since lo and hi left at 0 would accept nothing but 0. The
    // other types ignore both.
    static const Key rows[] = {
        // "Editor" page
        {"AutoIndent", &O::autoIndent},
        {"BackspaceUnindents", &O::backspaceUnindents},
        {"UseTabs", &O::useTabs},
        {"TabWidth", &O::tabWidth, 1, 32},
        {"IndentWidth", &O::indentWidth, 1, 32},
        // "Display" page
        {"FontName", &O::fontFamily},
        {"FontHeight", &O::fontHeight, 6, 72},
        {"GutterWidth", &O::gutterWidth, 0, 200},
        {"LineNumbers", &O::lineNumbers},
        // "Colors" page
        {"Background", &O::background},
        {"SelectionText", &O::selectionText},
        {"SelectionBackground", &O::selectionBackground},
        {"Gutter", &O::gutter},
        {"Caret", &O::caret},
    };
    return rows;
}

EditorOptions EditorOptions::load(const QString &iniPath)
{
    const IniFile ini(iniPath);
    EditorOptions o;
    for (const Key &k : keys())
        std::visit(
            [&](auto member) {
                // A reference into o, so v is both the default passed to the reader and the place
                // for its result.
                auto &v = o.*member;
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>) {
                    v = readFlag(ini, k.key, v);
                } else if constexpr (std::is_same_v<T, int>) {
                    v = readNumber(ini, k.key, v, k.lo, k.hi);
                } else if constexpr (std::is_same_v<T, QString>) {
                    const std::string family = ini.readString(kSection, k.key, "");
                    if (!family.empty())
                        v = QString::fromLocal8Bit(family.c_str());
                } else {
                    v = readColor(ini, k.key, v);
                }
            },
            k.member);
    return o;
}

void EditorOptions::save(const QString &iniPath) const
{
    const IniFile ini(iniPath);
    for (const Key &k : keys())
        std::visit(
            [&](auto member) {
                // v is const here; decay_t drops the const and the reference so that the type
                // tests below match.
                const auto &v = this->*member;
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>)
                    ini.writeBool(kSection, k.key, v);
                else if constexpr (std::is_same_v<T, int>)
                    ini.writeInt(kSection, k.key, v);
                else if constexpr (std::is_same_v<T, QString>)
                    ini.writeString(kSection, k.key, v.toLocal8Bit().toStdString());
                else
                    ini.writeString(kSection, k.key, v.name(QColor::HexRgb).toUpper().toStdString());
            },
            k.member);
}
