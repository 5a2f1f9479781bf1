// The log view: lines held and shown, selection and copy, the double-click modes, following the
// end, and the text a screen reader is given.
#include "MouseInput.h"
#include "Wait.h"

#include "platform/LogView.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// The place just after the boundary before character col of the line.
QPoint inLine(LogView &v, int line, int col)
{
    const QRect r = v.lineRect(line);
    const QString &text = v.line(line);
    const int x0 = v.fontMetrics().horizontalAdvance(text.left(col));
    return QPoint(r.left() + x0 + 1, r.center().y()); // at the boundary before col
}

} // namespace

TEST(LogView, SelectionCopyAndTheDoubleClickModes)
{
    LogView v;
    v.resize(400, 200);
    v.show();
    v.appendLines({"first line", "Game.vsc(12) : Error, bad_name here", ""});
    v.appendLine("last");
    EXPECT_EQ(v.lines(), (QStringList{"first line", "Game.vsc(12) : Error, bad_name here", "", "last"}));

    // A word under the double-click, the caret on its line.
    doubleClickAt(v.viewport(), inLine(v, 1, 24));
    EXPECT_EQ(v.selectedText(), "bad_name");
    EXPECT_EQ(v.caret().line, 1);
    // The whole line, its line end included, in line mode; copied lines end as set.
    v.setDoubleClickSelects(LogView::SelectLine);
    v.setLineSeparator("\r\n");
    doubleClickAt(v.viewport(), inLine(v, 0, 2));
    EXPECT_EQ(v.selectedText(), "first line\r\n");
    doubleClickAt(v.viewport(), inLine(v, 3, 1));
    EXPECT_EQ(v.selectedText(), "last");

    // A drag across lines, then Ctrl+C.
    drag(v.viewport(), v.viewport()->mapToGlobal(inLine(v, 0, 6)),
         v.viewport()->mapToGlobal(inLine(v, 1, 4)));
    QApplication::clipboard()->clear();
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(&v, &copy);
    EXPECT_EQ(QApplication::clipboard()->text(), "line\r\nGame");

    v.clear();
    EXPECT_EQ(v.lineCount(), 0);
    EXPECT_FALSE(v.hasSelection());
}

TEST(LogView, FollowsTheEndOnlyWhileItShowsTheEnd)
{
    LogView v;
    v.resize(300, 120);
    v.show();
    QStringList many;
    for (int i = 0; i < 1000; ++i)
        many << QString("line %1").arg(i);
    v.appendLines(many);
    ASSERT_TRUE(waitFor([&] { return v.verticalScrollBar()->maximum() > 0; }));
    EXPECT_TRUE(v.atEnd());
    EXPECT_GE(v.firstVisibleLine() + v.linesOnScreen(), 1000);

    // Scrolled up by the user: new lines leave the place alone.
    v.verticalScrollBar()->setValue(10);
    v.appendLines(many);
    ASSERT_TRUE(waitFor([&] { return v.verticalScrollBar()->maximum() > 1000; }));
    EXPECT_EQ(v.firstVisibleLine(), 10);
    // Back at the end: it follows.
    v.verticalScrollBar()->setValue(v.verticalScrollBar()->maximum());
    v.appendLine("newest");
    EXPECT_TRUE(waitFor([&] { return v.atEnd() && v.verticalScrollBar()->maximum() > 1000 + 999 - v.linesOnScreen(); }));
    EXPECT_GE(v.firstVisibleLine() + v.linesOnScreen(), v.lineCount());
}

// Lines streaming in repaint the view at the pace of its syncs, not at every pass of the event
// loop: a flood of compiler output would otherwise spend its time painting.
TEST(LogView, AStreamOfLinesRepaintsAtTheSyncPace)
{
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } count;
    LogView v;
    v.resize(300, 120);
    v.show();
    v.appendLine("first");
    ASSERT_TRUE(waitFor([&] { return v.lineCount() == 1 && v.firstVisibleLine() == 0; }));
    v.viewport()->installEventFilter(&count);
    QElapsedTimer t;
    t.start();
    int passes = 0;
    while (t.elapsed() < 400) {
        v.appendLine(QString("line %1").arg(passes));
        QCoreApplication::processEvents();
        ++passes;
    }
    ASSERT_GT(passes, 100);
    EXPECT_GT(count.paints, 0);
    EXPECT_LE(count.paints, 20); // a sync every 40 ms at the most
    EXPECT_TRUE(waitFor([&] { return v.atEnd() && v.firstVisibleLine() + v.linesOnScreen() >= v.lineCount(); }));
}

TEST(LogView, ScreenReadersGetTheText)
{
    LogView v;
    v.appendLines({"alpha", "beta", QString::fromUtf8("\xc3\xa9t\xc3\xa9")});
    v.setSelection(1, 1, 2, 2);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&v);
    ASSERT_NE(iface, nullptr);
    QAccessibleTextInterface *text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 5 + 1 + 4 + 1 + 3);
    EXPECT_EQ(text->text(0, text->characterCount()), QString::fromUtf8("alpha\nbeta\n\xc3\xa9t\xc3\xa9"));
    int start = -1, end = -1;
    EXPECT_EQ(text->textAtOffset(7, QAccessible::LineBoundary, &start, &end), "beta");
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 10);
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 13);
    EXPECT_EQ(text->cursorPosition(), 13);
    EXPECT_TRUE(iface->state().readOnly);
}
