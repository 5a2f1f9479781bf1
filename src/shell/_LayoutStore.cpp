#include "shell/_LayoutStore.h"

#include "platform/Docking.h"
#include "shell/_Browser.h"
#include "shell/_Main.h"

#include <QAction>
#include <QScopedValueRollback>

#include <optional>

// Cases 1 to 3 are the tags TMain::buildFrame gives its sites. The -1 saved for a floating window
// falls to the default, and 0 gives null while there is no browser.
TDockSite *TLayoutStore::siteOf(int tag) const
{
    switch (tag) {
    case 0:
        return Browser ? Browser->BrowserTabs : nullptr;
    case 1:
        return main_->LeftDock;
    case 2:
        return main_->RightDock;
    case 3:
        return main_->OutputTabs;
    default:
        return nullptr;
    }
}

// A window-layout section, one row per key in the order of the loads and the saves. A key's
// default is def, or the form's value from `fallback` once the rows before it are applied (so an
// undocked size defaults to the size just read). `apply` puts a value read into the form,
// `value` gives what is saved; a row without one is not written. Two keys keep the comma their
// names have always had in the file.
struct TLayoutStore::Key {
    struct Loading {
        TMain &main;
        TDockForm &form;
        int slot;
        QAction *menuItem;
        int dockSite;
    };
    struct Saving {
        const TMain &main;
        const TDockForm &form;
        int dockSite;
    };
    const char *key;
    bool isBool;
    int def;
    int (*fallback)(const Loading &);
    void (*apply)(Loading &, int);
    std::optional<int> (*value)(const Saving &);
};

namespace {

using Key = TLayoutStore::Key;

const Key kLayoutKeys[] = {
    // An edge left at -1 stays where the window system put it.
    {"Left", false, -1, nullptr,
     [](Key::Loading &l, int v) {
         l.form.StoredLeft = v;
         if (v != -1)
             l.form.SetLeft(v);
     },
     [](const Key::Saving &s) -> std::optional<int> { return s.form.LeftToSave(); }},
    {"Top", false, -1, nullptr,
     [](Key::Loading &l, int v) {
         l.form.StoredTop = v;
         if (v != -1)
             l.form.SetTop(v);
     },
     [](const Key::Saving &s) -> std::optional<int> { return s.form.TopToSave(); }},
    {"Width", false, 375, nullptr, [](Key::Loading &l, int v) { l.form.SetWidth(v); },
     [](const Key::Saving &s) -> std::optional<int> { return s.form.Width(); }},
    {"Height", false, 675, nullptr, [](Key::Loading &l, int v) { l.form.SetHeight(v); },
     [](const Key::Saving &s) -> std::optional<int> { return s.form.Height(); }},
    {"UnDockWidth,", false, 0, [](const Key::Loading &l) { return l.form.Width(); },
     [](Key::Loading &l, int v) { l.form.UndockWidth = v; },
     [](const Key::Saving &s) -> std::optional<int> { return s.form.undockWidthOrFallback(); }},
    {"UnDockHeight", false, 0, [](const Key::Loading &l) { return l.form.Height(); },
     [](Key::Loading &l, int v) { l.form.UndockHeight = v; },
     [](const Key::Saving &s) -> std::optional<int> { return s.form.undockHeightOrFallback(); }},
    {"LRDockWidth,", false, 0, [](const Key::Loading &l) { return l.form.Width(); },
     [](Key::Loading &l, int v) { l.form.LRDockWidth = v; },
     [](const Key::Saving &s) -> std::optional<int> { return s.form.lrDockWidthOrFallback(); }},
    {"TBDockHeight", false, 0, [](const Key::Loading &l) { return l.form.Height(); },
     [](Key::Loading &l, int v) { l.form.TBDockHeight = v; },
     [](const Key::Saving &s) -> std::optional<int> { return s.form.tbDockHeightOrFallback(); }},
    // Written only once the remembered visibility has been applied: before that the window's
    // own state is not yet the one to keep.
    {"Visible", true, 0, nullptr,
     [](Key::Loading &l, int v) {
         if (l.slot >= 0 && l.slot < int(l.main.DockVisible.size()))
             l.main.DockVisible[size_t(l.slot)] = v != 0;
         if (l.menuItem)
             l.menuItem->setChecked(v != 0);
     },
     [](const Key::Saving &s) -> std::optional<int> {
         if (!s.main.DockVisibleApplied)
             return std::nullopt;
         return int(s.form.FormVisible());
     }},
    {"DockSite", false, 0, [](const Key::Loading &l) { return l.dockSite; },
     [](Key::Loading &l, int v) { l.dockSite = v; },
     [](const Key::Saving &s) -> std::optional<int> { return s.dockSite; }},
};

} // namespace

int TLayoutStore::LoadSection(TMain &main, const std::string &section, TDockForm *form, int slot,
                              QAction *menuItem, int dockSiteDefault)
{
    Key::Loading l{main, *form, slot, menuItem, dockSiteDefault};
    for (const Key &row : kLayoutKeys) {
        const int def = row.fallback ? row.fallback(l) : row.def;
        row.apply(l, row.isBool ? int(main.ReadIniBool(section, row.key, def != 0))
                                : main.ReadIniInt(section, row.key, def));
    }
    return l.dockSite;
}

void TLayoutStore::SaveSection(TMain &main, const std::string &section, TDockForm *form,
                               int dockSite)
{
    const Key::Saving s{main, *form, dockSite};
    for (const Key &row : kLayoutKeys) {
        const std::optional<int> v = row.value(s);
        if (!v)
            continue;
        if (row.isBool)
            main.WriteIniBool(section, row.key, *v != 0);
        else
            main.WriteIniInt(section, row.key, *v);
    }
}

void TLayoutStore::LoadDockFormLayout(const std::string &section, int slot, TDockForm *form,
                                      QAction *menuItem)
{
    const int tag = LoadSection(*main_, section, form, slot, menuItem, -1);
    if (TDockSite *site = siteOf(tag)) {
        const QScopedValueRollback<bool> restoring(restoring_, true);
        form->ManualDock(site);
        if (menuItem)
            menuItem->setChecked(true);
    } else {
        // Bounds from another screen (or a hand edit) must not leave the window out of reach.
        form->KeepReachable();
    }
}

void TLayoutStore::SaveDockFormLayout(const std::string &section, TDockForm *form)
{
    SaveSection(*main_, section, form, form->HostDockSite() ? form->HostDockSite()->Tag : -1);
}
