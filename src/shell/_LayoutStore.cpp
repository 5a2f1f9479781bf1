#include "shell/_LayoutStore.h"

#include "platform/Docking.h"
#include "shell/_Browser.h"
#include "shell/_Main.h"

#include <QAction>
#include <QScopedValueRollback>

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

void TLayoutStore::LoadDockFormLayout(const std::string &section, int slot, TDockForm *form,
                                      QAction *menuItem)
{
    TMain &m = *main_;
    const int left = m.ReadIniInt(section, "Left", -1);
    const int top = m.ReadIniInt(section, "Top", -1);
    form->StoredLeft = left;
    form->StoredTop = top;
    if (left != -1)
        form->SetLeft(left);
    if (top != -1)
        form->SetTop(top);
    form->SetWidth(m.ReadIniInt(section, "Width", 375));
    form->SetHeight(m.ReadIniInt(section, "Height", 675));
    form->UndockWidth = m.ReadIniInt(section, "UnDockWidth,", form->Width());
    form->UndockHeight = m.ReadIniInt(section, "UnDockHeight", form->Height());
    form->LRDockWidth = m.ReadIniInt(section, "LRDockWidth,", form->Width());
    form->TBDockHeight = m.ReadIniInt(section, "TBDockHeight", form->Height());
    const bool visible = m.ReadIniBool(section, "Visible", false);
    if (slot >= 0 && slot < int(m.DockVisible.size()))
        m.DockVisible[size_t(slot)] = visible;
    if (menuItem)
        menuItem->setChecked(visible);
    if (TDockSite *site = siteOf(m.ReadIniInt(section, "DockSite", -1))) {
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
    TMain &m = *main_;
    m.WriteIniInt(section, "Left", form->LeftToSave());
    m.WriteIniInt(section, "Top", form->TopToSave());
    m.WriteIniInt(section, "Width", form->Width());
    m.WriteIniInt(section, "Height", form->Height());
    m.WriteIniInt(section, "UnDockWidth,", form->undockWidthOrFallback());
    m.WriteIniInt(section, "UnDockHeight", form->undockHeightOrFallback());
    m.WriteIniInt(section, "LRDockWidth,", form->lrDockWidthOrFallback());
    m.WriteIniInt(section, "TBDockHeight", form->tbDockHeightOrFallback());
    if (m.DockVisibleApplied)
        m.WriteIniBool(section, "Visible", form->FormVisible());
    m.WriteIniInt(section, "DockSite", form->HostDockSite() ? form->HostDockSite()->Tag : -1);
}
