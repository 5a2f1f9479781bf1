// The main window's dock sites, dock panels, View toggles and Lock Windows.
#include "shell/_Main.h"

#include "classtree/_ClassByPackage.h"
#include "classtree/_Hierarchy.h"
#include "classtree/_SystemPackages.h"
#include "compile/_Errors.h"
#include "compile/_GameLog.h"
#include "editor/_ObjectBrowser.h"
#include "editor/_SearchLog.h"
#include "platform/Docking.h"
#include "platform/ImageList.h"
#include "platform/UserMessages.h"
#include "shell/DockRules.h"
#include "shell/_Browser.h"
#include "shell/_LayoutStore.h"
#include "shell/_OutputLog.h"

#include <QAction>
#include <QLayout>

#include <algorithm>
#include <functional>

namespace {

// Gives the panel that holds one of the three main dock sites, compared by address. Any other site
// gives null, and the callers then leave the panel sizes alone.
TDragPanel *panelOf(TMain *m, TDockSite *site)
{
    if (site == m->LeftDock)
        return m->LeftDockPanel;
    if (site == m->RightDock)
        return m->RightDockPanel;
    if (site == m->OutputTabs)
        return m->BottomDockPanel;
    return nullptr;
}

// After start-up an empty panel goes back to its 1-pixel strip whenever it is resized, then the
// panel sizes are saved.
void panelResized(TMain *m, TDragPanel *panel)
{
    if (!panel)
        return;
    // While Starting is set an empty panel keeps its size, so a size set before its windows are
    // docked is not lost. The test against 1 also ends the recursion if setting the size reports
    // another resize.
    if (!m->Starting && !panel->HasDockedContent() && panel->PanelSize() != 1)
        panel->SetPanelSize(1);
    m->SaveMainSettings();
}

// Shared by the View commands of the tool windows. The rule chooses from whether the window is
// visible, active and docked, and the window and its menu mark are then changed together. A window
// that does not exist yet is ignored.
void toggleToolWindow(TMain *m, TDockForm *w, QAction *item, bool inspector)
{
    if (!w)
        return;
    switch (DockRules::viewToggle(w->FormVisible(), w->IsActiveForm(),
                                  w->HostDockSite() != nullptr, inspector)) {
    case DockRules::ViewAction::Show:
        w->ShowForm();
        if (item)
            item->setChecked(true);
        break;
    case DockRules::ViewAction::HideAndFloat:
        w->HideForm();
        if (item)
            item->setChecked(false);
        // Floated only after hiding, so the window leaves its site without appearing on the
        // screen.
        m->FloatDockForm(w);
        break;
    case DockRules::ViewAction::BringToFront:
        w->ShowForm();
        break;
    }
}

} // namespace

bool TMain::TabsDockOver(TDockSite *, TDockForm *form)
{
    // Lock Windows refuses drops by the user, but a layout being restored must still be able to
    // dock its windows. The form's Tag takes part in the decision in both cases.
    return form && DockRules::mainSiteAccepts(LockWindows() && !layouts_->Restoring(), form->Tag);
}

void TMain::TabsDockDrop(TDockSite *site, TDockForm *form)
{
    if (!site || !form)
        return;
    if (TDragPanel *panel = panelOf(this, site)) {
        const int n = site->DockClientCount();
        // The bottom panel grows in height and the side panels in width, so each rule gets the
        // dropped form's size in that direction.
        const int size = site == OutputTabs
                             ? DockRules::bottomPanelAfterDrop(n, panel->PanelSize(),
                                                               form->tbDockHeightOrFallback())
                             : DockRules::sidePanelAfterDrop(n, panel->PanelSize(),
                                                             form->lrDockWidthOrFallback());
        // The window's present size is the limit, so a wide form dropped on a side panel is cut
        // down to what fits.
        if (size != panel->PanelSize())
            FitPanelSize(panel, size, this->size());
    }
    if (site == OutputTabs)
        return;
    const QString caption = form->windowTitle();
    // Side tabs show the form's Hint in place of its title. The tab is found by its caption, so
    // every tab bearing that same title is renamed. Bottom tabs keep their titles.
    for (int i = 0; i < site->DockClientCount(); ++i)
        if (site->tabCaption(i) == caption)
            site->setTabCaption(i, form->Hint);
}

bool TMain::TabsUnDock(TDockSite *site, TDockForm *)
{
    // False refuses the undocking, so a locked layout keeps its windows where they are.
    if (LockWindows())
        return false;
    TDragPanel *panel = panelOf(this, site);
    // The floating browser docked into the panel keeps the panel open.
    if (panel && site->DockClientCount() == 1 && !panel->panelClient())
        panel->SetPanelSize(1);
    return true;
}

int TMain::LeftDockGetImageIndex(TDockSite *site, int tabIndex)
{
    // The lookup goes by the tab's current caption, which TabsDockDrop may have replaced by the
    // Hint, so a changed Hint can change the image found.
    return DockRules::tabImageForCaption(site ? site->tabCaption(tabIndex) : QString());
}

void TMain::LeftDockPanelResize()
{
    panelResized(this, LeftDockPanel);
}

void TMain::RightDockPanelResize()
{
    panelResized(this, RightDockPanel);
}

void TMain::BottomDockPanelResize()
{
    panelResized(this, BottomDockPanel);
}

void TMain::FloatDockForm(TDockForm *form)
{
    if (!form)
        return;
    TDockSite *site = form->HostDockSite();
    // Only a docked form whose site has a nonzero Tag is floated; a site with Tag 0 keeps its
    // form.
    if (!site || site->Tag == 0)
        return;
    // The position inside the site becomes a screen position; the window stays hidden.
    form->ManualFloat(QRect(form->Left(), form->Top(), form->Width(), form->Height()));
}

void TMain::FitPanelSize(TDragPanel *panel, int size, QSize window)
{
    // The wanted size is set first and then measured, because the minimum size depends on it. With
    // a panel of 200 in a window 600 high, a minimum height of 640 gives an excess of 40, and the
    // panel ends at 160.
    panel->SetPanelSize(size);
    // The minimum the window's layout asks for with the panel at that size, worked out without
    // laying anything out yet (that follows as usual).
    std::function<void(QLayout *)> forget = [&](QLayout *l) {
        // Layouts cache their size hints. The nested ones are cleared before the one holding them,
        // and the window's own layout last, or the minimum read below could still belong to the
        // old panel size.
        for (int i = 0; i < l->count(); ++i)
            if (QLayout *inner = l->itemAt(i)->layout())
                forget(inner);
        l->invalidate();
    };
    forget(centralWidget()->layout());
    centralWidget()->updateGeometry();
    layout()->invalidate();
    const QSize min = layout()->minimumSize();
    const int excess = panel->edge() == TDragPanel::SizeTop ? min.height() - window.height()
                                                            : min.width() - window.width();
    // The panel gives up the whole excess but never goes below 1, so a window too small for other
    // reasons can still end up short of its minimum.
    if (excess > 0)
        panel->SetPanelSize(std::max(1, panel->PanelSize() - excess));
}

void TMain::Lock1Click()
{
    // Flips the mark itself, as the connection in SetupDockSites has already taken back the menu's
    // toggle. LockWindows reads this mark, so there is no separate flag to keep in step.
    Lock1->setChecked(!Lock1->isChecked());
}

void TMain::Hierarchy1Click()
{
    toggleToolWindow(this, Hierarchy, Hierarchy1, false);
}

void TMain::ClassbyPackages1Click()
{
    toggleToolWindow(this, ClassByPackage, ClassbyPackages1, false);
}

void TMain::SystemPackages1Click()
{
    toggleToolWindow(this, SystemPackages, SystemPackages1, false);
}

void TMain::OutputLog1Click()
{
    toggleToolWindow(this, OutputLog, OutputLog1, false);
}

void TMain::ErrorsandWarnings1Click()
{
    toggleToolWindow(this, Errors, ErrorsandWarnings1, false);
}

void TMain::SearchResults1Click()
{
    toggleToolWindow(this, SearchLog, SearchResults1, false);
}

void TMain::GameLog1Click()
{
    toggleToolWindow(this, GameLog, GameLog1, false);
}

void TMain::ClassInspector1Click()
{
    toggleToolWindow(this, ObjectBrowser, ClassInspector1, true);
}

void TMain::FloatingBrowser1Click()
{
    if (!Browser)
        return;
    // A visible browser that is not active is brought forward instead of hidden. The mark is read
    // back from the window afterwards, so it matches what really happened.
    if (Browser->FormVisible() && Browser->IsActiveForm())
        Browser->HideForm();
    else
        Browser->ShowForm();
    FloatingBrowser1->setChecked(Browser->FormVisible());
}

bool TMain::LockWindows() const
{
    return Lock1 && Lock1->isChecked();
}

// Needs the sites, panels and menu items to exist already: whatever is null is skipped without a
// message and stays unwired.
void TMain::SetupDockSites()
{
    if (!ImageList1)
        ImageList1 = new TImageList;
    for (TDockSite *site : {LeftDock, RightDock, OutputTabs}) {
        if (!site)
            continue;
        site->onDockOver = [this](TDockSite *s, TDockForm *f) { return TabsDockOver(s, f); };
        site->onDockDrop = [this](TDockSite *s, TDockForm *f) {
            guarded([&] { TabsDockDrop(s, f); });
        };
        site->onUnDock = [this](TDockSite *s, TDockForm *f) { return TabsUnDock(s, f); };
    }
    for (TDockSite *site : {LeftDock, RightDock}) {
        if (!site)
            continue;
        site->setTabPosition(QTabWidget::North);
        site->Images = ImageList1;
        site->ShowImages = true;
        site->onGetImageIndex = [this](TDockSite *s, int i) { return LeftDockGetImageIndex(s, i); };
    }
    if (OutputTabs) {
        OutputTabs->setTabPosition(QTabWidget::South);
        OutputTabs->ShowImages = false;
    }
    for (TDragPanel *panel : {LeftDockPanel, RightDockPanel, BottomDockPanel})
        if (panel)
            panel->MinSize = 2;
    if (LeftDockPanel)
        LeftDockPanel->onResize = [this] { guarded([this] { LeftDockPanelResize(); }); };
    if (RightDockPanel)
        RightDockPanel->onResize = [this] { guarded([this] { RightDockPanelResize(); }); };
    if (BottomDockPanel)
        BottomDockPanel->onResize = [this] { guarded([this] { BottomDockPanelResize(); }); };

    // The View items carry check marks, but their handlers set the marks themselves: undo the
    // menu's own toggle before the handler runs, so a click and a call by program agree.
    struct Bound {
        QAction *item;
        void (TMain::*handler)();
    };
    const Bound view[] = {
        {FloatingBrowser1, &TMain::FloatingBrowser1Click},
        {Hierarchy1, &TMain::Hierarchy1Click},
        {ClassbyPackages1, &TMain::ClassbyPackages1Click},
        {SystemPackages1, &TMain::SystemPackages1Click},
        {OutputLog1, &TMain::OutputLog1Click},
        {ErrorsandWarnings1, &TMain::ErrorsandWarnings1Click},
        {SearchResults1, &TMain::SearchResults1Click},
        {GameLog1, &TMain::GameLog1Click},
        {ClassInspector1, &TMain::ClassInspector1Click},
        {Lock1, &TMain::Lock1Click},
    };
    for (const Bound &b : view) {
        if (!b.item)
            continue;
        // Drops earlier connections of this signal to the window, so that one click does not run a
        // handler twice.
        QObject::disconnect(b.item, &QAction::triggered, this, nullptr);
        // The item and handler are copied because the table is local and gone by the time a click
        // arrives.
        QAction *a = b.item;
        auto handler = b.handler;
        connect(a, &QAction::triggered, this, [this, a, handler](bool checked) {
            // Clicking an unmarked item makes Qt mark it and send true; this sets it back to
            // false, and the handler starts from the old state. setChecked does not emit
            // triggered, so the handler is not entered again.
            if (a->isCheckable())
                a->setChecked(!checked);
            guarded([&] { (this->*handler)(); });
        });
    }
}
