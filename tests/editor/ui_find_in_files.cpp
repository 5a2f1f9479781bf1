// Find in files and the Find Results window against the real start-up, under offscreen, with
// scripted messages.
#include "ShellFixture.h"

#include "classtree/_Hierarchy.h"
#include "editor/_Editor.h"
#include "editor/_FindInFiles.h"
#include "editor/_SearchLog.h"
#include "platform/AnsiText.h"
#include "platform/DirectoryEdit.h"
#include "platform/LogView.h"
#include "platform/TextComponent.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kRule(45, '=');

// Lines compared as one text, so a failure prints readably.
std::string joined(const QStringList &lines)
{
    return lines.join('\n').toStdString();
}

// The closing block is exactly four lines, which is why later tests cut it off with size() - 4.
// The first number counts matches, not listed lines; the second counts the files searched,
// including those without a hit.
QStringList summary(int matches, int files)
{
    return {"", kRule, QString("Search Results:  %1 Matches in %2 files").arg(matches).arg(files),
            ""};
}

class FindInFilesUi : public ShellFixture {
protected:
    // The ini and the class files must be on disk before start() loads them. They form a small
    // tree: Object, below it Actor, and below that Pawn and Brush. Messages from start-up are
    // cleared so that a test sees only its own.
    void SetUp() override
    {
        ShellFixture::SetUp();
        writeFile(system + "/Brakmoor.ini",
                  "[Editor.EditorEngine]\r\nEditPackages=Core\r\nEditPackages=Engine\r\n");
        writeClass("Core", "Object", "class Object\r\n\tnative;\r\n");
        writeClass("Engine", "Actor",
                   "class Actor extends Object\r\n\tnative; // Native, native\r\n");
        writeClass("Engine", "Pawn", "class Pawn extends Actor;\r\nvar int Health;\r\n");
        writeClass("Engine", "Brush", "class Brush extends Actor;\r\n");
        start();
        msgs->clear();
        FindInFiles->show();
    }
    // Editors go first and without a prompt, since a test may leave one modified. The null check
    // covers a start-up that never created the dialog.
    void TearDown() override
    {
        closeEditorsUnasked();
        if (FindInFiles)
            FindInFiles->hide();
        ShellFixture::TearDown();
    }
    // click() runs the search before it returns, so the log can be read right after this call. It
    // works on a hidden dialog too, which some tests rely on for a second search.
    void go(const QString &text)
    {
        FindInFiles->FindText->setEditText(text);
        FindInFiles->Button1->click();
    }
    static QStringList results() { return SearchLog->Lines(); }
    // The line counts from 0 at the top of the log. The window is shown and scrolled first,
    // because the rectangle is only a usable click target once the line lies inside the viewport.
    static void doubleClickLine(int line)
    {
        LogView *out = SearchLog->SearchOutput;
        SearchLog->show();
        out->scrollToLine(line);
        const QRect r = out->lineRect(line);
        doubleClickAt(out->viewport(), QPoint(r.left() + 10, r.center().y()));
    }
};

TEST_F(FindInFilesUi, StartsWithTheHierarchyScopeAndKeepsExactlyOneChosen)
{
    TFindInFiles *d = FindInFiles;
    EXPECT_EQ(d->windowTitle(), "Find in files...");
    // Checked before any click, so this fixes the starting state: the class scope is chosen and
    // only its own controls are enabled.
    EXPECT_TRUE(d->SearchClass->isChecked());
    EXPECT_EQ(d->LocationIndex(), 1);
    EXPECT_EQ(d->GameInclude->text(), "*.vsc; *.cpp; *.h");
    EXPECT_TRUE(d->Recurse->isChecked());
    EXPECT_TRUE(d->Location->isEnabled());
    EXPECT_FALSE(d->GameInclude->isEnabled());
    EXPECT_FALSE(d->SearchPath->isEnabled());

    d->SearchAnywhere->click();
    EXPECT_TRUE(d->SearchAnywhere->isChecked());
    EXPECT_FALSE(d->SearchClass->isChecked());
    EXPECT_FALSE(d->Location->isEnabled());
    // The casts give the braced list a single element type.
    for (QWidget *w : {(QWidget *)d->SearchPath, (QWidget *)d->SearchInclude, (QWidget *)d->Recurse,
                       (QWidget *)d->Label3, (QWidget *)d->Label4})
        EXPECT_TRUE(w->isEnabled());
    // Clicking the chosen box again does not leave the dialog without a scope.
    d->SearchAnywhere->click();
    EXPECT_TRUE(d->SearchAnywhere->isChecked());
    d->SearchGame->click();
    EXPECT_TRUE(d->SearchGame->isChecked() && !d->SearchAnywhere->isChecked());
    EXPECT_TRUE(d->GameInclude->isEnabled() && d->Label2->isEnabled());
    EXPECT_FALSE(d->SearchPath->isEnabled());
}

// However a scope box is toggled, by mouse, keyboard or an accessibility action, exactly one
// stays chosen: the one toggled, also when it was the chosen one already.
TEST_F(FindInFilesUi, EveryWayOfTogglingAScopeBoxKeepsExactlyOneChosen)
{
    TFindInFiles *d = FindInFiles;
    d->show();
    // The order matters to the checks below: index 0 goes with Location and index 2 with
    // SearchPath.
    QCheckBox *boxes[3] = {d->SearchClass, d->SearchGame, d->SearchAnywhere};
    const std::pair<const char *, std::function<void(QCheckBox *)>> ways[] = {
        {"mouse",
         [](QCheckBox *b) {
             const QPoint c = b->mapToGlobal(QPoint(8, b->height() / 2));
             sendMouse(b, QEvent::MouseButtonPress, c, Qt::LeftButton);
             sendMouse(b, QEvent::MouseButtonRelease, c, Qt::NoButton);
         }},
        {"space",
         [](QCheckBox *b) {
             // A button toggles when Space is released, so the press alone would change nothing.
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
             QApplication::sendEvent(b, &press);
             QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
             QApplication::sendEvent(b, &release);
         }},
        {"accessible toggle",
         [](QCheckBox *b) {
             // Goes through the accessibility interface, so no mouse or key event reaches the box
             // and handling tied to those events would not notice the change.
             QAccessible::queryAccessibleInterface(b)->actionInterface()->doAction(
                 QAccessibleActionInterface::toggleAction());
         }},
    };
    for (const auto &[way, toggle] : ways)
        for (int from = 0; from < 3; ++from)
            for (int to = 0; to < 3; ++to) {
                // Each start state is set with a plain click and confirmed, so a failure further
                // down belongs to the toggle under test. The loops also cover from == to, where a
                // plain check box would end up unchecked.
                boxes[from]->click();
                ASSERT_TRUE(boxes[from]->isChecked());
                toggle(boxes[to]);
                // Lets any work the toggle has queued run before the boxes are read.
                runEventLoopOnce();
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(boxes[i]->isChecked(), i == to)
                        << way << " from " << from << " to " << to << ": box " << i;
                EXPECT_EQ(d->Location->isEnabled(), to == 0);
                EXPECT_EQ(d->SearchPath->isEnabled(), to == 2);
            }
    d->hide();
}

TEST_F(FindInFilesUi, ActorBranchListsHitLinesOnceAndCountsEveryMatch)
{
    go("native");
    const QString a = classPath("Engine", "Actor");
    EXPECT_EQ(joined(results()),
              joined(QStringList({a + "(2): native; // Native, native"}) + summary(3, 3)));
    EXPECT_FALSE(FindInFiles->isVisible());
    EXPECT_TRUE(msgs->shown.empty());
    EXPECT_FALSE(FindInFiles->Searcher);
}

TEST_F(FindInFilesUi, AllObjectsNamesTheFirstClassThenSearchesTheWholeTree)
{
    // Location 0 starts at the top of the tree, so Object is included and named in a message. Each
    // of the four files has "class " once, hence 4 matches in 4 files.
    FindInFiles->SetLocationIndex(0);
    go("class ");
    EXPECT_EQ(msgs->texts("message"), QStringList{"Object"});
    EXPECT_EQ(joined(results()),
              joined((QStringList{classPath("Core", "Object") + "(1): class Object",
                                  classPath("Engine", "Actor") + "(1): class Actor extends Object",
                                  classPath("Engine", "Brush") + "(1): class Brush extends Actor;",
                                  classPath("Engine", "Pawn") + "(1): class Pawn extends Actor;"}) +
                     summary(4, 4)));
}

TEST_F(FindInFilesUi, CurrentBranchNeedsASelection)
{
    FindInFiles->SetLocationIndex(2);
    // Both calls are needed to leave the tree with neither a current item nor a selected one.
    Hierarchy->ClassView->setCurrentItem(nullptr);
    Hierarchy->ClassView->clearSelection();
    go("class");
    EXPECT_EQ(msgs->texts("message"), QStringList{"You must select an branch in hierarchy!"});
    // The refused search still writes a summary with zeros and closes the dialog, unlike a missing
    // folder, which keeps it open.
    EXPECT_EQ(joined(results()), joined(summary(0, 0)));
    EXPECT_FALSE(FindInFiles->isVisible());

    // The selected branch as the view shows it.
    FindInFiles->show();
    msgs->clear();
    // Without MatchRecursive only top-level items are compared, and Pawn sits two levels down.
    auto found = Hierarchy->ClassView->findItems("Pawn", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    Hierarchy->ClassView->setCurrentItem(found.first());
    // Pawn has no children, so its branch is one file. The earlier zero summary is gone from the
    // expected text: a new search replaces the log.
    go("health");
    EXPECT_EQ(
        joined(results()),
        joined(QStringList{classPath("Engine", "Pawn") + "(2): var int Health;"} + summary(1, 1)));
}

TEST_F(FindInFilesUi, CurrentBranchWalksTheViewsSubtreeInItsOrder)
{
    FindInFiles->SetLocationIndex(2);
    auto found = Hierarchy->ClassView->findItems("Actor", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    Hierarchy->ClassView->setCurrentItem(found.first());
    // The chosen class comes first, then its children, with Brush ahead of Pawn although Pawn was
    // written first. Object, the parent, is left out.
    go("class ");
    EXPECT_EQ(joined(results()),
              joined((QStringList{classPath("Engine", "Actor") + "(1): class Actor extends Object",
                                  classPath("Engine", "Brush") + "(1): class Brush extends Actor;",
                                  classPath("Engine", "Pawn") + "(1): class Pawn extends Actor;"}) +
                     summary(3, 3)));
}

TEST_F(FindInFilesUi, AnOpenEditorIsSearchedWithItsUnsavedText)
{
    TEditor *e = Main->OpenFile(classPath("Engine", "Brush"));
    ASSERT_NE(e, nullptr);
    e->Source->setCursorPosition(0, e->Source->text(0).size());
    e->Source->insert("\r\nvar float Health; // health");
    ASSERT_TRUE(e->Source->isModified());
    // Brush has two matches on one line and Pawn has one, making 3. Actor is searched without a
    // hit and brings the files to 3.
    go("HEALTH");
    EXPECT_EQ(joined(results()),
              joined((QStringList{classPath("Engine", "Brush") + "(2): var float Health; // health",
                                  classPath("Engine", "Pawn") + "(2): var int Health;"}) +
                     summary(3, 3)));
}

TEST_F(FindInFilesUi, AnyFolderWalkReportsFailuresAndKeepsGoing)
{
    // The parentheses in the folder name resemble the "(line)" part of a result, so the jump must
    // not take the first bracket as the line number.
    const QString root = tmp.path() + "/Brakmoor (copy)";
    writeFile(root + "/a.vsc", "one\nNeedle\nneedle\n"); // LF ends, as many games ship
    writeFile(root + "/b.txt", "needle");
    writeFile(root + "/Sub/c.h", "x\r\nneedle\r\n");
    // The link's target does not exist, so the walk finds the name but cannot open the file.
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(root + "/Sub/broken.vsc").constData()), 0);
    FindInFiles->SearchAnywhere->click();
    FindInFiles->SearchPath->setText(root);
    go("needle");
    EXPECT_EQ(msgs->texts("message"),
              QStringList{"Exception while scanning " + root + "/Sub/broken.vsc"});
    // The subfolder's hits come before those of the root's own file. The file count of 3 includes
    // the broken link along with c.h and a.vsc; b.txt does not match the default filter.
    EXPECT_EQ(joined(results()),
              joined((QStringList{root + "/Sub/c.h(2): needle", root + "/a.vsc(2): Needle",
                                  root + "/a.vsc(3): needle"}) +
                     summary(3, 3)));
    EXPECT_FALSE(FindInFiles->isVisible());

    // A double-click on a result opens its file, bracketed folder name and all, at its line.
    doubleClickLine(0);
    TEditor *e = Main->ActiveEditor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Caption(), root + "/Sub/c.h");
    // Marked lines count from 0 while results count from 1, so "(2)" becomes 1.
    EXPECT_EQ(e->Source->markedLine(), 1);
    // In the file with LF ends the jump lands on the line grep -n names.
    doubleClickLine(2);
    ASSERT_EQ(Main->ActiveEditor()->Caption(), root + "/a.vsc");
    EXPECT_EQ(Main->ActiveEditor()->Source->markedLine(), 2);
    // The summary lines do nothing.
    doubleClickLine(5);
    // Entries 0 to 2 are hits and 3 to 6 the summary, so entry 5 is the line with the totals. Only
    // the two files opened before remain.
    EXPECT_EQ(Main->EditorList().size(), 2u);

    // "*" takes every file.
    FindInFiles->SearchInclude->setText("*");
    go("needle");
    EXPECT_EQ(results().filter("b.txt(1): needle").size(), 1);
}

// A Search Path whose stored name is Windows-1252, as shown by the folder chooser, is searched;
// the Windows-1252 capitals fold, and the hits show as their characters.
TEST_F(FindInFilesUi, AWindows1252FolderIsSearchedWithItsLettersFolded)
{
    // The name is built as raw bytes and created with mkdir because \xe9 alone is not valid UTF-8;
    // the path must reach the file system with that byte unchanged.
    const std::string root = AnsiText::pathToBytes(tmp.path()) + "/Caf\xe9";
    ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
    const std::string file = root + "/\x8Aum.vsc";
    {
        // The literal is split after \x9F because the following "e" is a hex digit and would be
        // read as part of the escape.
        const std::string text = "x\r\n// \x9Aum \x8Cuvre \x9F" "es\r\n";
        FILE *f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // Runs on every way out of the test below this point, failed assertions included. The file
    // goes first, since rmdir removes only an empty folder.
    const auto remove = qScopeGuard([&] {
        ::unlink(file.c_str());
        ::rmdir(root.c_str());
    });
    const QString folder = AnsiText::pathFromBytes(root);
    FindInFiles->SearchAnywhere->click();
    FindInFiles->SearchPath->setText(folder);
    go(QString::fromUtf8("\u0160UM \u0153UVRE \u00FF"));
    const QString path = folder + QString::fromUtf8("/\u0160um.vsc");
    EXPECT_TRUE(msgs->texts("message").isEmpty()) << joined(msgs->texts("message"));
    EXPECT_EQ(joined(results()),
              joined(QStringList{path + QString::fromUtf8("(2): // \u0161um \u0152uvre \u0178es")} +
                     summary(1, 1)));
}

TEST_F(FindInFilesUi, MissingFolderKeepsTheDialogOpenAndEmptyTextDoesNothing)
{
    // Fills the log first, so that the empty search can be seen to leave it untouched.
    go("class");
    const QStringList before = results();
    ASSERT_FALSE(before.isEmpty());
    FindInFiles->show();
    go("");
    EXPECT_EQ(joined(results()), joined(before));
    EXPECT_TRUE(FindInFiles->isVisible());

    FindInFiles->SearchAnywhere->click();
    FindInFiles->SearchPath->setText(tmp.path() + "/nothing here");
    go("class");
    EXPECT_EQ(msgs->texts("message"), QStringList{"Selected Directory does not exists!"});
    // A missing folder empties the log and writes no summary, while the dialog stays open so that
    // the path can be corrected.
    EXPECT_TRUE(results().isEmpty());
    EXPECT_TRUE(FindInFiles->isVisible());
    EXPECT_FALSE(FindInFiles->Searcher);
}

TEST_F(FindInFilesUi, GameFolderScopeAndCancelDuringASearch)
{
    FindInFiles->SearchGame->click();
    FindInFiles->GameInclude->setText("*.vsc");
    go("extends");
    // Four files pass the filter and three of them contain "extends"; Object does not. Only the
    // summary is compared, which leaves the order of the hits open.
    EXPECT_EQ(joined(results().mid(results().size() - 4)), joined(summary(3, 4)));

    // Esc while the first file is searched: the close box and GO are refused meanwhile, the walk
    // stops after that file, the summary counts it and the dialog closes.
    FindInFiles->show();
    bool stillOpen = false;
    // go() blocks until the search ends, so this zero timer can fire during it only when the
    // search itself lets events through. That is how the lambda gets to act in the middle of a
    // search.
    QTimer::singleShot(0, FindInFiles, [&] {
        FindInFiles->close();
        stillOpen = FindInFiles->isVisible();
        FindInFiles->Button1->click(); // a second GO leaves the running search alone
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(FindInFiles, &esc);
        // True only if the dialog survived both close() and Esc, and Esc set the flag that stops
        // the walk.
        stillOpen = stillOpen && FindInFiles->isVisible() && FindInFiles->Cancelled;
    });
    go("class");
    EXPECT_TRUE(stillOpen);
    // Every class file has "class" once, so stopping after one file gives 1 and 1 whichever file
    // comes first.
    EXPECT_EQ(joined(results().mid(results().size() - 4)), joined(summary(1, 1)));
    EXPECT_FALSE(FindInFiles->isVisible());
    EXPECT_TRUE(FindInFiles->Status->currentMessage().startsWith("Searching "));

    // Without a search, Cancel closes the dialog.
    FindInFiles->show();
    FindInFiles->Button2->click();
    EXPECT_FALSE(FindInFiles->isVisible());
}

// Many files with many hits: the list gets every line, but the main window and the dialog's
// status line are painted at a steady pace, not once per file and once per hit.
TEST_F(FindInFilesUi, PaintingKeepsPaceWithTimeNotWithHits)
{
    const QString root = tmp.path() + "/Many";
    std::string text;
    for (int line = 0; line < 30; ++line)
        text += line % 10 == 3 ? "var int Needle;\n" : "var int Other;\n";
    for (int i = 0; i < 300; ++i)
        writeFile(root + "/P" + QString::number(i % 7) + "/C" + QString::number(i) + ".vsc", text);
    struct PaintCount : QObject {
        int paints = 0;
        // Returning false passes the event on, so painting goes ahead as usual and is merely
        // counted.
        bool eventFilter(QObject *, QEvent *e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    };
    Main->show();
    PaintCount mainPaints, statusPaints;
    Main->installEventFilter(&mainPaints);
    FindInFiles->Status->installEventFilter(&statusPaints);
    FindInFiles->SearchAnywhere->click();
    FindInFiles->SearchPath->setText(root);
    // The paints of the dialog's first showing are not the search's.
    ASSERT_TRUE(waitFor([&] { return statusPaints.paints > 0; }));
    // One more turn lets paints still pending arrive before the counters are zeroed.
    runEventLoopOnce();
    mainPaints.paints = statusPaints.paints = 0;
    QElapsedTimer clock;
    clock.start();
    go("needle");
    const int ms = int(clock.elapsed());
    Main->removeEventFilter(&mainPaints);
    FindInFiles->Status->removeEventFilter(&statusPaints);

    const QStringList lines = results();
    ASSERT_EQ(lines.size(), 900 + 4);
    EXPECT_EQ(lines.filter("(4): var int Needle;").size(), 300);
    EXPECT_EQ(joined(lines.mid(900)), joined(summary(900, 300)));
    // Allows one paint per 25 ms plus three to spare: a 500 ms search may paint 23 times, far
    // below one per file (300) or per hit (900). Tying the limit to elapsed time keeps it valid on
    // slow machines.
    const int allowed = 3 + ms / 25;
    EXPECT_LE(mainPaints.paints, allowed) << ms << " ms";
    EXPECT_LE(statusPaints.paints, allowed) << ms << " ms";
}

} // namespace
