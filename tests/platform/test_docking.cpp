// The docking frame on its own: docking and floating by program, the site rules, tab images,
// panels, the user's drags and the screen check. Runs under the offscreen platform.
#include "platform/Docking.h"
#include "platform/ImageList.h"
#include "MouseInput.h"
#include "Wait.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTabBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the hooks so a test can tell how a drag ended: endDocks rises after a drop, also one that
// only moved the window, and stays put after Escape, a refused undock or a drop onto the tab's own
// site.
class Form : public TDockForm {
public:
    explicit Form(const QString &caption) { setWindowTitle(caption); }
    int endDocks = 0;
    int resizes = 0;
    void FormEndDock() override { ++endDocks; }
    void FormResize() override { ++resizes; }
};

// A top-level window holding one site, placed at a known screen position.
struct Host {
    // Owns the site through Qt parenting. The tests declare their Host before their Form, so the
    // form is destroyed first; a form on the stack must not still be a child when its parent
    // deletes its children.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    TDockSite *site;
    // The default window covers x 400 to 699 and y 50 to 349, so forms placed at (20, 400) start
    // clear of it and a drag has to cross open screen to reach the site.
    explicit Host(int tag, QPoint at = QPoint(400, 50), QSize size = QSize(300, 300))
    {
        auto *lay = new QVBoxLayout(window.get());
        lay->setContentsMargins(0, 0, 0, 0);
        site = new TDockSite(tag, window.get());
        lay->addWidget(site);
        window->setGeometry(QRect(at, size));
        window->show();
        // Lets the layout and show events run first, as the tests map the site's rectangle to
        // screen positions right after this.
        QApplication::processEvents();
    }
};

// Computed from where the strip is now, so it has to be asked again after every move. The drag
// test also uses it to check that the grabbed spot ended under the cursor.
QPoint stripPoint(TDockForm *f)
{
    QWidget *s = f->CaptionStrip();
    return s->mapToGlobal(QPoint(20, s->height() / 2));
}

QPoint centreOf(QWidget *w)
{
    return w->mapToGlobal(w->rect().center());
}

TEST(DockForm, DockSizesFallBackInTheirChain)
{
    struct Case {
        // The first row holds the values set on the form, the second the results expected from the
        // fallback methods. In the last case the undock sizes are unset and give the bounds, 200
        // by 100, while the dock sizes 70 and 80 stand for themselves.
        int uw, uh, lr, tb;
        int euw, euh, elr, etb;
    } cases[] = {
        {0, 0, 0, 0, 200, 100, 200, 100},    // all unset: the bounds
        {-5, 0, 0, 0, 200, 100, 200, 100},   // negative counts as unset
        {300, 150, 0, 0, 300, 150, 300, 150}, // dock sizes fall back to the undock sizes
        {300, 150, 50, 60, 300, 150, 50, 60},
        {0, 0, 70, 80, 200, 100, 70, 80},
    };
    for (const Case &c : cases) {
        Form f("F");
        f.resize(200, 100);
        f.UndockWidth = c.uw;
        f.UndockHeight = c.uh;
        f.LRDockWidth = c.lr;
        f.TBDockHeight = c.tb;
        EXPECT_EQ(f.undockWidthOrFallback(), c.euw);
        EXPECT_EQ(f.undockHeightOrFallback(), c.euh);
        EXPECT_EQ(f.lrDockWidthOrFallback(), c.elr);
        EXPECT_EQ(f.tbDockHeightOrFallback(), c.etb);
    }
}

TEST(DockForm, DocksAndFloatsByProgram)
{
    Host host(1);
    // Starts at -1 so that a handler that never ran differs from one that ran and saw an empty
    // site.
    int countInDrop = -1;
    host.site->onDockDrop = [&](TDockSite *s, TDockForm *) { countInDrop = s->DockClientCount(); };
    Form f("Class Hierarchy");
    f.setGeometry(30, 40, 300, 200);
    f.show();

    ASSERT_TRUE(f.ManualDock(host.site));
    EXPECT_EQ(countInDrop, 1) << "the drop handler runs after the tab was added";
    EXPECT_EQ(f.HostDockSite(), host.site);
    EXPECT_FALSE(f.Floating());
    EXPECT_EQ(host.site->tabCaption(0), "Class Hierarchy");
    // Docking stores the floating size, here 300 by 200, before the site's layout can change the
    // form's own size.
    EXPECT_EQ(f.UndockWidth, 300);
    EXPECT_EQ(f.UndockHeight, 200);
    EXPECT_TRUE(f.FormVisible());
    // The strip is for dragging a floating window; in a site the tab does that, so the strip goes
    // and the top margin reserved for it drops to 0. Floating restores both.
    EXPECT_FALSE(f.CaptionStrip()->isVisibleTo(&f));
    EXPECT_EQ(f.contentsMargins().top(), 0);

    ASSERT_TRUE(f.ManualFloat(QRect(50, 60, 250, 150)));
    EXPECT_TRUE(f.Floating());
    EXPECT_EQ(host.site->DockClientCount(), 0);
    EXPECT_TRUE(f.isWindow());
    EXPECT_EQ(f.Left(), 50);
    EXPECT_EQ(f.Top(), 60);
    EXPECT_EQ(f.size(), QSize(250, 150));
    EXPECT_TRUE(f.FormVisible()) << "a visible window floats out visible";
    EXPECT_TRUE(f.CaptionStrip()->isVisibleTo(&f));
    EXPECT_EQ(f.contentsMargins().top(), TDockForm::captionStripHeight());

    // A hidden window docks with a hidden tab and floats out hidden.
    f.hide();
    ASSERT_TRUE(f.ManualDock(host.site));
    EXPECT_FALSE(f.FormVisible());
    EXPECT_FALSE(host.site->isTabVisible(0));
    // On a docked form this brings the hidden tab back and also makes it the current one, without
    // which the form would stay behind another page.
    f.ShowForm();
    EXPECT_TRUE(host.site->isTabVisible(0));
    EXPECT_EQ(host.site->currentIndex(), 0);
    EXPECT_TRUE(f.isVisible());
    f.HideForm();
    EXPECT_FALSE(f.FormVisible());
    EXPECT_FALSE(host.site->isTabVisible(0));
    ASSERT_TRUE(f.ManualFloat(QRect(10, 10, 100, 100)));
    EXPECT_FALSE(f.isVisible());
}

TEST(DockForm, SiteRulesRefuseBothWays)
{
    Host host(1);
    Host other(2, QPoint(0, 400));
    // The handlers capture these by reference, so changing a flag later changes the site's answer
    // without setting the handler again.
    bool accept = false, allow = false;
    int drops = 0;
    host.site->onDockOver = [&](TDockSite *, TDockForm *) { return accept; };
    host.site->onUnDock = [&](TDockSite *, TDockForm *) { return allow; };
    host.site->onDockDrop = [&](TDockSite *, TDockForm *) { ++drops; };
    Form f("F");
    f.setGeometry(10, 10, 200, 100);

    EXPECT_FALSE(f.ManualDock(host.site));
    EXPECT_TRUE(f.Floating());
    EXPECT_EQ(drops, 0);
    EXPECT_EQ(f.UndockWidth, 0) << "a refused dock changes nothing";

    accept = true;
    ASSERT_TRUE(f.ManualDock(host.site));
    EXPECT_FALSE(f.ManualFloat(QRect(0, 0, 50, 50)));
    EXPECT_EQ(f.HostDockSite(), host.site);
    // A move between sites asks the current site's onUnDock first. The other site has no
    // onDockOver handler, which counts as consent, so the refusal can only come from the site
    // being left.
    EXPECT_FALSE(f.ManualDock(other.site)) << "leaving is refused, so is moving elsewhere";
    EXPECT_EQ(f.HostDockSite(), host.site);
    allow = true;
    EXPECT_TRUE(f.ManualDock(other.site));
    EXPECT_EQ(host.site->DockClientCount(), 0);
}

TEST(DockForm, AWindowNeverDocksIntoASiteInsideItself)
{
    // The site is a child of the form, so docking there would make the form its own descendant.
    // The bound is set up before the call because walking such a parent loop might never end.
    Form outer("Browser");
    auto *lay = new QVBoxLayout(&outer);
    auto *own = new TDockSite(0, &outer);
    lay->addWidget(own);
    const ReturnsWithin bound(5000, "docking a window into its own site");
    EXPECT_FALSE(outer.ManualDock(own));
    EXPECT_TRUE(outer.Floating());
}

TEST(DockSite, CaptionsKeepTheirAmpersands)
{
    Host host(3);
    Form f("Errors & Warnings");
    ASSERT_TRUE(f.ManualDock(host.site));
    EXPECT_EQ(host.site->tabCaption(0), "Errors & Warnings");
    // QTabBar reads a single ampersand as a mnemonic mark, so the site doubles it in the tab text
    // and tabCaption gives the single one back.
    EXPECT_EQ(host.site->tabText(0), "Errors && Warnings") << "shown, not taken as an access key";
    host.site->setTabCaption(0, "A&B");
    EXPECT_EQ(host.site->tabCaption(0), "A&B");
}

TEST(DockSite, TabImagesComeFromTheCallback)
{
    // Declared before the host because the site keeps a pointer to the list, which must outlive
    // it.
    TImageList images;
    Host host(1);
    host.site->Images = &images;
    host.site->onGetImageIndex = [](TDockSite *s, int i) {
        return s->tabCaption(i) == "Object" ? 30 : -1;
    };
    Form a("A"), b("B");
    a.ManualDock(host.site);
    b.ManualDock(host.site);
    // Neither caption was "Object" when docked, so both tabs began without an image. Renaming
    // alone brings the icon, so setTabCaption asks the callback again; changing ShowImages below
    // is followed by refreshImages.
    host.site->setTabCaption(0, "Object");
    EXPECT_FALSE(host.site->tabIcon(0).isNull());
    EXPECT_TRUE(host.site->tabIcon(1).isNull());
    host.site->ShowImages = false;
    host.site->refreshImages();
    EXPECT_TRUE(host.site->tabIcon(0).isNull());
}

TEST(ImageList, HoldsFiftyTwoDrawnGlyphs)
{
    TImageList images;
    for (int i = 0; i < TImageList::Count; ++i) {
        QImage img = images.pixmap(i).toImage();
        ASSERT_EQ(img.size(), QSize(16, 16)) << i;
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                opaque += qAlpha(img.pixel(x, y)) > 0;
        EXPECT_GT(opaque, 10) << "glyph " << i << " is drawn";
    }
    // The tab glyphs differ from each other.
    EXPECT_NE(images.pixmap(28).toImage(), images.pixmap(29).toImage());
    EXPECT_NE(images.pixmap(30).toImage(), images.pixmap(51).toImage());
    // One past the last glyph and -1 both give a null icon; -1 is also what the callback above
    // returns for a tab without an image.
    EXPECT_TRUE(images.icon(52).isNull());
    EXPECT_TRUE(images.icon(-1).isNull());
}

TEST(DragPanel, TheGripResizesFromItsEdgeDownToTheMinimum)
{
    struct Case {
        TDragPanel::Edge edge;
        QPoint grow;  // a movement that widens the panel
    } cases[] = {
        {TDragPanel::SizeRight, QPoint(60, 0)},
        {TDragPanel::SizeLeft, QPoint(-60, 0)},
        {TDragPanel::SizeTop, QPoint(0, -60)},
    };
    for (const Case &c : cases) {
        QWidget parent;
        parent.setGeometry(100, 100, 600, 500);
        auto *panel = new TDragPanel(c.edge, &parent);
        int resizes = 0;
        panel->onResize = [&] { ++resizes; };
        panel->SetPanelSize(50);
        // Each panel sits where its grip has room to move: the left-grip panel at x 500, the
        // top-grip one at y 400, the right-grip one at x 0.
        panel->move(c.edge == TDragPanel::SizeLeft ? 500 : 0, c.edge == TDragPanel::SizeTop ? 400 : 0);
        if (c.edge == TDragPanel::SizeTop)
            panel->resize(600, 50);
        else
            panel->resize(50, 500);
        parent.show();
        QApplication::processEvents();
        QWidget *grip = panel->Grip();
        const QPoint at = grip->mapToGlobal(grip->rect().center());
        // Setting up and showing the panel may already have called onResize, so only calls made
        // during the drag are counted.
        resizes = 0;
        drag(grip, at, at + c.grow);
        // The panel starts at 50 and the grip moves 60 outwards, giving 110. For SizeTop the panel
        // size is the height.
        EXPECT_EQ(panel->PanelSize(), 110) << c.edge;
        EXPECT_GT(resizes, 0);
        // The grip moved with its edge, so its position is read again. Dragging back 300 from a
        // size of 110 would pass zero, and the size stops at 2.
        const QPoint now = grip->mapToGlobal(grip->rect().center());
        drag(grip, now, now - c.grow * 5);
        EXPECT_EQ(panel->PanelSize(), 2) << "the user cannot drag below 2 pixels";
        // A size set by program has a lower floor than a drag: 0 becomes 1, not 2.
        panel->SetPanelSize(0);
        EXPECT_EQ(panel->PanelSize(), 1) << "collapsed is one pixel";
    }
}

TEST(DragPanel, APanelClientIsContentAndTakesAnEmptySitesPlace)
{
    QWidget parent;
    parent.setGeometry(0, 0, 600, 400);
    auto *panel = new TDragPanel(TDragPanel::SizeRight, &parent);
    auto *site = new TDockSite(1, panel);
    panel->setContent(site);
    parent.show();
    EXPECT_EQ(panel->Site(), site);
    // An empty site does not count as docked content, though it is the panel's content widget.
    EXPECT_FALSE(panel->HasDockedContent());

    Form browser("Floating Browser...");
    browser.resize(200, 300);
    ASSERT_TRUE(browser.ManualDockPanel(panel));
    EXPECT_EQ(browser.HostPanel(), panel);
    EXPECT_FALSE(browser.Floating());
    EXPECT_TRUE(panel->HasDockedContent());
    EXPECT_FALSE(site->isVisibleTo(panel));
    EXPECT_FALSE(browser.FormVisible()) << "a hidden window stays hidden in the panel";
    browser.ShowForm();
    EXPECT_TRUE(browser.FormVisible());
    EXPECT_TRUE(browser.CaptionStrip()->isVisibleTo(&browser)) << "it can still be dragged out";

    Form tool("Tool");
    tool.ManualDock(site);
    // The tool itself was never shown; having a docked client is enough to bring the site back,
    // next to the browser.
    EXPECT_TRUE(site->isVisibleTo(panel));
    ASSERT_TRUE(browser.ManualFloat(QRect(10, 10, 200, 300)));
    EXPECT_EQ(panel->panelClient(), nullptr);
    EXPECT_TRUE(browser.isWindow());
}

TEST(UserDrag, DraggingTheStripOntoASiteDocksAndEndsTheDock)
{
    Host host(1);
    bool accept = true;
    host.site->onDockOver = [&](TDockSite *, TDockForm *) { return accept; };
    Form f("Tool");
    f.setGeometry(20, 400, 200, 150);
    f.show();
    QApplication::processEvents();

    EXPECT_EQ(TDockManager::instance().siteAt(centreOf(host.site), &f), host.site);

    // Refused: the window only moves, and the move ends the drag.
    accept = false;
    const QPoint from = stripPoint(&f);
    drag(f.CaptionStrip(), from, centreOf(host.site));
    EXPECT_TRUE(f.Floating());
    // FormEndDock runs even though the site refused, since the drop still ended a move.
    EXPECT_EQ(f.endDocks, 1);
    EXPECT_EQ(stripPoint(&f), centreOf(host.site)) << "the strip followed the cursor";

    accept = true;
    // The refused drag left the window lying over the site, so it is put back before the second
    // drag.
    f.move(20, 400);
    drag(f.CaptionStrip(), stripPoint(&f), centreOf(host.site));
    EXPECT_EQ(f.HostDockSite(), host.site);
    EXPECT_EQ(f.endDocks, 2);
    EXPECT_TRUE(f.FormVisible());
    EXPECT_EQ(f.UndockWidth, 200);
    EXPECT_FALSE(TDockManager::instance().dragging());
}

TEST(UserDrag, EscapeCallsTheDragOffAndPutsTheWindowBack)
{
    Host host(1);
    Form f("Tool");
    f.setGeometry(20, 400, 200, 150);
    f.show();
    QApplication::processEvents();
    const QPoint before = f.pos();
    QWidget *strip = f.CaptionStrip();
    const QPoint from = stripPoint(&f);
    // The events are sent one by one because Escape has to arrive while the button is still down.
    sendMouse(strip, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(strip, QEvent::MouseMove, (from + centreOf(host.site)) / 2, Qt::LeftButton);
    sendMouse(strip, QEvent::MouseMove, centreOf(host.site), Qt::LeftButton);
    ASSERT_TRUE(TDockManager::instance().dragging());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(strip, &esc);
    EXPECT_FALSE(TDockManager::instance().dragging());
    EXPECT_EQ(f.pos(), before);
    // This release is over a site that would accept the form, so a drag still alive would dock it
    // here.
    sendMouse(strip, QEvent::MouseButtonRelease, centreOf(host.site), Qt::NoButton);
    EXPECT_TRUE(f.Floating()) << "the release after Escape docks nothing";
    EXPECT_EQ(f.endDocks, 0);
}

TEST(UserDrag, DraggingATabOutFloatsAtTheUndockSize)
{
    Host host(1);
    bool allow = false;
    host.site->onUnDock = [&](TDockSite *, TDockForm *) { return allow; };
    Form f("Tool");
    f.resize(220, 170);
    f.show();
    ASSERT_TRUE(f.ManualDock(host.site));
    QApplication::processEvents();
    QTabBar *bar = host.site->tabBar();
    const QPoint tab = bar->mapToGlobal(bar->tabRect(0).center());
    // Outside the host's window, so the drop cannot land on the site.
    const QPoint away(100, 450);

    drag(bar, tab, away);
    EXPECT_EQ(f.HostDockSite(), host.site) << "a refused undock leaves the tab where it is";
    EXPECT_EQ(f.endDocks, 0);

    allow = true;
    drag(bar, tab, away);
    ASSERT_TRUE(f.Floating());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.size(), QSize(220, 170));
    EXPECT_TRUE(f.frameGeometry().contains(away));
    EXPECT_EQ(f.endDocks, 1);

    // Dropping a tab back onto its own site does nothing.
    ASSERT_TRUE(f.ManualDock(host.site));
    QApplication::processEvents();
    const QPoint t2 = bar->mapToGlobal(bar->tabRect(0).center());
    drag(bar, t2, centreOf(host.site));
    EXPECT_EQ(f.HostDockSite(), host.site);
    // Still 1 from the drag out: neither ManualDock nor a drop on the tab's own site calls
    // FormEndDock.
    EXPECT_EQ(f.endDocks, 1);
}

TEST(DockForm, AWindowOffEveryScreenIsMovedOntoTheNearestOne)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    Form f("F");
    // Only the x position is off the screen, so the y position must come through unchanged.
    f.setGeometry(screen.right() + 3000, screen.top() + 20, 200, 100);
    f.EnsureOnScreen();
    EXPECT_TRUE(screen.intersects(f.frameGeometry()));
    EXPECT_EQ(f.size(), QSize(200, 100));
    EXPECT_EQ(f.frameGeometry().top(), screen.top() + 20) << "only the off-screen axis moves";

    // Here both axes are off, and show alone has to bring the window back, with no call to
    // EnsureOnScreen.
    f.move(-5000, -5000);
    f.show();
    EXPECT_TRUE(screen.intersects(f.frameGeometry())) << "checked when shown";

    // A window already on the screen must stay exactly where it is.
    f.move(screen.left() + 10, screen.top() + 10);
    f.EnsureOnScreen();
    EXPECT_EQ(f.frameGeometry().topLeft(), QPoint(screen.left() + 10, screen.top() + 10));
}

} // namespace
