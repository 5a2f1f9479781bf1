// Every window stays where the user can reach it, resize it and read it: stored bounds that do
// not fit the screen, status panels sized from their window, long names in the class views.
#include "ShellFixture.h"

#include "classtree/_ClassByPackage.h"
#include "classtree/_Hierarchy.h"
#include "editor/_Editor.h"
#include "platform/Docking.h"
#include "platform/IniFile.h"
#include "platform/TextComponent.h"

#include <QApplication>
#include <QMdiArea>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

using WindowReach = ShellFixture;

QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The frame is no larger than the screen's free area and its title bar lies on it.
::testing::AssertionResult reachable(const QWidget *w)
{
    const QRect a = screenArea();
    const QRect f = w->frameGeometry();
    if (f.width() <= a.width() && f.height() <= a.height() && f.top() >= a.top() &&
        f.top() + 30 <= a.bottom() + 1 && f.left() + 100 <= a.right() + 1 && f.right() >= a.left() + 100)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "frame " << f.x() << "," << f.y() << " " << f.width() << "x" << f.height()
           << " on a screen of " << a.width() << "x" << a.height();
}

int iniInt(const QString &path, const char *section, const char *key)
{
    return IniFile(path).readInt(section, key, -12345);
}

TEST(ReachableFrame, MovesAndShrinksOnlyWhatIsOutOfReach)
{
    const QRect a = screenArea();
    const int W = a.width(), H = a.height();
    struct Case {
        QRect frame, expected;
    } cases[] = {
        {{20, 30, 400, 300}, {20, 30, 400, 300}},          // fits: kept
        {{W - 150, H - 200, 400, 300}, {W - 150, H - 200, 400, 300}}, // part off, title bar on
        {{-300, 10, 400, 300}, {-300, 10, 400, 300}},      // 100 px of title bar left to grab
        {{3000, 2000, 400, 300}, {W - 400, H - 300, 400, 300}}, // monitor gone: back on screen
        {{-5000, -5000, 400, 300}, {0, 0, 400, 300}},
        {{20, -40, 400, 300}, {20, 0, 400, 300}},          // title bar above the screen
        {{10, 10, 2 * W, 2 * H}, {0, 0, W, H}},            // larger than the screen
        {{-1674, -2239, 32767, 32767}, {0, 0, W, H}},
        {{100, 50, W + 10, 200}, {0, 50, W, 200}},
    };
    for (const Case &c : cases) {
        const QRect f = c.frame.translated(a.topLeft()), e = c.expected.translated(a.topLeft());
        EXPECT_EQ(ReachableFrame(f), e) << f.x() << "," << f.y() << " " << f.width() << "x"
                                        << f.height();
    }
}

TEST_F(WindowReach, StoredMainBoundsThatDoNotFitAreBroughtIntoReachAndSavedSo)
{
    const QRect a = screenArea();
    ASSERT_GE(a.width(), 700);
    ASSERT_GE(a.height(), 500);
    struct Case {
        const char *main;
        const char *tool; // an extra section
    } cases[] = {
        {"LeftDockWidth=100000\r\n", ""},
        {"RightDockWidth=100000\r\n", ""},
        {"BottomDockHeight=100000\r\n", ""},
        {"Width=2147483647\r\nHeight=2147483647\r\n", ""},
        {"Left=3000\r\nTop=2000\r\n", ""},
        {"Left=-5000\r\nTop=-5000\r\n", ""},
        // A tool window docked into the left panel with a panel width of its own.
        {"", "[Hierarchy]\r\nDockSite=1\r\nVisible=1\r\nLRDockWidth,=100000\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.main) + c.tool);
        writeIni(std::string("[Main]\r\nLeft=10\r\nTop=10\r\nWidth=600\r\nHeight=400\r\n") + c.main +
                 c.tool);
        start();
        runEventLoopOnce();
        EXPECT_TRUE(reachable(Main));
        for (TDragPanel *p : {Main->LeftDockPanel, Main->RightDockPanel})
            EXPECT_LT(p->width(), Main->width());
        EXPECT_LT(Main->BottomDockPanel->height(), Main->height());
        ASSERT_TRUE(closeMain());
        stop();
        EXPECT_LE(iniInt(iniPath(), "Main", "Width"), a.width());
        EXPECT_LE(iniInt(iniPath(), "Main", "Height"), a.height());
        EXPECT_LE(iniInt(iniPath(), "Main", "LeftDockWidth"), a.width());
        EXPECT_LE(iniInt(iniPath(), "Main", "RightDockWidth"), a.width());
        EXPECT_LE(iniInt(iniPath(), "Main", "BottomDockHeight"), a.height());
        const int left = iniInt(iniPath(), "Main", "Left");
        const int top = iniInt(iniPath(), "Main", "Top");
        EXPECT_TRUE(left + 100 <= a.right() + 1 && top >= a.top() && top + 30 <= a.bottom() + 1)
            << left << "," << top;
    }
}

TEST_F(WindowReach, StoredBoundsThatFitAreAppliedExactly)
{
    writeIni("[Main]\r\nLeft=20\r\nTop=30\r\nWidth=640\r\nHeight=420\r\nLeftDockWidth=150\r\n"
             "BottomDockHeight=90\r\n"
             "[Hierarchy]\r\nDockSite=1\r\nVisible=1\r\n"
             "[ClassByPackage]\r\nDockSite=-1\r\nVisible=1\r\nLeft=300\r\nTop=40\r\nWidth=250\r\n"
             "Height=300\r\n");
    start();
    runEventLoopOnce();
    EXPECT_EQ(Main->frameGeometry().topLeft(), QPoint(20, 30));
    EXPECT_EQ(Main->geometry().size(), QSize(640, 420));
    EXPECT_EQ(Main->LeftDockPanel->PanelSize(), 150);
    EXPECT_EQ(Main->BottomDockPanel->PanelSize(), 90);
    EXPECT_EQ(ClassByPackage->frameGeometry(), QRect(300, 40, 250, 300));
}

TEST_F(WindowReach, AnOversizedFloatingToolWindowIsShrunkOntoTheScreen)
{
    writeIni("[ClassByPackage]\r\nDockSite=-1\r\nVisible=1\r\nLeft=-4000\r\nTop=-3000\r\n"
             "Width=9000\r\nHeight=9000\r\n");
    start();
    runEventLoopOnce();
    ASSERT_TRUE(ClassByPackage->Floating());
    ClassByPackage->ShowForm();
    runEventLoopOnce();
    EXPECT_TRUE(reachable(ClassByPackage));
    ASSERT_TRUE(closeMain());
    stop();
    EXPECT_LE(iniInt(iniPath(), "ClassByPackage", "Width"), screenArea().width());
    EXPECT_GE(iniInt(iniPath(), "ClassByPackage", "Top"), screenArea().top());
}

// A window whose status panel is sized from its width takes the size the user drags it to.
TEST_F(WindowReach, StatusPanelsFollowTheirWindowAndNeverPushIt)
{
    writeIni("[Main]\r\nLeft=0\r\nTop=0\r\nWidth=780\r\nHeight=560\r\n"
             "[Hierarchy]\r\nDockSite=-1\r\nVisible=1\r\nLeft=10\r\nTop=10\r\nWidth=300\r\n"
             "Height=400\r\n");
    writeFile(game + "/Core/Classes/Foo.vsc", "class Foo extends Object;\n");
    start();
    runEventLoopOnce();
    TEditor *e = Main->OpenFile(game + "/Core/Classes/Foo.vsc");
    ASSERT_TRUE(e);
    e->showNormal();
    e->resize(600, 300);
    runEventLoopOnce();
    for (int w : {500, 400, 250}) {
        // Dragging the right edge inward; the status refresh runs as after a caret move.
        e->resize(w, 300);
        runEventLoopOnce();
        e->Source->setCursorPosition(0, 1);
        runEventLoopOnce();
        EXPECT_EQ(e->width(), w);
        EXPECT_LE(e->EditStatus->width(), w);
    }
    // Maximized and restored: back to its size, and while maximized inside the editor area.
    e->showMaximized();
    runEventLoopOnce();
    EXPECT_LE(e->width(), Main->MdiArea->viewport()->width());
    Main->resize(500, Main->height());
    runEventLoopOnce();
    e->Source->setCursorPosition(0, 2);
    runEventLoopOnce();
    EXPECT_LE(e->frameGeometry().right(), Main->MdiArea->viewport()->width() - 1);
    e->showNormal();
    runEventLoopOnce();
    EXPECT_EQ(e->width(), 250);

    // The hierarchy's first panel is half its bar; a long selected name must not widen it.
    ASSERT_TRUE(Hierarchy->Floating());
    Hierarchy->StatusPanel1->setText(QString(300, 'W'));
    for (int w : {280, 200, 120}) {
        Hierarchy->resize(w, Hierarchy->height());
        runEventLoopOnce();
        EXPECT_EQ(Hierarchy->width(), w);
    }
    e->CloseApproved();
}

// A class ten levels down in a narrow hierarchy can be scrolled into view and read whole.
TEST_F(WindowReach, DeepClassNamesScrollIntoViewSideways)
{
    writeClass("Core", "Actor", "class Actor extends Object;\r\n");
    std::string parent = "Actor";
    for (int i = 1; i <= 10; ++i) {
        // The last is wide enough to need scrolling also without its indent (by package).
        const std::string name = "FilterDepth" + std::to_string(i) +
                                 (i < 10 ? "WithALongName" : "WithANameWiderThanTheNarrowDock");
        writeClass("Core", QString::fromStdString(name),
                   "class " + name + " extends " + parent + ";\r\n");
        parent = name;
    }
    start();
    for (QTreeWidget *view : {Hierarchy->ClassView, ClassByPackage->ClassByPackage}) {
        SCOPED_TRACE(view->objectName().toStdString());
        QWidget *w = view->window();
        w->show();
        w->resize(260, 400);
        view->expandAll();
        runEventLoopOnce();
        auto found = view->findItems("FilterDepth10WithANameWiderThanTheNarrowDock",
                                     Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        QTreeWidgetItem *deep = found.first();
        view->setCurrentItem(deep);
        view->scrollToItem(deep);
        QScrollBar *bar = view->horizontalScrollBar();
        runEventLoopOnce();
        QRect r = view->visualItemRect(deep);
        EXPECT_GT(bar->maximum(), 0);
        EXPECT_GE(r.width(), view->fontMetrics().horizontalAdvance(deep->text(0)))
            << "the name is shown whole, not cut short";
        // Scrolled sideways, the name starts at the view's left edge.
        bar->setValue(bar->value() + r.left());
        runEventLoopOnce();
        r = view->visualItemRect(deep);
        EXPECT_EQ(r.left(), 0);
    }
}

} // namespace
