// The main window's settings file: its accessors and its own section "Main".
#include "shell/_Main.h"

#include "platform/Docking.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QLayout>
#include <QRect>
#include <QScopeGuard>
#include <QTabBar>

#include <algorithm>
#include <functional>
#include <string_view>

// ---- settings file ----------------------------------------------------------------------------

QString TMain::TolmDir() const
{
    return AppDir + "/Tolm";
}

QString TMain::IniPath() const
{
    return AppDir + "/Tolm/Tolm.ini";
}

int TMain::ReadIniInt(const std::string &section, const std::string &key, int def)
{
    return IniFile(IniPath()).readInt(section, key, def);
}

bool TMain::ReadIniBool(const std::string &section, const std::string &key, bool def)
{
    return IniFile(IniPath()).readBool(section, key, def);
}

void TMain::WriteIniInt(const std::string &section, const std::string &key, int value)
{
    IniFile(IniPath()).writeInt(section, key, value);
}

void TMain::WriteIniBool(const std::string &section, const std::string &key, bool value)
{
    IniFile(IniPath()).writeBool(section, key, value);
}

namespace {
// Values of section "Main" read now and applied together with a later key.
struct MainLoad {
    int left = -1;
    int width = 0;
};

// Section "Main", one row per key in the order of the loads. A Boolean's default and value are
// 0 or 1. `apply` puts a value read into the window, `value` gives what is saved.
struct MainSetting {
    const char *key;
    bool isBool;
    int def;
    void (*apply)(TMain &, MainLoad &, int);
    int (*value)(const TMain &);
    const char *savedAfter = nullptr; // written right after this key instead of in its place
};

const MainSetting kMainSettings[] = {
    {"BottomDockHeight", false, 1,
     [](TMain &m, MainLoad &, int v) { m.BottomDockPanel->SetPanelSize(v); },
     [](const TMain &m) { return m.BottomDockPanel->PanelSize(); }, "Height"},
    {"LeftDockWidth", false, 1, [](TMain &m, MainLoad &, int v) { m.LeftDockPanel->SetPanelSize(v); },
     [](const TMain &m) { return m.LeftDockPanel->PanelSize(); }, "BottomDockHeight"},
    {"RightDockWidth", false, 1,
     [](TMain &m, MainLoad &, int v) { m.RightDockPanel->SetPanelSize(v); },
     [](const TMain &m) { return m.RightDockPanel->PanelSize(); }, "LeftDockWidth"},
    // Both edges are read before either is applied; -1 leaves an edge where it is.
    {"Left", false, -1, [](TMain &, MainLoad &l, int v) { l.left = v; },
     [](const TMain &m) { return m.frameGeometry().left(); }},
    {"Top", false, -1,
     [](TMain &m, MainLoad &l, int v) {
         if (l.left != -1)
             m.move(l.left, m.frameGeometry().top());
         if (v != -1)
             m.move(m.frameGeometry().left(), v);
     },
     [](const TMain &m) { return m.frameGeometry().top(); }},
    // The bounds are saved also while the window is maximized.
    {"Width", false, 700, [](TMain &, MainLoad &l, int v) { l.width = v; },
     [](const TMain &m) { return m.geometry().width(); }},
    {"Height", false, 500, [](TMain &m, MainLoad &l, int v) { m.resize(l.width, v); },
     [](const TMain &m) { return m.geometry().height(); }},
    {"MultiLineFileTabs", true, 0,
     [](TMain &m, MainLoad &, int v) { m.FileTabs->setProperty("MultiLine", v != 0); },
     [](const TMain &m) { return int(m.FileTabs->property("MultiLine").toBool()); }},
    {"VisibleFileTabs", true, 1,
     [](TMain &m, MainLoad &, int v) {
         m.TabsPanel->setVisible(v != 0);
         m.TabsPanel->setProperty("VisibleSetting", m.TabsPanel->isVisibleTo(&m));
     },
     [](const TMain &m) { return int(m.TabsPanel->property("VisibleSetting").toBool()); }},
    // The file-tab menu checks follow the two settings just applied.
    {"LockWindows", true, 0,
     [](TMain &m, MainLoad &, int v) {
         m.Lock1->setChecked(v != 0);
         m.Multiline1->setChecked(m.FileTabs->property("MultiLine").toBool());
         m.Visible1->setChecked(m.TabsPanel->property("VisibleSetting").toBool());
         m.ApplyFileTabsLayout();
     },
     [](const TMain &m) { return int(m.Lock1->isChecked()); }},
    {"Maximized", true, 0,
     [](TMain &m, MainLoad &, int v) {
         if (v)
             m.setWindowState(m.windowState() | Qt::WindowMaximized);
     },
     [](const TMain &m) { return int(m.isMaximized()); }, "ObjectInspector"},
    {"MaximizeChildren", true, 0, [](TMain &m, MainLoad &, int v) { m.MaximizeChildren = v != 0; },
     [](const TMain &m) { return int(m.MaximizeChildren); }, "Maximized"},
    {"ObjectInspector", true, 0,
     [](TMain &m, MainLoad &, int v) { m.ClassInspector1->setChecked(v != 0); },
     [](const TMain &m) { return int(m.ClassInspector1->isChecked()); }},
    {"InspectorSize", false, 200, [](TMain &m, MainLoad &, int v) { m.InspectorSize = v; },
     [](const TMain &m) { return m.InspectorSize; }},
};
} // namespace

void TMain::LoadMainSettings()
{
    const std::string s = "Main";
    // Applying sizes must not save them again; the handler is attached again on every path,
    // also when a value below is not a valid integer. (The keys after "Maximized" are no
    // window sizes, so attaching it at the end is the same as attaching it after that key.)
    resizeHandlerAttached_ = false;
    const auto reattach = qScopeGuard([this] { resizeHandlerAttached_ = true; });
    MainLoad pending;
    for (const MainSetting &row : kMainSettings)
        row.apply(*this, pending,
                  row.isBool ? int(ReadIniBool(s, row.key, row.def != 0))
                             : ReadIniInt(s, row.key, row.def));

    // Stored bounds from another screen, or edited by hand, must not leave the window out of
    // reach: it is no larger than its screen's free area, its title bar is on a screen, and no
    // panel is wider or taller than the window. Values that fit stay as they are.
    const QSize margins = FrameMargins(this);
    const QRect frame(frameGeometry().topLeft(), geometry().size() + margins);
    const QRect fit = ReachableFrame(frame);
    restoredSize_ = fit.size() - margins;
    FitPanelsToWindow();
    if (fit != frame) {
        resize(restoredSize_);
        move(fit.topLeft());
    }
}

void TMain::FitPanelsToWindow()
{
    if (!restoredSize_.isValid())
        return;
    std::vector<TDragPanel *> panels{LeftDockPanel, RightDockPanel, BottomDockPanel};
    // The largest first: a panel that fits keeps its size when another does not.
    std::stable_sort(panels.begin(), panels.end(),
                     [](TDragPanel *a, TDragPanel *b) { return a->PanelSize() > b->PanelSize(); });
    bool shrunk = false;
    for (TDragPanel *p : panels) {
        const int before = p->PanelSize();
        FitPanelSize(p, before, restoredSize_);
        shrunk = shrunk || p->PanelSize() != before;
    }
    // A window that grew for a panel's sake goes back to its size, once its minimum size has
    // followed the panels.
    if (shrunk && isVisible() && !isMaximized()) {
        layout()->activate();
        resize(restoredSize_);
    }
}

void TMain::SaveMainSettings()
{
    if (!Started || Closing)
        return;
    const std::string s = "Main";
    // Each row in its place, and after it the rows written right after it.
    std::function<void(const MainSetting &)> save = [&](const MainSetting &row) {
        if (row.isBool)
            WriteIniBool(s, row.key, row.value(*this) != 0);
        else
            WriteIniInt(s, row.key, row.value(*this));
        for (const MainSetting &next : kMainSettings)
            if (next.savedAfter && std::string_view(next.savedAfter) == row.key)
                save(next);
    };
    for (const MainSetting &row : kMainSettings)
        if (!row.savedAfter)
            save(row);
}
