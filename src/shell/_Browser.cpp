/*
 * Builds a tool window around one dock site and keeps its place, sizes and tab side in the
 * settings. Create restores them: TLayoutStore reads the shared keys, then a stored dock site that
 * names a side panel of the main window docks the browser there. SaveLayout goes the other way,
 * after docking and resizing. Main must exist before Create runs, and the resize handler saves
 * nothing while Main->Starting is set, so sizes passed through during start-up are not stored.
 */
#include "shell/_Browser.h"

#include "platform/UserMessages.h"
#include "shell/DockRules.h"
#include "shell/_LayoutStore.h"
#include "shell/_Main.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

TBrowser *Browser = nullptr;

namespace {

const char *const kSection = "Browser";

QTabWidget::TabPosition toTabPosition(DockRules::TabSide side)
{
    switch (side) {
    case DockRules::TabSide::Bottom:
        return QTabWidget::South;
    case DockRules::TabSide::Left:
        return QTabWidget::West;
    case DockRules::TabSide::Right:
        return QTabWidget::East;
    case DockRules::TabSide::Top:
    default:
        return QTabWidget::North;
    }
}

// The reverse of toTabPosition: a side handled in one must be handled in the other, or it is saved
// or restored as Top.
DockRules::TabSide fromTabPosition(QTabWidget::TabPosition pos)
{
    switch (pos) {
    case QTabWidget::South:
        return DockRules::TabSide::Bottom;
    case QTabWidget::West:
        return DockRules::TabSide::Left;
    case QTabWidget::East:
        return DockRules::TabSide::Right;
    case QTabWidget::North:
    default:
        return DockRules::TabSide::Top;
    }
}

} // namespace

TBrowser::TBrowser()
{
    Browser = this;
    setObjectName("Browser");
    setWindowTitle("Floating Browser...");
    Tag = 0;
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // A tool window docked here saves site number 0 as its "DockSite", and TLayoutStore::siteOf
    // turns 0 back into this site; the main window's sites use 1 to 3.
    BrowserTabs = new TDockSite(0, this);
    BrowserTabs->setObjectName("BrowserTabs");
    BrowserTabs->setTabPosition(QTabWidget::South);
    if (Main)
        BrowserTabs->Images = Main->ImageList1;
    BrowserTabs->onDockDrop = [this](TDockSite *s, TDockForm *f) {
        guarded([&] { BrowserTabsDockDrop(s, f); });
    };
    BrowserTabs->onGetImageIndex = [this](TDockSite *s, int i) {
        return BrowserTabsGetImageIndex(s, i);
    };

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    auto add = [this](const char *name, const QString &caption, void (TBrowser::*handler)()) {
        QAction *a = PopupMenu1->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, handler] { guarded([&] { (this->*handler)(); }); });
        return a;
    };
    TabsonTop1 = add("TabsonTop1", "Tabs on Top", &TBrowser::TabsonTop1Click);
    TabsonBottom1 = add("TabsonBottom1", "Tabs on Bottom", &TBrowser::TabsonBottom1Click);
    TabsonLeft1 = add("TabsonLeft1", "Tabs on Left", &TBrowser::TabsonLeft1Click);
    TabsonRight1 = add("TabsonRight1", "Tabs on Right", &TBrowser::TabsonRight1Click);
    BrowserTabs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(BrowserTabs, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(BrowserTabs->mapToGlobal(p)); });

    BrowserStatus = new QStatusBar(this);
    BrowserStatus->setObjectName("BrowserStatus");
    BrowserStatus->setSizeGripEnabled(false);
    BrowserStatusPanel0 = new TStatusPanel(BrowserStatus);
    BrowserStatusPanel0->setAlignment(Qt::AlignCenter);
    BrowserStatusPanel1 = new TStatusPanel(BrowserStatus);
    BrowserStatus->addWidget(BrowserStatusPanel0);
    BrowserStatus->addWidget(BrowserStatusPanel1, 1);
    // The first panel is half the bar's width, so the bar's own resizes are watched, not just the
    // window's.
    BrowserStatus->installEventFilter(this);
    onHostChanged = [this] { hostChanged(); };

    lay->addWidget(BrowserTabs, 1);
    lay->addWidget(BrowserStatus);
}

// On entry panel_ still names the previous host, so it is updated last. When the browser is
// dragged from the left panel to float, panel_ is that panel and HostPanel() is not, so the panel
// shrinks to 1 if nothing is left docked in it.
void TBrowser::hostChanged()
{
    // A side panel that the browser leaves empty collapses, as it does when its last tab goes.
    if (panel_ && panel_ != HostPanel() && !panel_->HasDockedContent() && Main && !Main->Starting)
        panel_->SetPanelSize(1);
    panel_ = HostPanel();
}

void TBrowser::Create()
{
    guarded([this] { FormCreate(); });
}

void TBrowser::FormCreate()
{
    LoadLayout();
}

// DockRules decodes the number LoadSection returns, not TLayoutStore::siteOf, because the browser
// docks into a whole side panel and not as a tab of a site. A missing entry counts as 0, and a
// value that names neither side leaves the window undocked.
void TBrowser::LoadLayout()
{
    // The browser's visibility is the first of the main window's remembered ones.
    const int dockSite = TLayoutStore::LoadSection(*Main, kSection, this, 0, nullptr, 0);

    TDragPanel *panel = nullptr;
    switch (DockRules::browserPlaceFromDockSite(dockSite)) {
    case DockRules::BrowserPlace::LeftPanel:
        panel = Main->LeftDockPanel;
        break;
    case DockRules::BrowserPlace::RightPanel:
        panel = Main->RightDockPanel;
        break;
    default:
        break;
    }
    if (panel && ManualDockPanel(panel)) {
        // The browser is the panel's content: a panel left collapsed would hide it beyond reach.
        const int size = DockRules::sidePanelAfterDrop(1, panel->PanelSize(),
                                                       lrDockWidthOrFallback());
        if (size != panel->PanelSize())
            panel->SetPanelSize(size);
    }
    BrowserTabs->setTabPosition(
        toTabPosition(DockRules::tabSideFromValue(Main->ReadIniInt(kSection, "TabPosition", 1))));
}

void TBrowser::SaveLayout()
{
    DockRules::BrowserPlace place = DockRules::BrowserPlace::Floating;
    if (!Floating()) {
        // HostPanel() is tested for null first, so a missing host cannot compare equal to a
        // missing panel.
        if (HostPanel() && HostPanel() == Main->LeftDockPanel)
            place = DockRules::BrowserPlace::LeftPanel;
        else if (HostPanel() && HostPanel() == Main->RightDockPanel)
            place = DockRules::BrowserPlace::RightPanel;
        else
            place = DockRules::BrowserPlace::Elsewhere;
    }
    TLayoutStore::SaveSection(*Main, kSection, this, DockRules::browserDockSiteValue(place));
    Main->WriteIniInt(kSection, "TabPosition",
                      DockRules::tabSideValue(fromTabPosition(BrowserTabs->tabPosition())));
}

// The panel width is set even during start-up, when the save is skipped. The division drops the
// remainder: a bar 301 wide gives the first panel 150.
void TBrowser::BrowserStatusResize()
{
    KeepFloatingSizes();
    if (Main && !Main->Starting)
        SaveLayout();
    BrowserStatusPanel0->setPanelWidth(BrowserStatus->width() / 2);
}

void TBrowser::FormResize()
{
    if (Main && BrowserStatus)
        guarded([this] { BrowserStatusResize(); });
}

bool TBrowser::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == BrowserStatus && e->type() == QEvent::Resize && Main)
        guarded([this] { BrowserStatusResize(); });
    // False lets the status bar handle the resize itself; true would swallow it.
    return false;
}

void TBrowser::FormEndDock()
{
    if (Main)
        guarded([this] { SaveLayout(); });
}

void TBrowser::FormClose()
{
    if (Main && Main->FloatingBrowser1)
        Main->FloatingBrowser1->setChecked(false);
}

void TBrowser::BrowserTabsDockDrop(TDockSite *site, TDockForm *form)
{
    const QString caption = form->windowTitle();
    // The tab is found by its text, so each tab whose caption equals the form's title takes the
    // form's Hint, not just the first.
    for (int i = 0; i < site->DockClientCount(); ++i)
        if (site->tabCaption(i) == caption)
            site->setTabCaption(i, form->Hint);
}

int TBrowser::BrowserTabsGetImageIndex(TDockSite *site, int tabIndex)
{
    return DockRules::tabImageForCaption(site->tabCaption(tabIndex));
}

// Moves the tabs at once but writes nothing; the new side reaches the settings with the next
// SaveLayout. The other three commands work the same way.
void TBrowser::TabsonTop1Click()
{
    BrowserTabs->setTabPosition(QTabWidget::North);
}

void TBrowser::TabsonBottom1Click()
{
    BrowserTabs->setTabPosition(QTabWidget::South);
}

void TBrowser::TabsonLeft1Click()
{
    BrowserTabs->setTabPosition(QTabWidget::West);
}

void TBrowser::TabsonRight1Click()
{
    BrowserTabs->setTabPosition(QTabWidget::East);
}
