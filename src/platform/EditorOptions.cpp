#include "platform/EditorOptions.h"

#include "platform/IniFile.h"

#include <charconv>
#include <string>

namespace {

const char *const kSection = "EditorOptions";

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

QColor readColor(const IniFile &ini, const char *key, const QColor &def)
{
    const std::string s = ini.readString(kSection, key, "");
    if (s.size() != 7 || s[0] != '#')
        return def;
    QColor c(QString::fromLatin1(s.c_str()));
    return c.isValid() ? c : def;
}

} // namespace

EditorOptions &EditorOptions::current()
{
    static EditorOptions options;
    return options;
}

EditorOptions EditorOptions::load(const QString &iniPath)
{
    const IniFile ini(iniPath);
    EditorOptions o;
    o.autoIndent = readFlag(ini, "AutoIndent", o.autoIndent);
    o.backspaceUnindents = readFlag(ini, "BackspaceUnindents", o.backspaceUnindents);
    o.useTabs = readFlag(ini, "UseTabs", o.useTabs);
    o.tabWidth = readNumber(ini, "TabWidth", o.tabWidth, 1, 32);
    o.indentWidth = readNumber(ini, "IndentWidth", o.indentWidth, 1, 32);
    const std::string family = ini.readString(kSection, "FontName", "");
    if (!family.empty())
        o.fontFamily = QString::fromLocal8Bit(family.c_str());
    o.fontHeight = readNumber(ini, "FontHeight", o.fontHeight, 6, 72);
    o.gutterWidth = readNumber(ini, "GutterWidth", o.gutterWidth, 0, 200);
    o.lineNumbers = readFlag(ini, "LineNumbers", o.lineNumbers);
    o.background = readColor(ini, "Background", o.background);
    o.selectionText = readColor(ini, "SelectionText", o.selectionText);
    o.selectionBackground = readColor(ini, "SelectionBackground", o.selectionBackground);
    o.gutter = readColor(ini, "Gutter", o.gutter);
    o.caret = readColor(ini, "Caret", o.caret);
    return o;
}

void EditorOptions::save(const QString &iniPath) const
{
    const IniFile ini(iniPath);
    auto color = [](const QColor &c) { return c.name(QColor::HexRgb).toUpper().toStdString(); };
    ini.writeBool(kSection, "AutoIndent", autoIndent);
    ini.writeBool(kSection, "BackspaceUnindents", backspaceUnindents);
    ini.writeBool(kSection, "UseTabs", useTabs);
    ini.writeInt(kSection, "TabWidth", tabWidth);
    ini.writeInt(kSection, "IndentWidth", indentWidth);
    ini.writeString(kSection, "FontName", fontFamily.toLocal8Bit().toStdString());
    ini.writeInt(kSection, "FontHeight", fontHeight);
    ini.writeInt(kSection, "GutterWidth", gutterWidth);
    ini.writeBool(kSection, "LineNumbers", lineNumbers);
    ini.writeString(kSection, "Background", color(background));
    ini.writeString(kSection, "SelectionText", color(selectionText));
    ini.writeString(kSection, "SelectionBackground", color(selectionBackground));
    ini.writeString(kSection, "Gutter", color(gutter));
    ini.writeString(kSection, "Caret", color(caret));
}
