// The editor windows and the document manager against the real start-up, under offscreen,
// with scripted messages.
#include "ShellFixture.h"

#include "classtree/_Hierarchy.h"
#include "editor/_DocumentManager.h"
#include "editor/_Editor.h"
#include "platform/AnsiText.h"
#include "platform/DesktopMessages.h"
#include "platform/FolderWatch.h"
#include "platform/TabStrip.h"
#include "platform/TextComponent.h"
#include "shell/_Prefs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStyle>
#include <QTabBar>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

class DocumentManager : public ShellFixture {
protected:
    QString classes;

    void SetUp() override
    {
        ShellFixture::SetUp();
        classes = game + "/Core/Classes";
        writeFile(classes + "/Foo.vsc", "class Foo extends Object;\nvar int A;\n");
        writeFile(classes + "/Bar.vsc", "class Bar extends Object;\r\n");
        start();
        runEventLoopOnce();
        msgs->clear();
    }
    void TearDown() override
    {
        closeEditorsUnasked();
        ShellFixture::TearDown();
    }
    static void type(TEditor *e, int line, const QString &text)
    {
        e->Source->setCursorPosition(line, 0);
        e->Source->insert(text);
    }
    int editors() const { return int(Main->MdiArea->subWindowList().size()); }
};

TEST_F(DocumentManager, OpensAnExistingFileAMissingOneAndTheSamePathInAnotherCase)
{
    TEditor *e = Main->OpenFile(classes + "/Foo.vsc");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Caption(), classes + "/Foo.vsc");
    EXPECT_EQ(e->Text(), "class Foo extends Object;\r\nvar int A;"); // lines joined by CR LF
    EXPECT_EQ(Main->FileTabs->tabText(Main->FileTabs->currentIndex()), "Foo.vsc");
    EXPECT_GE(e->ClassIndex, 0);
    EXPECT_EQ(e->PanelText(0), "  Core.Foo (Child of Object)");
    EXPECT_EQ(e->PanelText(1), "Checked-Out");
    EXPECT_EQ(e->PanelText(2), "");
    EXPECT_EQ(e->PanelText(3), "Insert");
    EXPECT_EQ(e->PanelText(4), "1: 1");
    EXPECT_FALSE(e->Source->isReadOnly());
    EXPECT_TRUE(e->DirMon->isRunning());
    EXPECT_EQ(e->KnownFileSize, 37);

    TEditor *missing = Main->OpenFile(game + "/New.vsc");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->Text(), "");
    EXPECT_EQ(missing->PanelText(0), "  Rogue File");
    EXPECT_EQ(missing->PanelText(1), "Checked-Out");
    EXPECT_EQ(missing->KnownFileSize, -1);
    EXPECT_EQ(Main->EditorList(), (std::vector<TEditor *>{missing, e}));

    TEditor *again = Main->OpenFile((classes + "/FOO.VSC").toUpper());
    EXPECT_EQ(again, e);
    EXPECT_EQ(e->Caption(), classes + "/Foo.vsc"); // the first open's letter case stays
    ASSERT_EQ(editors(), 2);
    EXPECT_EQ(Main->EditorList().front(), e);
    EXPECT_EQ(Main->FileTabs->tabText(Main->FileTabs->currentIndex()), "Foo.vsc");

    type(missing, 0, "x");
    EXPECT_EQ(missing->PanelText(2), "Modified");
    EXPECT_TRUE(msgs->shown.empty());
}

TEST_F(DocumentManager, ProtectedAndNotCheckedOut)
{
    Prefs->DefaultPacks->setPlainText("core");
    TEditor *e = Main->OpenFile(classes + "/Foo.vsc");
    EXPECT_EQ(e->PanelText(1), "Protected");
    EXPECT_TRUE(e->Source->isReadOnly());
    EXPECT_EQ(e->PanelText(2), "Read-Only");
    Prefs->DefaultPacks->setPlainText("");
    ASSERT_EQ(::chmod(QFile::encodeName(classes + "/Bar.vsc").constData(), 0444), 0);
    TEditor *b = Main->OpenFile(classes + "/Bar.vsc");
    EXPECT_EQ(b->PanelText(1), "Not Checked-Out");
    EXPECT_TRUE(b->Source->isReadOnly());
    // Checking the file out outside the program makes the editor writable at the next report.
    ASSERT_EQ(::chmod(QFile::encodeName(classes + "/Bar.vsc").constData(), 0644), 0);
    EXPECT_TRUE(waitFor([&] { return b->PanelText(1) == "Checked-Out"; }));
    EXPECT_FALSE(b->Source->isReadOnly());
    EXPECT_TRUE(msgs->texts("yesno").isEmpty()); // the size did not change
}

TEST_F(DocumentManager, SaveWritesBackupChangesOneLineAndRelinks)
{
    TEditor *e = Main->OpenFile(classes + "/Foo.vsc");
    e->Source->setSelection(0, 18, 0, 24); // "Object"
    e->Source->replaceSelectedText("Bar");
    ASSERT_TRUE(e->Source->isModified());
    ASSERT_TRUE(Main->SaveEditor(e));
    EXPECT_EQ(readFile(classes + "/Foo.~vsc"), "class Foo extends Object;\nvar int A;\n");
    EXPECT_EQ(readFile(classes + "/Foo.vsc"), "class Foo extends Bar;\nvar int A;\n");
    EXPECT_FALSE(e->Source->isModified());
    EXPECT_EQ(e->PanelText(2), "");
    EXPECT_EQ(e->KnownFileSize, 34);
    // Re-linked under its new parent, and the editor still names its own class.
    EXPECT_EQ(e->PanelText(0), "  Core.Foo (Child of Bar)");
    EXPECT_EQ(e->ClassIndex, Hierarchy->FindClassByFile(QFile::encodeName(e->Caption()).toStdString()));
    // Our own write raises no reload question.
    ASSERT_TRUE(waitForFolderReports());
    EXPECT_TRUE(msgs->texts("yesno").isEmpty());
    // Nothing is written for an editor without changes.
    QFile::remove(classes + "/Foo.~vsc");
    EXPECT_TRUE(Main->SaveEditor(e));
    EXPECT_FALSE(QFile::exists(classes + "/Foo.~vsc"));
}

TEST_F(DocumentManager, AFailedSaveKeepsTheEditorModifiedAndWatching)
{
    TEditor *e = Main->OpenFile(game + "/Later.vsc");
    type(e, 0, "text");
    QDir().mkpath(game + "/Later.vsc"); // a folder now stands where the file would go
    EXPECT_FALSE(Main->SaveEditor(e));
    ASSERT_EQ(msgs->texts("error").size(), 1);
    EXPECT_TRUE(msgs->texts("error")[0].startsWith("Cannot create file \"" + game + "/Later.vsc\""));
    EXPECT_TRUE(e->Source->isModified());
    EXPECT_TRUE(e->DirMon->isRunning());
    EXPECT_FALSE(Main->SaveAll1Click());

    // Close All stops at the failing save: the editors after it are neither asked nor closed.
    TEditor *first = Main->OpenFile(game + "/First.vsc");
    type(first, 0, "1");
    Main->ActivateEditor(e);
    TEditor *last = Main->OpenFile(game + "/Last.vsc");
    type(last, 0, "3");
    ASSERT_EQ(Main->EditorList(), (std::vector<TEditor *>{last, e, first}));
    msgs->clear();
    msgs->answers = {UserMessages::All};
    Main->CloseAll1Click();
    EXPECT_EQ(msgs->texts("yesnocancelall").size(), 1);
    EXPECT_EQ(msgs->texts("error").size(), 1);
    EXPECT_EQ(readFile(game + "/First.vsc"), "1");
    EXPECT_EQ(Main->EditorList(), (std::vector<TEditor *>{last, e}));
    EXPECT_TRUE(last->Source->isModified());
    EXPECT_FALSE(Main->Documents().SaveAllChosen);
}

TEST_F(DocumentManager, SaveAsMovesTheEditorAndRefusesAnotherEditorsName)
{
    TEditor *bar = Main->OpenFile(classes + "/Bar.vsc");
    TEditor *e = Main->OpenFile(game + "/Draft.vsc");
    type(e, 0, "class Draft extends Object;");
    msgs->fileNames.push_back(classes + "/bar.vsc");
    EXPECT_FALSE(Main->FileSaveAsItemClick());
    EXPECT_EQ(msgs->texts("message").back(), "The file " + classes + "/bar.vsc is already open in another editor.");
    EXPECT_EQ(readFile(classes + "/Bar.vsc"), "class Bar extends Object;\r\n");

    msgs->fileNames.push_back(classes + "/Draft.vsc");
    EXPECT_TRUE(Main->FileSaveAsItemClick());
    EXPECT_EQ(e->Caption(), classes + "/Draft.vsc");
    EXPECT_EQ(readFile(classes + "/Draft.vsc"), "class Draft extends Object;"); // new files: CR LF, no final break
    EXPECT_EQ(Main->FileTabs->tabText(Main->FileTabs->currentIndex()), "Draft.vsc");
    EXPECT_EQ(e->DirMon->folder(), classes + "/");
    EXPECT_FALSE(e->Source->isModified());
    (void)bar;
}

// Records whether the Save dialog would ask before replacing a file.
class SaveDialogRecorder : public ScriptedMessages {
public:
    int confirms = -1;
    QString saveFileName(const QString &caption, const QString &initial, const QString &filter,
                         bool confirmOverwrite) override
    {
        confirms = confirmOverwrite ? 1 : 0;
        return ScriptedMessages::saveFileName(caption, initial, filter, confirmOverwrite);
    }
};

TEST_F(DocumentManager, SaveAsOntoAnExistingFileAsksNothingAndBacksItUp)
{
    writeFile(game + "/Old.vsc", "old");
    TEditor *e = Main->OpenFile(game + "/Draft.vsc");
    type(e, 0, "new");
    auto owned = std::make_unique<SaveDialogRecorder>();
    SaveDialogRecorder *m = owned.get();
    m->fileNames.push_back(game + "/Old.vsc");
    auto previous = UserMessages::install(std::move(owned));
    const bool saved = Main->FileSaveAsItemClick();
    const int confirms = m->confirms;
    const bool asked = !m->texts("yesno").isEmpty() || !m->texts("yesnocancelall").isEmpty();
    UserMessages::install(std::move(previous));
    EXPECT_TRUE(saved);
    EXPECT_EQ(confirms, 0);
    EXPECT_FALSE(asked);
    EXPECT_EQ(readFile(game + "/Old.~vsc"), "old");
    EXPECT_EQ(readFile(game + "/Old.vsc"), "new");
    EXPECT_EQ(e->Caption(), game + "/Old.vsc");
}

TEST_F(DocumentManager, CloseAllWithAllAndWithCancel)
{
    std::vector<TEditor *> list;
    for (const char *n : {"/A.vsc", "/B.vsc", "/C.vsc"}) {
        TEditor *e = Main->OpenFile(game + n);
        type(e, 0, n);
        list.push_back(e);
    }
    msgs->answers = {UserMessages::All};
    Main->CloseAll1Click();
    EXPECT_EQ(msgs->texts("yesnocancelall").size(), 1);
    EXPECT_EQ(msgs->texts("yesnocancelall")[0], "The file " + game + "/A.vsc has been modified.  Save it now?");
    EXPECT_EQ(readFile(game + "/B.vsc"), "/B.vsc");
    EXPECT_EQ(editors(), 0);
    EXPECT_TRUE(Main->EditorList().empty());
    EXPECT_FALSE(Main->Documents().SaveAllChosen); // "All" lasted for that Close All only

    msgs->clear();
    for (const char *n : {"/D.vsc", "/E.vsc", "/F.vsc"})
        type(Main->OpenFile(game + n), 0, "x");
    msgs->answers = {UserMessages::No, UserMessages::Cancel, UserMessages::No};
    Main->CloseAll1Click();
    EXPECT_EQ(msgs->texts("yesnocancelall").size(), 3);
    ASSERT_EQ(editors(), 1);
    EXPECT_EQ(Main->EditorList().front()->Caption(), game + "/E.vsc");
    EXPECT_FALSE(QFile::exists(game + "/D.vsc"));

    // The editor's own close box asks too; Cancel keeps it.
    msgs->answers = {UserMessages::Cancel};
    Main->EditorList().front()->close();
    runEventLoopOnce();
    EXPECT_EQ(editors(), 1);
    // Closing the program asks the same question, and Cancel abandons the close.
    msgs->answers = {UserMessages::Cancel};
    EXPECT_FALSE(closeMain());
    EXPECT_EQ(editors(), 1);
}

// "All" in one editor's close box saves that editor; the next close box asks again.
TEST_F(DocumentManager, AllInAnEditorsCloseBoxLastsForThatEditorOnly)
{
    TEditor *a = Main->OpenFile(game + "/A.vsc");
    type(a, 0, "a");
    TEditor *b = Main->OpenFile(game + "/B.vsc");
    type(b, 0, "b");
    msgs->answers = {UserMessages::All};
    a->close();
    EXPECT_TRUE(waitFor([&] { return editors() == 1; }));
    EXPECT_EQ(readFile(game + "/A.vsc"), "a");

    msgs->answers = {UserMessages::Cancel};
    b->close();
    EXPECT_EQ(msgs->texts("yesnocancelall").size(), 2);
    EXPECT_EQ(editors(), 1);
    EXPECT_TRUE(b->Source->isModified());
    EXPECT_FALSE(QFile::exists(game + "/B.vsc"));
}

// Typed text in an editor whose file turned read-only, or whose class became protected, is
// asked about on every close path; Yes goes to Save As, and a cancelled Save As keeps it open.
TEST_F(DocumentManager, AModifiedReadOnlyEditorIsNeverClosedUnasked)
{
    const QString bar = classes + "/Bar.vsc";
    auto makeReadOnly = [&](TEditor *e) {
        type(e, 0, "typed ");
        ASSERT_EQ(::chmod(QFile::encodeName(bar).constData(), 0444), 0);
        QString out;
        e->SourceControlCommand(e->Caption(), "GET_STATUS", QString(), out);
        ASSERT_TRUE(e->Source->isReadOnly());
        ASSERT_TRUE(e->Source->isModified());
    };
    TEditor *e = Main->OpenFile(bar);
    makeReadOnly(e);

    // The program's close: Cancel keeps the editor and the program.
    msgs->answers = {UserMessages::Cancel};
    EXPECT_FALSE(closeMain());
    EXPECT_EQ(msgs->texts("yesnocancelall").size(), 1);
    EXPECT_EQ(editors(), 1);

    // Close All and the close box: Yes opens Save As; cancelling it keeps the editor.
    for (int path = 0; path < 2; ++path) {
        msgs->clear();
        msgs->answers = {path ? UserMessages::All : UserMessages::Yes};
        if (path)
            e->close();
        else
            Main->CloseAll1Click();
        runEventLoopOnce();
        EXPECT_EQ(msgs->texts("yesnocancelall").size(), 1) << path;
        EXPECT_EQ(msgs->texts("save"), QStringList{"Save As"}) << path;
        ASSERT_EQ(editors(), 1) << path;
        EXPECT_TRUE(e->Source->isModified());
    }

    // Yes with a name: the text goes to the new file and the editor closes.
    msgs->clear();
    msgs->answers = {UserMessages::Yes};
    msgs->fileNames = {game + "/Copy.vsc"};
    Main->CloseAll1Click();
    EXPECT_EQ(editors(), 0);
    EXPECT_EQ(readFile(game + "/Copy.vsc"), "typed class Bar extends Object;\r\n");
    EXPECT_EQ(readFile(bar), "class Bar extends Object;\r\n");

    // A protected class's editor with typed text asks as well.
    ASSERT_EQ(::chmod(QFile::encodeName(bar).constData(), 0644), 0);
    TEditor *p = Main->OpenFile(classes + "/Foo.vsc");
    type(p, 0, "x");
    Prefs->DefaultPacks->setPlainText("core");
    QString out;
    p->SourceControlCommand(p->Caption(), "GET_STATUS", QString(), out);
    ASSERT_TRUE(p->Source->isReadOnly());
    msgs->clear();
    msgs->answers = {UserMessages::Cancel};
    Main->CloseAll1Click();
    EXPECT_EQ(msgs->texts("yesnocancelall").size(), 1);
    EXPECT_EQ(editors(), 1);
    Prefs->DefaultPacks->setPlainText("");
}

// The maximize memory: the maximize and restore buttons set and clear it; a restore by a
// double-click on the caption leaves it as it was.
TEST_F(DocumentManager, RestoringByADoubleClickOnTheCaptionKeepsTheMaximizeMemory)
{
    Main->show();
    TEditor *e = Main->OpenFile(classes + "/Foo.vsc");
    e->showMaximized();
    EXPECT_TRUE(Main->MaximizeChildren);
    e->showNormal();
    EXPECT_FALSE(Main->MaximizeChildren);

    const int title = e->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, e);
    auto onCaption = [&] { doubleClickAt(e, QPoint(e->width() / 3, title / 2)); };
    // Maximized by a double-click: set.
    onCaption();
    ASSERT_TRUE(waitFor([&] { return e->isMaximized(); }));
    EXPECT_TRUE(Main->MaximizeChildren);
    // A maximized editor shows its caption buttons in the menu bar; restored from its minimized
    // caption by a double-click, it leaves the memory set.
    e->showNormal();
    Main->MaximizeChildren = true;
    e->showMinimized();
    ASSERT_TRUE(waitFor([&] { return e->isMinimized(); }));
    onCaption();
    ASSERT_TRUE(waitFor([&] { return !e->isMinimized(); }));
    EXPECT_FALSE(e->isMaximized());
    EXPECT_TRUE(Main->MaximizeChildren);
    EXPECT_TRUE(msgs->texts("error").isEmpty());
}

TEST_F(DocumentManager, TabPanelHeights)
{
    Main->Multiline1Click();
    auto *strip = qobject_cast<TabStrip *>(Main->FileTabs);
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->multiLine());
    for (int i = 0; i < 24; ++i)
        Main->FileNew1Execute();
    runEventLoopOnce();
    ASSERT_FALSE(Main->EditorList().empty());
    EXPECT_EQ(Main->EditorList().front()->Caption(), "NONAME24");
    Main->UpdateFileTabsHeight();
    const int rows = strip->rowCount();
    EXPECT_GE(rows, 3);
    EXPECT_EQ(Main->TabsPanel->height(), 24 * rows);
    Main->CloseAll1Click();
    EXPECT_EQ(Main->TabsPanel->height(), 24);
    Main->Multiline1Click();
    EXPECT_FALSE(strip->multiLine());
}

TEST_F(DocumentManager, FileListIsWrittenAndReloaded)
{
    Main->OpenFile(classes + "/Foo.vsc");
    Main->OpenFile(classes + "/Bar.vsc");
    Main->SaveFileList();
    EXPECT_EQ(readFile(tolmDir() + "/FileList.tolm"),
              (classes + "/Bar.vsc\r\n" + classes + "/Foo.vsc\r\n").toStdString());
    Main->CloseAll1Click();
    Main->SaveFileList();
    EXPECT_FALSE(QFile::exists(tolmDir() + "/FileList.tolm"));

    ASSERT_EQ(::mkfifo(QFile::encodeName(game + "/pipe.vsc").constData(), 0644), 0);
    writeFile(tolmDir() + "/FileList.tolm",
              (classes + "/Foo.vsc\r\n" + game + "/Gone.vsc\r\n" + game + "/pipe.vsc\r\n").toStdString());
    Main->ReloadFileList();
    EXPECT_EQ(editors(), 1);
    EXPECT_EQ(msgs->texts("message"), QStringList{"Not all files could be reloaded."});
    // Opening a FIFO directly is refused instead of blocking.
    EXPECT_EQ(Main->OpenFile(game + "/pipe.vsc"), nullptr);
    EXPECT_EQ(editors(), 1);
}

// A reopening builds its windows and tabs in bulk; the result is what opening the files one by
// one gives: the same front editor, list and tab order, tab sizes, and keys in every editor.
TEST_F(DocumentManager, ReopenedFilesAreAsIfOpenedOneByOne)
{
    writeFile(classes + "/LongerName.vsc", "class LongerName extends Object;\n");
    const QStringList names{classes + "/Foo.vsc", classes + "/Bar.vsc", classes + "/LongerName.vsc"};
    auto state = [&] {
        QStringList list, tabs;
        for (TEditor *e : Main->EditorList())
            list << e->Caption();
        std::vector<int> widths;
        for (int i = 0; i < Main->FileTabs->count(); ++i) {
            tabs << Main->FileTabs->tabText(i);
            widths.push_back(Main->FileTabs->tabRect(i).width());
        }
        std::vector<QRect> places;
        for (TEditor *e : Main->EditorList())
            places.push_back(e->geometry());
        return std::make_tuple(list, tabs, widths, places, Main->ActiveEditor()->Caption());
    };
    for (const QString &n : names)
        Main->OpenFile(n);
    runEventLoopOnce();
    const auto opened = state();
    // Cascading from the top left, the last opened in front.
    const int step = Main->ActiveEditor()->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Main->EditorList()[size_t(2 - i)]->pos(), QPoint(i * step, i * step));
    Main->CloseAll1Click();

    std::string list;
    for (const QString &n : names)
        list += n.toStdString() + "\r\n";
    writeFile(tolmDir() + "/FileList.tolm", list);
    Main->ReloadFileList();
    runEventLoopOnce();
    EXPECT_EQ(state(), opened);
    // A tab added afterwards is measured by its own text.
    Main->OpenFile(classes + "/Foo.vsc"); // already open: brought to the front
    Main->FileNew1Execute();
    ASSERT_EQ(Main->FileTabs->count(), 4);
    TabStrip fresh;
    fresh.setExpanding(false);
    fresh.setFont(Main->FileTabs->font());
    fresh.addTab(Main->FileTabs->tabText(3));
    EXPECT_EQ(Main->FileTabs->tabRect(3).width(), fresh.tabRect(0).width());
    Main->CloseEditor(Main->ActiveEditor());

    QApplication::clipboard()->clear();
    for (TEditor *e : Main->EditorList()) {
        Main->ActivateEditor(e);
        e->Source->setFocus();
        e->Source->setSelection(0, 0, 0, 5); // "class"
        QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
        QApplication::sendEvent(e->Source, &copy);
        EXPECT_EQ(QApplication::clipboard()->text(), "class") << e->Caption().toStdString();
        QApplication::clipboard()->clear();
        ASSERT_TRUE(e->ContextMenu());
        e->Source->setSelection(0, 6, 0, 9);
        e->Copy1->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), e->Text().substr(6, 3).c_str());
    }
}

// The title-bar menu's Close and its keys (Ctrl+F4, Ctrl+W) in editors opened one by one and in
// reopened ones: the keys close the editor that has the focus, and only with the focus in an
// editor; the menu shows them while it is open, and its Close closes its own editor. No editor
// holds the keys while its menu is closed: each window's keyed actions slow the set-up of every
// window opened after it.
TEST_F(DocumentManager, CloseKeysAndTheTitleBarMenuInEveryEditor)
{
    writeFile(classes + "/bazQux.vsc", "class BazQux extends Object;\r\n");
    const QStringList names{classes + "/Foo.vsc", classes + "/Bar.vsc", classes + "/bazQux.vsc"};
    const auto open = [&] { return int(Main->EditorList().size()); };
    const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Close);
    ASSERT_FALSE(keys.isEmpty()); // Ctrl+F4 and Ctrl+W here, Ctrl+W alone on some desktops
    const auto focusIn = [](QWidget *w) {
        Main->activateWindow();
        QApplication::setActiveWindow(Main);
        w->setFocus();
        return waitFor([w] { return QApplication::focusWidget() == w; });
    };
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "reopened" : "opened one by one");
        if (reopened) {
            std::string list;
            for (const QString &n : names)
                list += n.toStdString() + "\r\n";
            writeFile(tolmDir() + "/FileList.tolm", list);
            Main->ReloadFileList();
        } else {
            for (const QString &n : names)
                Main->OpenFile(n);
        }
        runEventLoopOnce();
        ASSERT_EQ(open(), 3);
        for (TEditor *e : Main->EditorList()) {
            ASSERT_NE(e->CloseAction(), nullptr);
            for (QAction *a : e->systemMenu()->actions())
                EXPECT_TRUE(a->shortcuts().isEmpty()) << a->text().toStdString();
        }

        // Outside the editors the keys close nothing.
        ASSERT_TRUE(focusIn(Main->FileTabs));
        QTest::keySequence(Main->FileTabs, keys.front());
        EXPECT_EQ(open(), 3);
        // In an editor they close that editor.
        TEditor *front = Main->ActiveEditor();
        ASSERT_TRUE(focusIn(front->Source));
        QTest::keySequence(front->Source, keys.front());
        ASSERT_EQ(open(), 2);
        EXPECT_TRUE(std::find(Main->EditorList().begin(), Main->EditorList().end(), front) ==
                    Main->EditorList().end());
        TEditor *back = Main->EditorList().back();
        Main->ActivateEditor(back);
        ASSERT_TRUE(focusIn(back->Source));
        QTest::keySequence(back->Source, keys.back());
        ASSERT_EQ(open(), 1);
        EXPECT_TRUE(std::find(Main->EditorList().begin(), Main->EditorList().end(), back) ==
                    Main->EditorList().end());

        // The title-bar menu shows Close with its keys; the keys go to the open menu.
        TEditor *last = Main->ActiveEditor();
        ASSERT_TRUE(focusIn(last->Source));
        QMenu *menu = last->systemMenu();
        last->showSystemMenu();
        ASSERT_TRUE(waitFor([menu] { return menu->isVisible(); }));
        EXPECT_EQ(last->CloseAction()->shortcuts(), keys);
        QTest::keySequence(menu, keys.front());
        EXPECT_EQ(open(), 1);
        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_TRUE(waitFor([menu] { return !menu->isVisible(); }));
        EXPECT_TRUE(last->CloseAction()->shortcuts().isEmpty());
        last->showSystemMenu();
        ASSERT_TRUE(waitFor([menu] { return menu->isVisible(); }));
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->actionGeometry(last->CloseAction()).center());
        EXPECT_EQ(open(), 0);
    }
}

TEST_F(DocumentManager, AFailedOpenLeavesNoWindow)
{
    writeFile(system + "/vsc.sch", "not a scheme\r\n");
    EXPECT_EQ(Main->OpenFile(classes + "/Foo.vsc"), nullptr);
    EXPECT_EQ(msgs->texts("error"), QStringList{"Can't read syntax scheme from file \"" + system + "/vsc.sch\"."});
    EXPECT_EQ(editors(), 0);
    EXPECT_EQ(Main->FileTabs->count(), 0);
    QFile::remove(system + "/vsc.sch");
    EXPECT_NE(Main->OpenFile(classes + "/Foo.vsc"), nullptr);
}

// An error box while the last run's files are reopened leaves the main window painting.
TEST_F(DocumentManager, AnErrorDuringTheReopeningDoesNotFreezeTheMainWindow)
{
    struct Recorder : ScriptedMessages {
        std::vector<bool> painting;
        void showError(const QString &text) override
        {
            painting.push_back(Main->updatesEnabled());
            ScriptedMessages::showError(text);
        }
    };
    auto recorder = std::make_unique<Recorder>();
    Recorder *r = recorder.get();
    auto previous = UserMessages::install(std::move(recorder));
    writeFile(system + "/vsc.sch", "not a scheme\r\n");
    writeFile(tolmDir() + "/FileList.tolm", (classes + "/Foo.vsc\r\n").toStdString());
    Main->ReloadFileList();
    const auto done = UserMessages::install(std::move(previous));
    ASSERT_EQ(r->painting.size(), 1u);
    EXPECT_TRUE(r->painting[0]);
    EXPECT_TRUE(Main->updatesEnabled());
}

TEST_F(DocumentManager, AnOutsideChangeAsksOnceAndReloads)
{
    TEditor *e = Main->OpenFile(classes + "/Foo.vsc");
    msgs->answers = {UserMessages::Yes};
    {
        QFile f(classes + "/Foo.vsc");
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("var int B;\n");
    }
    EXPECT_TRUE(waitFor([&] { return !msgs->texts("yesno").isEmpty(); }));
    ASSERT_TRUE(waitForFolderReports());
    EXPECT_EQ(msgs->texts("yesno"), QStringList{"Foo.vsc has been changed outside of Tolm, reload?"});
    EXPECT_EQ(e->Text(), "class Foo extends Object;\r\nvar int A;\r\nvar int B;");
    EXPECT_FALSE(e->Source->isModified());
    // Another file of the folder changing asks nothing.
    msgs->clear();
    writeFile(classes + "/Other.txt", "x");
    ASSERT_TRUE(waitForFolderReports());
    EXPECT_TRUE(msgs->texts("yesno").isEmpty());
}

// A file with mixed breaks, through the real editor: an unchanged text gives the same bytes, an
// edit changes its own line only, and Enter adds the break most lines have.
TEST_F(DocumentManager, EveryLineKeepsItsOwnBreak)
{
    const std::string mixed = "class Mix extends Object;\nvar int A;\r\nvar int B;\n// \xE9\rdone\n";
    writeFile(classes + "/Mix.vsc", mixed);
    TEditor *e = Main->OpenFile(classes + "/Mix.vsc");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->FileBytes(), mixed);
    EXPECT_EQ(e->Source->lines(), 5);
    // The inspector and find in files read the lines joined by CR LF.
    EXPECT_EQ(e->Text(), "class Mix extends Object;\r\nvar int A;\r\nvar int B;\r\n// \xE9\r\ndone");

    e->Source->setSelection(2, 8, 2, 9); // "B"
    e->Source->replaceSelectedText("C");
    e->Source->setCursorPosition(4, 4);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(e->Source, &enter);
    e->Source->insert("more");
    ASSERT_TRUE(Main->SaveEditor(e));
    EXPECT_EQ(readFile(classes + "/Mix.vsc"),
              "class Mix extends Object;\nvar int A;\r\nvar int C;\n// \xE9\rdone\nmore\n");
}

// A Windows-1252 source with a Windows-1252 name: every byte 0x80-0xFF shows as its character
// and saves back as it was; typed Windows-1252 text gets its bytes; a character the file cannot
// hold is asked about first; the backup keeps the name's own bytes.
TEST_F(DocumentManager, Windows1252TextAndNamesSaveTheirOwnBytes)
{
    const std::string root = AnsiText::pathToBytes(classes);
    std::string high;
    for (int b = 0x80; b < 0x100; ++b)
        high += char(b);
    const std::string head = "class Caf extends Object;\r\n// " + high + "\r\n";
    const std::string original = head + "x\r\n";
    const std::string stored = root + "/caf\xe9.vsc";
    const int fd = ::open(stored.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, original.data(), original.size()), ssize_t(original.size()));
    ::close(fd);
    const auto remove = qScopeGuard([&] {
        ::unlink(stored.c_str());
        ::unlink((root + "/caf\xe9.~vsc").c_str());
    });

    const QString name = AnsiText::pathFromBytes(stored);
    EXPECT_EQ(name, classes + QString::fromUtf8("/caf\u00E9.vsc"));
    TEditor *e = Main->OpenFile(name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Source->text(1), "// " + AnsiText::fromBytes(high) + "\r\n");
    EXPECT_TRUE(e->Source->text(1).contains(QString::fromUtf8("// \u20AC\u0081\u201A\u0192")));
    e->Source->setSelection(1, 3, 1, 4); // the euro sign, retyped
    e->Source->replaceSelectedText(QString::fromUtf8("\u20AC"));
    ASSERT_TRUE(e->Source->isModified());
    ASSERT_TRUE(Main->SaveEditor(e));
    EXPECT_EQ(readFile(name), original);
    // The backup is the file's own name with the tilde, not its UTF-8 spelling.
    struct stat st;
    EXPECT_EQ(::stat((root + "/caf\xe9.~vsc").c_str(), &st), 0);
    EXPECT_NE(::stat((root + "/caf\xc3\xa9.~vsc").c_str(), &st), 0);

    type(e, 2, QString::fromUtf8("a \u20AC b \u2019 c \u2013 d \u00E9"));
    ASSERT_TRUE(Main->SaveEditor(e));
    EXPECT_TRUE(msgs->texts("yesno").isEmpty());
    EXPECT_EQ(readFile(name), head + "a \x80 b \x92 c \x96 d \xE9x\r\n");

    // An arrow: No writes nothing and keeps the editor modified; Yes writes the '?'.
    const std::string before = readFile(name);
    type(e, 2, QString::fromUtf8("\u2192"));
    msgs->answers = {UserMessages::No};
    EXPECT_FALSE(Main->SaveEditor(e));
    EXPECT_EQ(msgs->texts("yesno"),
              QStringList{"Some text in " + name + " cannot be stored in this file: '" +
                          QString::fromUtf8("\u2192") + "' on line 3. Save it as '?' anyway?"});
    EXPECT_EQ(readFile(name), before);
    EXPECT_TRUE(e->Source->isModified());
    msgs->answers = {UserMessages::Yes};
    ASSERT_TRUE(Main->SaveEditor(e));
    EXPECT_EQ(readFile(name), head + "?a \x80 b \x92 c \x96 d \xE9x\r\n");
    EXPECT_FALSE(e->Source->isModified());
}

TEST_F(DocumentManager, ASaveKeepsPermissionsAndTheCrLfOfTheFile)
{
    const QByteArray bar = QFile::encodeName(classes + "/Bar.vsc");
    ASSERT_EQ(::chmod(bar.constData(), 0640), 0);
    TEditor *e = Main->OpenFile(classes + "/Bar.vsc");
    type(e, 0, "// x\r\n");
    ASSERT_TRUE(Main->SaveEditor(e));
    EXPECT_EQ(readFile(classes + "/Bar.vsc"), "// x\r\nclass Bar extends Object;\r\n");
    struct stat st;
    ASSERT_EQ(::stat(bar.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A file reached through a link is written where the link points; the link stays.
    writeFile(game + "/Shared.vsc", "shared");
    ASSERT_EQ(::symlink(QFile::encodeName(game + "/Shared.vsc").constData(),
                        QFile::encodeName(classes + "/Link.vsc").constData()), 0);
    TEditor *l = Main->OpenFile(classes + "/Link.vsc");
    type(l, 0, "x");
    ASSERT_TRUE(Main->SaveEditor(l));
    EXPECT_TRUE(QFileInfo(classes + "/Link.vsc").isSymLink());
    EXPECT_EQ(readFile(game + "/Shared.vsc"), "xshared");
}

TEST_F(DocumentManager, AnOutsideChangeOfTheSameSizeIsSeenByItsTime)
{
    TEditor *e = Main->OpenFile(classes + "/Foo.vsc");
    msgs->answers = {UserMessages::No};
    // Same size, other bytes, another last-write time, put in place by one rename: written and
    // dated in place, the date could be reported apart from the bytes, and after No that is a
    // second change that asks again.
    const QString staged = tmp.path() + "/Foo.staged";
    writeFile(staged, "class Foo extends Object;\nvar int Z;\n");
    const struct timespec times[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(staged).constData(), times, 0), 0);
    ASSERT_EQ(::rename(QFile::encodeName(staged).constData(),
                       QFile::encodeName(classes + "/Foo.vsc").constData()), 0);
    EXPECT_TRUE(waitFor([&] { return !msgs->texts("yesno").isEmpty(); }));
    ASSERT_TRUE(waitForFolderReports());
    EXPECT_EQ(msgs->texts("yesno").size(), 1);
    EXPECT_EQ(e->Text(), "class Foo extends Object;\r\nvar int A;"); // No keeps the text
    // After No, any change in the folder asks again.
    msgs->answers = {UserMessages::Yes};
    writeFile(classes + "/Other.txt", "x");
    EXPECT_TRUE(waitFor([&] { return msgs->texts("yesno").size() == 2; }));
    EXPECT_EQ(e->Text(), "class Foo extends Object;\r\nvar int Z;");
}

// The twin: other bytes of another size that keep the file's date exactly (a copy that keeps
// the time stamp, a coarse file system) are a change as well.
TEST_F(DocumentManager, AnOutsideChangeOfSizeWithTheSameDateIsSeen)
{
    TEditor *e = Main->OpenFile(classes + "/Foo.vsc");
    ASSERT_NE(e, nullptr);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(classes + "/Foo.vsc").constData(), &st), 0);
    msgs->answers = {UserMessages::Yes};
    const QString staged = tmp.path() + "/Foo.staged";
    writeFile(staged, "class Foo extends Object;\nvar int A;\nvar int Longer;\n");
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(staged).constData(), times, 0), 0);
    ASSERT_EQ(::rename(QFile::encodeName(staged).constData(),
                       QFile::encodeName(classes + "/Foo.vsc").constData()), 0);
    EXPECT_TRUE(waitFor([&] { return !msgs->texts("yesno").isEmpty(); }));
    EXPECT_EQ(e->Text(), "class Foo extends Object;\r\nvar int A;\r\nvar int Longer;");
}

TEST_F(DocumentManager, AFailedReloadKeepsTheText)
{
    TEditor *e = Main->OpenFile(classes + "/Foo.vsc");
    type(e, 1, "// kept\n");
    msgs->answers = {UserMessages::Yes};
    ASSERT_TRUE(QFile::remove(classes + "/Foo.vsc"));
    ASSERT_TRUE(waitFor([&] { return !msgs->texts("error").isEmpty(); }));
    EXPECT_EQ(msgs->texts("yesno").size(), 1);
    EXPECT_TRUE(msgs->texts("error")[0].startsWith("Cannot open file \"" + classes + "/Foo.vsc\""));
    EXPECT_EQ(e->Text(), "class Foo extends Object;\r\n// kept\r\nvar int A;");
    EXPECT_TRUE(e->Source->isModified());
    // A save puts the kept text back on disk.
    ASSERT_TRUE(Main->SaveEditor(e));
    EXPECT_EQ(readFile(classes + "/Foo.vsc"), "class Foo extends Object;\n// kept\nvar int A;\n");
}

// Answers the reload question only after the file has changed again while it was open.
class ChangingWhileAsked : public ScriptedMessages {
public:
    QString file;
    int depth = 0, deepest = 0, asked = 0;
    Answer askYesNo(const QString &text) override
    {
        ++asked;
        deepest = std::max(deepest, ++depth);
        if (asked == 1) {
            QFile f(file);
            if (f.open(QIODevice::Append))
                f.write("var int C;\n");
            f.close();
            // The change is reported while the question is still open.
            waitForFolderReports();
        }
        ScriptedMessages::askYesNo(text);
        --depth;
        return No;
    }
};

TEST_F(DocumentManager, ReportsDuringTheReloadQuestionAreCheckedAfterTheAnswer)
{
    TEditor *e = Main->OpenFile(classes + "/Foo.vsc");
    auto owned = std::make_unique<ChangingWhileAsked>();
    ChangingWhileAsked *m = owned.get();
    m->file = classes + "/Foo.vsc";
    auto previous = UserMessages::install(std::move(owned));
    {
        QFile f(classes + "/Foo.vsc");
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("var int B;\n");
    }
    waitFor([&] { return m->asked >= 2; });
    EXPECT_TRUE(waitForFolderReports());
    const int asked = m->asked, deepest = m->deepest;
    UserMessages::install(std::move(previous));
    EXPECT_EQ(deepest, 1); // never a question inside a question
    EXPECT_EQ(asked, 2);   // the change made meanwhile is asked about once, after the answer
    EXPECT_EQ(e->Text(), "class Foo extends Object;\r\nvar int A;");
}

TEST_F(DocumentManager, TheClassPositionFollowsARebuild)
{
    TEditor *e = Main->OpenFile(classes + "/Foo.vsc");
    const int before = e->ClassIndex;
    ASSERT_GE(before, 0);
    writeFile(classes + "/Aaa.vsc", "class Aaa extends Object;\n");
    writeFile(classes + "/Abb.vsc", "class Abb extends Aaa;\n");
    Main->RebuildClassTree1Click();
    const int now = Hierarchy->FindClassByFile(QFile::encodeName(e->Caption()).toStdString());
    ASSERT_NE(now, before); // the rebuild moved the class
    EXPECT_EQ(e->ClassIndex, now);
    EXPECT_EQ(e->PanelText(0), "  Core.Foo (Child of Object)");
}

TEST_F(DocumentManager, CutCopyAndPasteFromTheContextMenuAndTheKeys)
{
    TEditor *e = Main->OpenFile(classes + "/Foo.vsc");
    QApplication::clipboard()->clear();
    e->Source->setSelection(0, 0, 0, 6); // "class "
    ASSERT_TRUE(e->ContextMenu());
    e->Copy1->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "class ");
    e->C1->trigger();
    EXPECT_EQ(e->Text(), "Foo extends Object;\r\nvar int A;");
    e->Source->setCursorPosition(1, 0);
    e->Paste1->trigger();
    EXPECT_EQ(e->Text(), "Foo extends Object;\r\nclass var int A;");

    auto key = [&](Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::ControlModifier);
        QApplication::sendEvent(e->Source, &press);
    };
    e->Source->setSelection(0, 0, 0, 4); // "Foo "
    key(Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(), "Foo ");
    key(Qt::Key_X);
    EXPECT_EQ(e->Text(), "extends Object;\r\nclass var int A;");
    e->Source->setCursorPosition(1, 0);
    key(Qt::Key_V);
    EXPECT_EQ(e->Text(), "extends Object;\r\nFoo class var int A;");
    key(Qt::Key_Z);
    EXPECT_EQ(e->Text(), "extends Object;\r\nclass var int A;");
}

TEST_F(DocumentManager, GotoLineMarksOneLine)
{
    std::string text;
    for (int i = 1; i <= 30; ++i)
        text += "line\n";
    writeFile(classes + "/Long.vsc", text);
    TEditor *e = Main->OpenFile(classes + "/Long.vsc");
    e->GotoLine(10);
    int line = 0, col = 0;
    e->Source->getCursorPosition(&line, &col);
    EXPECT_EQ(line, 9);
    EXPECT_EQ(e->Source->markedLine(), 9);
    e->GotoLine(20);
    EXPECT_EQ(e->Source->markedLine(), 19);
    EXPECT_EQ(e->PanelText(4), "20: 1");
}

} // namespace

namespace {
// The Open and Save As dialogs' "All Files (*.*)" shows every file, names without a dot too.
TEST(FileDialogs, AllFilesShowsNamesWithoutAnExtension)
{
    QFileDialog d(nullptr, "Open", QDir::tempPath());
    d.setOption(QFileDialog::DontUseNativeDialog);
    DesktopMessages::prepareFileDialog(
        d, "VeltorScript Source (*.vsc);;Initialization Files (*.ini);;All Files (*.*)");
    auto *model = d.findChild<QFileSystemModel *>();
    auto *types = d.findChild<QComboBox *>("fileTypeCombo");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(model->nameFilters(), QStringList{"*.vsc"});
    ASSERT_EQ(types->count(), 3);
    EXPECT_EQ(types->itemText(2), "All Files (*.*)");
    // The user picks the last entry.
    types->setCurrentIndex(2);
    emit types->activated(2);
    emit types->textActivated(types->itemText(2));
    EXPECT_EQ(model->nameFilters(), QStringList{"*"});
    types->setCurrentIndex(1);
    emit types->activated(1);
    emit types->textActivated(types->itemText(1));
    EXPECT_EQ(model->nameFilters(), QStringList{"*.ini"});
}
} // namespace
