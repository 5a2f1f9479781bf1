// The main window's dock sites, panels, lock and View commands, and the floating browser, with
// the real windows under offscreen.
#include "ShellFixture.h"

#include "classtree/_ClassByPackage.h"
#include "classtree/_Hierarchy.h"
#include "compile/_Errors.h"
#include "compile/_GameLog.h"
#include "editor/_ObjectBrowser.h"
#include "platform/Docking.h"
#include "shell/_Browser.h"
#include "shell/_OutputLog.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabBar>

namespace {

using Dock = ShellFixture;

// The line must stand whole in its own section: the newline in front keeps "Width=300" from
// matching inside "DockWidth=300", and the carriage return behind keeps "Left=31" from matching
// "Left=310". The text must therefore have CR LF line ends.
bool hasLine(const std::string &ini, const std::string &section, const std::string &line)
{
    const size_t s = ini.find("[" + section + "]");
    if (s == std::string::npos)
        return false;
    // The last section has no header after it; the search then gives npos and the rest of the text
    // is taken.
    const size_t e = ini.find("\n[", s);
    return ini.substr(s, e == std::string::npos ? std::string::npos : e - s)
               .find("\n" + line + "\r") != std::string::npos;
}

TEST_F(Dock, DockingByProgramOpensAndCollapsesThePanels)
{
    start();
    ASSERT_TRUE(Hierarchy->ManualDock(Main->LeftDock));
    EXPECT_EQ(Main->LeftDockPanel->PanelSize(), 200) << "opened to its first window, at most 200";
    EXPECT_EQ(Main->LeftDock->tabCaption(0), "Object");
    EXPECT_EQ(Main->LeftDockGetImageIndex(Main->LeftDock, 0), 30);
    EXPECT_FALSE(Main->LeftDock->tabIcon(0).isNull());

    // Set apart from 200 on purpose: if the second window resized the panel, the size below would
    // be 90.
    OutputLog->LRDockWidth = 90;
    ASSERT_TRUE(OutputLog->ManualDock(Main->LeftDock));
    EXPECT_EQ(Main->LeftDockPanel->PanelSize(), 200) << "a second window changes no size";
    EXPECT_EQ(Main->LeftDock->tabCaption(1), "") << "no hint, no caption";
    EXPECT_EQ(Main->LeftDockGetImageIndex(Main->LeftDock, 1), 51);

    // A height below 200 shows that the panel takes its size from the window it receives and not
    // from a fixed value.
    Errors->TBDockHeight = 120;
    ASSERT_TRUE(Errors->ManualDock(Main->OutputTabs));
    EXPECT_EQ(Main->BottomDockPanel->PanelSize(), 120);
    EXPECT_EQ(Main->OutputTabs->tabCaption(0), "Errors & Warnings");
    EXPECT_TRUE(Main->OutputTabs->tabIcon(0).isNull());
    EXPECT_TRUE(hasLine(ini(), "Main", "LeftDockWidth=200")) << "a panel resize saves \"Main\"";
    EXPECT_TRUE(hasLine(ini(), "Main", "BottomDockHeight=120"));

    // Hierarchy is still in the left panel after this, so the size stays; the panel may collapse
    // only when Hierarchy leaves as well.
    ASSERT_TRUE(OutputLog->ManualFloat(QRect(10, 10, 300, 200)));
    EXPECT_EQ(Main->LeftDockPanel->PanelSize(), 200);
    ASSERT_TRUE(Hierarchy->ManualFloat(QRect(10, 10, 300, 200)));
    EXPECT_EQ(Main->LeftDockPanel->PanelSize(), 1) << "the last window out collapses the panel";
    ASSERT_TRUE(Errors->ManualFloat(QRect(10, 10, 300, 200)));
    EXPECT_EQ(Main->BottomDockPanel->PanelSize(), 1);

    // The floating browser is no window for the main window's sites.
    EXPECT_FALSE(Browser->ManualDock(Main->RightDock));
}

TEST_F(Dock, LockWindowsRefusesBothWaysButNotInTheBrowser)
{
    start();
    ASSERT_TRUE(Hierarchy->ManualDock(Main->LeftDock));
    Hierarchy->ShowForm();
    // This goes through the menu action, while the later calls go straight to the handler. If
    // action and handler each flipped the check, it would end where it began. The two direct calls
    // then switch the lock off and on again, so the rest of the test runs locked.
    Main->Lock1->trigger();
    ASSERT_TRUE(Main->Lock1->isChecked()) << "the menu flips the lock once";
    Main->Lock1Click();
    EXPECT_FALSE(Main->Lock1->isChecked());
    Main->Lock1Click();
    ASSERT_TRUE(Main->LockWindows());

    // One refusal for each direction: a floating window may not enter a site, and a docked one may
    // not leave it. The host is compared afterwards, because a false result alone would not show
    // that Hierarchy stayed in place.
    EXPECT_FALSE(GameLog->ManualDock(Main->RightDock));
    EXPECT_FALSE(Hierarchy->ManualFloat(QRect(0, 0, 100, 100)));
    EXPECT_EQ(Hierarchy->HostDockSite(), Main->LeftDock);

    // Hidden from the View menu it stays docked, and comes back in its tab.
    Main->Hierarchy1Click();
    EXPECT_FALSE(Hierarchy->FormVisible());
    EXPECT_FALSE(Main->Hierarchy1->isChecked());
    // Without the lock the same command also floats the window out. Here it keeps its host while
    // hidden, and so the panel keeps its 200 pixels instead of collapsing.
    EXPECT_EQ(Hierarchy->HostDockSite(), Main->LeftDock);
    EXPECT_EQ(Main->LeftDockPanel->PanelSize(), 200);
    Main->Hierarchy1Click();
    EXPECT_TRUE(Hierarchy->FormVisible());
    EXPECT_TRUE(Main->Hierarchy1->isChecked());
    EXPECT_TRUE(Main->LeftDock->isTabVisible(0));

    // The lock covers the main window's sites; the browser's tabs still take a window in and let
    // it go.
    EXPECT_TRUE(GameLog->ManualDock(Browser->BrowserTabs));
    EXPECT_TRUE(GameLog->ManualFloat(QRect(0, 0, 100, 100)));

    // A user's drag under the lock docks nothing.
    GameLog->setGeometry(300, 300, 200, 150);
    GameLog->ShowForm();
    QWidget *strip = GameLog->CaptionStrip();
    const QPoint target =
        Main->LeftDockPanel->mapToGlobal(QPoint(2, Main->LeftDockPanel->height() / 2));
    drag(strip, strip->mapToGlobal(QPoint(20, 5)), target);
    EXPECT_TRUE(GameLog->Floating());
}

TEST_F(Dock, AnEmptyPanelSnapsBackOnlyAfterStartUp)
{
    start();
    // Set by hand to bring back the start-up state, in which an empty panel keeps the 80 it is
    // given. The panel is put back to 1 after the flag is cleared, so that the drags below start
    // from an empty strip.
    Main->Starting = true;
    Main->RightDockPanel->SetPanelSize(80);
    EXPECT_EQ(Main->RightDockPanel->PanelSize(), 80) << "during start-up any size may stay";
    Main->Starting = false;
    Main->RightDockPanel->SetPanelSize(1);
    // The user drags the edge of each empty panel open: on screen too it goes back to its
    // 1-pixel strip, and stays there through a resize of the main window.
    struct Case {
        TDragPanel *panel;
        // Each pull goes towards the middle of the main window, which is the direction that widens
        // the panel: right for the left one, left for the right one, up for the bottom one.
        QPoint pull;
        const char *key;
    } cases[] = {
        {Main->LeftDockPanel, {40, 0}, "LeftDockWidth=1"},
        {Main->RightDockPanel, {-40, 0}, "RightDockWidth=1"},
        {Main->BottomDockPanel, {0, -40}, "BottomDockHeight=1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        QWidget *grip = c.panel->Grip();
        const QPoint at = grip->mapToGlobal(grip->rect().center());
        drag(grip, at, at + c.pull);
        // Ten pixels more on each pass, so every pass is a real resize. The new size may arrive
        // late, hence the wait, and one more turn of the event loop lets the layout settle before
        // anything is measured.
        const QSize bigger = Main->size() + QSize(10, 10);
        Main->resize(bigger);
        ASSERT_TRUE(waitFor([&] { return Main->size() == bigger; }));
        runEventLoopOnce();
        EXPECT_EQ(c.panel->PanelSize(), 1);
        // PanelSize is the panel's own figure; this is the extent on screen, which could differ
        // from it. The panel sized at its top edge is measured by height, the side panels by
        // width.
        EXPECT_EQ(c.panel->edge() == TDragPanel::SizeTop ? c.panel->height() : c.panel->width(), 1);
        EXPECT_TRUE(hasLine(ini(), "Main", c.key));
    }

    // With a window in it the user's drag sticks.
    ASSERT_TRUE(Hierarchy->ManualDock(Main->RightDock));
    QWidget *g2 = Main->RightDockPanel->Grip();
    // Docking Hierarchy opened the panel to 200. Its grip is on the left side, so pulling 30
    // pixels to the left makes it 230.
    const QPoint at2 = g2->mapToGlobal(g2->rect().center());
    drag(g2, at2, at2 - QPoint(30, 0));
    EXPECT_EQ(Main->RightDockPanel->PanelSize(), 230);
}

TEST_F(Dock, LockedWindowsComeBackDockedAndKeepTheirSites)
{
    // For these windows DockSite is 1 for the left site, 2 for the right and 3 for the output
    // tabs; 0 is the browser's tabs and -1 is floating. Restoring from the file has to dock them
    // although LockWindows is already true, while ManualDock is refused afterwards.
    writeIni("[Main]\r\nLockWindows=true\r\n"
             "[Hierarchy]\r\nVisible=true\r\nDockSite=1\r\n"
             "[ObjectBrowser]\r\nVisible=true\r\nDockSite=2\r\n"
             "[Errors]\r\nVisible=true\r\nDockSite=3\r\n");
    start();
    ASSERT_TRUE(Main->LockWindows());
    EXPECT_EQ(Hierarchy->HostDockSite(), Main->LeftDock);
    EXPECT_EQ(ObjectBrowser->HostDockSite(), Main->RightDock);
    EXPECT_EQ(Errors->HostDockSite(), Main->OutputTabs);
    // The lock still holds for the user.
    EXPECT_FALSE(GameLog->ManualDock(Main->OutputTabs));
    // Closing writes the layouts, so the file is read only after it. The lock must not turn the
    // saved sites into floating ones.
    ASSERT_TRUE(closeMain());
    EXPECT_TRUE(hasLine(ini(), "Hierarchy", "DockSite=1"));
    EXPECT_TRUE(hasLine(ini(), "Errors", "DockSite=3"));
}

TEST_F(Dock, AWindowNeverShownSavesThePositionItWasGiven)
{
    // Three cases: SearchLog has a size but no position, Errors has a position but is never shown,
    // and GameLog is shown and then moved.
    writeIni("[SearchLog]\r\nWidth=300\r\nHeight=200\r\n"
             "[Errors]\r\nLeft=310\r\nTop=220\r\n"
             "[GameLog]\r\nLeft=300\r\nTop=200\r\n");
    start();
    GameLog->ShowForm();
    // Differs from the 300 and 200 in the file, so the values saved must come from the screen and
    // not from the settings read at the start.
    GameLog->move(320, 210);
    ASSERT_TRUE(closeMain());
    // None given: none saved, and the next start lets the system place it when shown.
    EXPECT_TRUE(hasLine(ini(), "SearchLog", "Left=-1"));
    EXPECT_TRUE(hasLine(ini(), "SearchLog", "Top=-1"));
    EXPECT_TRUE(hasLine(ini(), "Errors", "Left=310"));
    EXPECT_TRUE(hasLine(ini(), "Errors", "Top=220"));
    // A window that was on screen saves where it is.
    EXPECT_TRUE(hasLine(ini(), "GameLog", "Left=320"));
    EXPECT_TRUE(hasLine(ini(), "GameLog", "Top=210"));
}

TEST_F(Dock, AWindowInADockedBrowserSavesTheBrowserSite)
{
    // The comma belongs to the key, as it does in "UnDockWidth,". The browser's own DockSite=1
    // puts it in the left panel, while Hierarchy's DockSite=0 puts it in the browser's tabs,
    // wherever the browser is.
    writeIni("[Browser]\r\nDockSite=1\r\nLRDockWidth,=150\r\nVisible=true\r\n"
             "[Hierarchy]\r\nDockSite=0\r\nVisible=true\r\n");
    start();
    ASSERT_EQ(Browser->HostPanel(), Main->LeftDockPanel);
    EXPECT_TRUE(Browser->FormVisible());
    EXPECT_EQ(Main->LeftDockPanel->PanelSize(), 150) << "the browser opens the empty panel";
    ASSERT_EQ(Hierarchy->HostDockSite(), Browser->BrowserTabs);
    EXPECT_EQ(Browser->BrowserTabs->tabCaption(0), "Object");
    EXPECT_EQ(Browser->BrowserTabsGetImageIndex(Browser->BrowserTabs, 0), 30);

    // A window saves its direct host: Hierarchy gets 0 for the browser although the browser itself
    // sits in the left panel and saves 1. Saving 1 for both would lose Hierarchy's place among the
    // browser's tabs.
    Main->SaveDockFormLayout("Hierarchy", Hierarchy);
    EXPECT_TRUE(hasLine(ini(), "Hierarchy", "DockSite=0"));
    Browser->SaveLayout();
    EXPECT_TRUE(hasLine(ini(), "Browser", "DockSite=1"));

    // The browser counts as the panel's content: a resize after start-up keeps it open.
    Main->LeftDockPanel->SetPanelSize(170);
    // If only the windows in LeftDock counted, the panel would be taken for empty and snap back to
    // 1.
    EXPECT_EQ(Main->LeftDockPanel->PanelSize(), 170);

    // Dragged out by its strip it floats at its undock size, and the emptied panel collapses.
    QApplication::processEvents();
    QWidget *strip = Browser->CaptionStrip();
    const QPoint from = strip->mapToGlobal(QPoint(20, 5));
    drag(strip, from, from + QPoint(300, 100));
    ASSERT_TRUE(Browser->Floating());
    // The file gave no undock width, so this is the default 375; the 170 pixels it had while
    // docked must not carry over.
    EXPECT_EQ(Browser->width(), 375);
    EXPECT_EQ(Main->LeftDockPanel->PanelSize(), 1);
    EXPECT_TRUE(hasLine(ini(), "Browser", "DockSite=0")) << "the end of the drag saves";
    // The browser takes its tabs along: Hierarchy keeps its host through the move.
    EXPECT_EQ(Hierarchy->HostDockSite(), Browser->BrowserTabs);
}

TEST_F(Dock, BrowserLayoutDefaultsAndValues)
{
    start();
    EXPECT_EQ(Browser->size(), QSize(375, 675));
    EXPECT_TRUE(Browser->Floating());
    EXPECT_FALSE(Browser->FormVisible());
    EXPECT_FALSE(Main->DockVisible[0]);
    EXPECT_EQ(Browser->BrowserTabs->tabPosition(), QTabWidget::South);
    Browser->SaveLayout();
    EXPECT_TRUE(hasLine(ini(), "Browser", "DockSite=0"));
    // The saved number equals Qt's own value for the tab position: 1 for South here, 2 for West
    // after the menu command below.
    EXPECT_TRUE(hasLine(ini(), "Browser", "TabPosition=1"));
    EXPECT_TRUE(hasLine(ini(), "Browser", "UnDockWidth,=375"));
    Browser->TabsonLeft1->trigger();
    Browser->SaveLayout();
    EXPECT_TRUE(hasLine(ini(), "Browser", "TabPosition=2"));
    const QStringList popup = {"Tabs on Top", "Tabs on Bottom", "Tabs on Left", "Tabs on Right"};
    QStringList captions;
    for (QAction *a : Browser->PopupMenu1->actions())
        captions << a->text();
    EXPECT_EQ(captions, popup);

    // The first two cases hold a value out of range for the browser: tab position 7 falls back to
    // the top, and site 3, which other windows use for the output tabs, leaves the browser
    // floating.
    const struct {
        std::string text;
        int place;  // 0 floating, 1 left, 2 right
        QTabWidget::TabPosition tabs;
    } cases[] = {
        {"DockSite=2\r\nTabPosition=7\r\n", 2, QTabWidget::North},
        {"DockSite=3\r\nTabPosition=3\r\n", 0, QTabWidget::East},
        {"DockSite=0\r\nTabPosition=2\r\n", 0, QTabWidget::West},
    };
    for (const auto &c : cases) {
        // The layout is read at the start, so each case ends the running session, replaces the
        // file and starts again.
        stop();
        writeIni("[Browser]\r\n" + c.text);
        start();
        SCOPED_TRACE(c.text);
        // A floating browser has no host panel, so place 0 expects a null pointer.
        TDragPanel *expected = c.place == 1   ? Main->LeftDockPanel
                               : c.place == 2 ? Main->RightDockPanel
                                              : nullptr;
        EXPECT_EQ(Browser->HostPanel(), expected);
        EXPECT_EQ(Browser->BrowserTabs->tabPosition(), c.tabs);
    }
}

TEST_F(Dock, ViewCommandsFollowTheirTable)
{
    start();
    // Hidden: shown and checked.
    Main->GameLog1Click();
    EXPECT_TRUE(GameLog->FormVisible());
    EXPECT_TRUE(Main->GameLog1->isChecked());
    // Visible, floating, not active: brought forward, check untouched.
    QWidget other;
    other.show();
    other.activateWindow();
    // Makes the other window active directly, so that the command below meets GameLog visible but
    // not active.
    QApplication::setActiveWindow(&other);
    // Put out of step with the visible window on purpose: if the command touched the check at all,
    // it would come back true.
    Main->GameLog1->setChecked(false);
    Main->GameLog1Click();
    EXPECT_TRUE(GameLog->FormVisible());
    EXPECT_FALSE(Main->GameLog1->isChecked());

    // Visible and docked: hidden and floated out, so it comes back floating.
    ASSERT_TRUE(Hierarchy->ManualDock(Main->LeftDock));
    Hierarchy->ShowForm();
    QApplication::setActiveWindow(&other);
    // Checked by hand first, so that finding it unchecked afterwards proves that the command
    // cleared it.
    Main->Hierarchy1->setChecked(true);
    Main->Hierarchy1->trigger();
    EXPECT_FALSE(Hierarchy->FormVisible());
    EXPECT_FALSE(Main->Hierarchy1->isChecked());
    // Hiding without the lock also undocks. Hierarchy was the panel's only window, so the panel
    // collapses to 1, and the next command shows the window floating instead of in its old tab.
    EXPECT_TRUE(Hierarchy->Floating());
    EXPECT_EQ(Main->LeftDockPanel->PanelSize(), 1);
    Main->Hierarchy1Click();
    EXPECT_TRUE(Hierarchy->Floating());
    EXPECT_TRUE(Hierarchy->FormVisible());

    // Hidden inside the browser it stays there.
    ASSERT_TRUE(ClassByPackage->ManualDock(Browser->BrowserTabs));
    ClassByPackage->ShowForm();
    Main->ClassbyPackages1Click();
    EXPECT_FALSE(ClassByPackage->FormVisible());
    // Unlike a site of the main window, the browser keeps the hidden window as its own, so it is
    // not floated out.
    EXPECT_EQ(ClassByPackage->HostDockSite(), Browser->BrowserTabs);

    // The inspector docked but inactive is only shown again.
    ASSERT_TRUE(ObjectBrowser->ManualDock(Main->RightDock));
    ObjectBrowser->ShowForm();
    QApplication::setActiveWindow(&other);
    // Hierarchy in this same state, docked with another window active, was hidden by its command;
    // the inspector has to stay visible and docked.
    Main->ClassInspector1Click();
    EXPECT_TRUE(ObjectBrowser->FormVisible());
    EXPECT_EQ(ObjectBrowser->HostDockSite(), Main->RightDock);
    EXPECT_EQ(Main->RightDock->tabCaption(0), "Inspector");
    // The same handler serves the right site too; the site to look in is passed as its argument.
    EXPECT_EQ(Main->LeftDockGetImageIndex(Main->RightDock, 0), 51);

    // The browser: shown when hidden, and the check follows its visibility.
    Main->FloatingBrowser1Click();
    EXPECT_TRUE(Browser->FormVisible());
    EXPECT_TRUE(Main->FloatingBrowser1->isChecked());
    // Closed from the window itself and not through the menu, so the check has to follow the
    // window's state and not just the command.
    Browser->close();
    EXPECT_FALSE(Main->FloatingBrowser1->isChecked());
}

TEST_F(Dock, AUserDragDocksAFloatingWindowAndSavesItsLayout)
{
    start();
    Main->move(100, 50);
    // The 200 by 150 given here is the floating size that must be saved on docking and restored
    // when the window is dragged out again.
    GameLog->setGeometry(450, 300, 200, 150);
    GameLog->ShowForm();
    QApplication::processEvents();
    QWidget *strip = GameLog->CaptionStrip();
    const QPoint target =
        Main->LeftDockPanel->mapToGlobal(QPoint(2, Main->LeftDockPanel->height() / 2));
    drag(strip, strip->mapToGlobal(QPoint(20, 5)), target);
    ASSERT_EQ(GameLog->HostDockSite(), Main->LeftDock);
    EXPECT_EQ(Main->LeftDockPanel->PanelSize(), 200);
    EXPECT_TRUE(hasLine(ini(), "GameLog", "DockSite=1")) << "the end of the drag saves";
    EXPECT_TRUE(hasLine(ini(), "GameLog", "UnDockWidth,=200"));

    // Dragged out of its tab it floats at its undock size.
    QTabBar *bar = Main->LeftDock->tabBar();
    const QPoint tab = bar->mapToGlobal(bar->tabRect(0).center());
    // The tab's rectangle is in the tab bar's coordinates and the drag works in global ones, hence
    // the mapping above. The distance takes the pointer well away from the left site, so the
    // window ends up floating.
    drag(bar, tab, tab + QPoint(400, 250));
    ASSERT_TRUE(GameLog->Floating());
    EXPECT_EQ(GameLog->size(), QSize(200, 150));
    EXPECT_EQ(Main->LeftDockPanel->PanelSize(), 1);
    EXPECT_TRUE(hasLine(ini(), "GameLog", "DockSite=-1"));
}

TEST_F(Dock, EveryWindowIsBackWhereItWasAfterARestart)
{
    start();
    // One window for each kind of host, with the browser itself left floating, so a mix-up of
    // saved site numbers would show after the restart.
    Hierarchy->ManualDock(Main->LeftDock);
    ObjectBrowser->ManualDock(Main->RightDock);
    Errors->ManualDock(Main->OutputTabs);
    GameLog->ManualDock(Browser->BrowserTabs);
    // The list needs its type spelled out: the pointers are of different classes, and a bare
    // braced list could not settle on one element type.
    for (TDockForm *f : std::initializer_list<TDockForm *>{Hierarchy, ObjectBrowser, Errors,
                                                          GameLog, Browser})
        f->ShowForm();
    // One pixel less, because setting the size it already has would cause no resize.
    ObjectBrowser->resize(ObjectBrowser->width(), ObjectBrowser->height() - 1); // saves it
    // Closing saves the layouts before the session is ended; the second start then has nothing but
    // the file to work from.
    ASSERT_TRUE(closeMain());
    stop();

    start();
    EXPECT_EQ(Hierarchy->HostDockSite(), Main->LeftDock);
    EXPECT_EQ(ObjectBrowser->HostDockSite(), Main->RightDock);
    EXPECT_EQ(Errors->HostDockSite(), Main->OutputTabs);
    EXPECT_EQ(GameLog->HostDockSite(), Browser->BrowserTabs);
    for (TDockForm *f : std::initializer_list<TDockForm *>{Hierarchy, ObjectBrowser, Errors,
                                                          GameLog, Browser})
        EXPECT_TRUE(f->FormVisible()) << f->windowTitle().toStdString();
    // The panels come back with the size their first window gave them in the first session.
    EXPECT_EQ(Main->LeftDockPanel->PanelSize(), 200);
    EXPECT_EQ(Main->RightDockPanel->PanelSize(), 200);
    EXPECT_EQ(Main->BottomDockPanel->PanelSize(), 200);
}

} // namespace
