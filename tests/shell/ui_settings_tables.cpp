// Sections "Main", "Preferences", "EditorOptions" and the window layouts of Tolm.ini, key by
// key: the defaults an empty file gives, the text and order of what a save writes, and values
// read back into the controls. The expectations are written out here, not taken from the
// program's tables, so a misspelt key, a changed default or a key moved in a table fails.
#include "ShellFixture.h"

#include "editor/_DocumentManager.h"
#include "editor/_EditorOptions.h"
#include "platform/Docking.h"
#include "platform/EditorOptions.h"
#include "platform/FileNameEdit.h"
#include "platform/IniFile.h"
#include "shell/_Prefs.h"

#include <QAction>
#include <QCheckBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>

#include <algorithm>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

namespace {

std::string flag(bool b)
{
    return b ? "true" : "false";
}

// A setting as the file holds it: its key, the default, a value other than the default, and
// how to read the value in force from the window as the file's text.
struct Expected {
    const char *key;
    const char *def;      // nullptr: the default leaves the value as the window system put it
    const char *changed;
    std::function<std::string()> live = {};
};

// Preferences: the control named like the key (letter case aside).
std::string prefsControl(const char *key)
{
    for (QWidget *w : Prefs->findChildren<QWidget *>()) {
        if (w->objectName().compare(QLatin1String(key), Qt::CaseInsensitive) != 0)
            continue;
        if (auto *b = qobject_cast<QCheckBox *>(w))
            return flag(b->isChecked());
        if (auto *f = qobject_cast<TFileNameEdit *>(w))
            return f->text().toStdString();
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return e->text().toStdString();
    }
    ADD_FAILURE() << "no control for " << key;
    return {};
}

// Editor options: the dialog's control named like the key, as the dialog shows the options in
// force.
std::string editorControl(const char *key)
{
    TEditorOptionsDialog dlg(EditorOptions::current());
    QWidget *w = dlg.findChild<QWidget *>(QLatin1String(key));
    if (auto *b = qobject_cast<QCheckBox *>(w))
        return flag(b->isChecked());
    if (auto *s = qobject_cast<QSpinBox *>(w))
        return std::to_string(s->value());
    if (auto *p = qobject_cast<QPushButton *>(w))
        return p->text().toStdString();
    if (qobject_cast<QFontComboBox *>(w)) // shows the stand-in for a missing family
        return EditorOptions::current().fontFamily.toStdString();
    ADD_FAILURE() << "no control for " << key;
    return {};
}

// Each section in the order its keys are written.
std::vector<Expected> mainKeys()
{
    auto num = [](int v) { return std::to_string(v); };
    return {
        {"Left", nullptr, "40", [=] { return num(Main->frameGeometry().left()); }},
        {"Top", nullptr, "30", [=] { return num(Main->frameGeometry().top()); }},
        {"Width", "700", "760", [=] { return num(Main->geometry().width()); }},
        {"Height", "500", "600", [=] { return num(Main->geometry().height()); }},
        {"BottomDockHeight", "1", "120", [=] { return num(Main->BottomDockPanel->PanelSize()); }},
        {"LeftDockWidth", "1", "150", [=] { return num(Main->LeftDockPanel->PanelSize()); }},
        {"RightDockWidth", "1", "160", [=] { return num(Main->RightDockPanel->PanelSize()); }},
        {"MultiLineFileTabs", "false", "true",
         [] { return flag(Main->Multiline1->isChecked()); }},
        {"VisibleFileTabs", "true", "false", [] { return flag(Main->Visible1->isChecked()); }},
        {"LockWindows", "false", "true", [] { return flag(Main->Lock1->isChecked()); }},
        {"ObjectInspector", "false", "true",
         [] { return flag(Main->ClassInspector1->isChecked()); }},
        {"Maximized", "false", "true", [] { return flag(Main->isMaximized()); }},
        {"MaximizeChildren", "false", "true", [] { return flag(Main->MaximizeChildren); }},
        {"InspectorSize", "200", "321", [=] { return num(Main->InspectorSize); }},
    };
}

std::vector<Expected> prefsKeys()
{
    std::vector<Expected> out = {
        {"GameINI", "Brakmoor.ini", "Other.ini"},
        {"UserINI", "User.ini", "Someone.ini"},
        {"GameCMD", "", "-log"},
        {"CompCMD", "", "-strict"},
        {"GameLOG", "Brakmoor.log", "Other.log"},
        {"CheckAll", "false", "true"},
        {"PreviewCompile", "false", "true"},
        {"AutoCloseCompile", "true", "false"},
        {"AutoSave", "true", "false"},
        {"AutoLoadProject", "true", "false"},
        {"AutoExpand", "true", "false"},
        {"LimitPopups", "false", "true"},
        {"BeQuiet", "false", "true"},
        {"MinimizeOnRun", "true", "false"},
        {"RestrictTolm", "false", "true"},
        {"AutoExpandClass", "true", "false"},
        {"AutoRefreshInspector", "false", "true"},
        {"PerformPreCompile", "false", "true"},
        {"PerformPostCompile", "false", "true"},
        {"UseVC", "false", "true"},
        {"VCWorkspace", "", "Game.sln"},
        {"VCUpdatePackage", "false", "true"},
        {"VCUpdateClass", "false", "true"},
        {"SimpleVersioning", "false", "true"},
        {"ChangeList", "", "Changes.txt"},
        {"ComplexVersioning", "false", "true"},
        {"VersionDLL", "", "Versions.dll"},
    };
    for (Expected &e : out)
        e.live = [key = e.key] { return prefsControl(key); };
    return out;
}

std::vector<Expected> editorKeys()
{
    std::vector<Expected> out = {
        {"AutoIndent", "true", "false"},
        {"BackspaceUnindents", "true", "false"},
        {"UseTabs", "true", "false"},
        {"TabWidth", "4", "8"},
        {"IndentWidth", "1", "2"},
        {"FontName", "Courier New", "DejaVu Sans Mono"},
        {"FontHeight", "13", "15"},
        {"GutterWidth", "20", "31"},
        {"LineNumbers", "false", "true"},
        {"Background", "#000040", "#102030"},
        {"SelectionText", "#FFFFFF", "#FFFF00"},
        {"SelectionBackground", "#000080", "#800000"},
        {"Gutter", "#000080", "#008000"},
        {"Caret", "#FFFFFF", "#00FFFF"},
    };
    for (Expected &e : out)
        e.live = [key = e.key] { return editorControl(key); };
    return out;
}

struct Section {
    const char *name;
    std::vector<Expected> keys;
};

std::vector<Section> sections()
{
    return {{"Main", mainKeys()}, {"Preferences", prefsKeys()}, {"EditorOptions", editorKeys()}};
}

// The keys and values of one section of an ini file, in file order.
std::vector<std::pair<std::string, std::string>> sectionOf(const std::string &ini,
                                                           const std::string &name)
{
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream in(ini);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inside = line == "[" + name + "]";
            continue;
        }
        const size_t eq = line.find('=');
        if (inside && eq != std::string::npos)
            out.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return out;
}

class SettingsTables : public ShellFixture {};

TEST_F(SettingsTables, DefaultsSaveInOrderAndStoredValuesReachTheControls)
{
    writeIni("");
    start();
    Main->Documents().SetUpDocumentManager(); // reads the editor options, as the first editor opened does
    for (const Section &s : sections())
        for (const Expected &e : s.keys)
            if (e.def) {
                EXPECT_EQ(e.live(), e.def) << "default of " << s.name << "." << e.key;
            }

    Main->SaveMainSettings();
    Prefs->SaveSettings();
    Main->Documents().ApplyEditorOptions();
    const std::string saved = ini();
    for (const Section &s : sections()) {
        SCOPED_TRACE(s.name);
        const auto written = sectionOf(saved, s.name);
        ASSERT_EQ(written.size(), s.keys.size()) << saved;
        for (size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(written[i].first, s.keys[i].key) << "key number " << i + 1;
            if (s.keys[i].def) {
                EXPECT_EQ(written[i].second, s.keys[i].def) << s.keys[i].key;
            }
        }
    }
    stop();

    // Other values in every key; the two scripts need their files to stay checked. Maximizing
    // changes the bounds, so "Maximized" comes last, on its own.
    const auto isMaximized = [](const Expected &e) { return std::string(e.key) == "Maximized"; };
    std::string text;
    for (const Section &s : sections()) {
        text += "[" + std::string(s.name) + "]\r\n";
        for (const Expected &e : s.keys)
            text += std::string(e.key) + "=" + (isMaximized(e) ? e.def : e.changed) + "\r\n";
    }
    writeIni(text);
    writeFile(tolmDir() + "/PreCompile.tolm", "echo before\r\n");
    writeFile(tolmDir() + "/PostCompile.tolm", "echo after\r\n");
    start();
    // The class inspector sets its View check from its own layout once it is created, after
    // section "Main" was applied: apply the section again to see its own value.
    Main->LoadMainSettings();
    Main->Documents().SetUpDocumentManager();
    for (const Section &s : sections())
        for (const Expected &e : s.keys)
            if (!isMaximized(e)) {
                EXPECT_EQ(e.live(), e.changed) << "stored " << s.name << "." << e.key;
            }

    IniFile(iniPath()).writeString("Main", "Maximized", "true");
    Main->LoadMainSettings();
    EXPECT_TRUE(Main->isMaximized());
}

} // namespace

namespace {

// The window-layout sections: every tool window's and the browser's have the same ten keys. A
// value other than the default in each, loaded and saved again, comes back in the same place.
TEST_F(SettingsTables, EveryLayoutKeySurvivesALoadAndASave)
{
    const std::vector<std::string> windows = {"Browser",  "Hierarchy", "ClassByPackage",
                                              "SystemPackages", "OutputLog", "GameLog",
                                              "SearchLog", "Errors"};
    // A shown floating window's undocked sizes follow its size, and a docked window's bounds
    // are its dock's (its undocked sizes the ones it had before docking): so three passes, floating hidden, floating shown and docked, each checking
    // the keys that then are the window's own. Together they change every value.
    auto keys = [](const char *visible) {
        return std::vector<std::pair<std::string, std::string>>{
            {"Left", "40"},          {"Top", "30"},           {"Width", "300"},
            {"Height", "250"},       {"UnDockWidth,", "310"}, {"UnDockHeight", "260"},
            {"LRDockWidth,", "170"}, {"TBDockHeight", "140"}, {"Visible", visible},
        };
    };
    struct Pass {
        const char *what;
        std::vector<std::pair<std::string, std::string>> keys;
        const char *toolDockSite, *browserDockSite; // how each kind names its place
        std::vector<std::string> checked;           // the keys that must come back
    } passes[] = {
        {"floating hidden", keys("false"), "-1", "0",
         {"Left", "Top", "Width", "Height", "UnDockWidth,", "UnDockHeight", "LRDockWidth,",
          "TBDockHeight", "Visible", "DockSite"}},
        {"floating shown", keys("true"), "-1", "0", {"Left", "Top", "Width", "Height", "Visible"}},
        {"docked", keys("true"), "1", "2", {"Visible", "DockSite"}},
    };
    for (const Pass &p : passes) {
        SCOPED_TRACE(p.what);
        std::string text;
        for (const std::string &w : windows) {
            text += "[" + w + "]\r\n";
            for (const auto &[key, value] : p.keys)
                text += key + "=" + value + "\r\n";
            text += std::string("DockSite=") +
                    (w == "Browser" ? p.browserDockSite : p.toolDockSite) + "\r\n";
        }
        writeIni(text);
        start();
        ASSERT_TRUE(closeMain());
        const std::string saved = ini();
        for (const std::string &w : windows) {
            SCOPED_TRACE(w);
            const auto written = sectionOf(saved, w);
            std::vector<std::string> order;
            for (const auto &kv : written)
                order.push_back(kv.first);
            std::vector<std::string> want = {"Left", "Top", "Width", "Height", "UnDockWidth,",
                                             "UnDockHeight", "LRDockWidth,", "TBDockHeight",
                                             "Visible", "DockSite"};
            if (w == "Browser")
                want.push_back("TabPosition");
            // A window's own keys (the browser's tab side, a view's column widths) follow.
            order.resize(std::min(order.size(), want.size()));
            EXPECT_EQ(order, want);
            for (const auto &[key, value] : written) {
                if (std::find(p.checked.begin(), p.checked.end(), key) == p.checked.end())
                    continue;
                std::string stored = key == "DockSite"
                                         ? (w == "Browser" ? p.browserDockSite : p.toolDockSite)
                                         : "";
                for (const auto &kv : p.keys)
                    if (kv.first == key)
                        stored = kv.second;
                EXPECT_EQ(value, stored) << key;
            }
        }
        stop();
    }
}

} // namespace
