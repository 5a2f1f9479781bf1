#pragma once
// The window-layout store: each dockable tool window's position, sizes, visibility and dock site,
// kept in a settings section of the window's own name, restored when the window is created and
// saved when it is resized, docked or undocked, and at shut-down. The main window owns it and
// keeps LoadDockFormLayout and SaveDockFormLayout as forwards to it.
#include <string>

class QAction;
class TDockForm;
class TDockSite;
class TMain;

class TLayoutStore {
public:
    explicit TLayoutStore(TMain *main) : main_(main) {}

    // Restores the form's layout; slot is its place in the main window's remembered
    // visibility (DockVisible), menuItem its View menu item (checked when it will show).
    void LoadDockFormLayout(const std::string &section, int slot, TDockForm *form, QAction *menuItem);
    void SaveDockFormLayout(const std::string &section, TDockForm *form);
    // True while a window is docked into its saved site at creation: Lock Windows holds back
    // the user's docking, not this.
    bool Restoring() const { return restoring_; }

    // Every window-layout section, the browser's included, has the ten keys of one table, read
    // and written in its order. LoadSection reads them into form (the visibility into slot of
    // the main window's DockVisible and the check of menuItem) and returns the stored
    // "DockSite", dockSiteDefault when there is none: what it names is the window's own to
    // apply. SaveSection writes them, dockSite as the "DockSite" value.
    static int LoadSection(TMain &main, const std::string &section, TDockForm *form, int slot,
                           QAction *menuItem, int dockSiteDefault);
    static void SaveSection(TMain &main, const std::string &section, TDockForm *form,
                            int dockSite);

    // A row of that table (_LayoutStore.cpp).
    struct Key;

private:
    // The dock site a stored "DockSite" value names; null for a floating window.
    TDockSite *siteOf(int tag) const;

    TMain *main_;
    bool restoring_ = false;
};
