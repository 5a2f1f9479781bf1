// The preferences dialog as the user meets it: its pages, the enable toggles, the token commands
// with their file dialogs and questions, and the token list's data file.
#include "ShellFixture.h"

#include "platform/DesktopMessages.h"
#include "platform/Errors.h"
#include "platform/FileNameEdit.h"
#include "shell/TokenStream.h"
#include "shell/_Prefs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace {

// Drives the preferences dialog through the global `Prefs` and `Main` objects and judges it by
// what its controls show and what it leaves on disk. Its tests begin with `start()`, preceded only
// by files that startup is meant to read. File names and answers are queued in `msgs` before the
// click that needs them, and the same object records the dialogs, questions, notices and sounds
// that came of it. `runDialog` covers behaviour that depends on the modal loop, while other tests
// click the controls or call `SaveSettings` directly. Saved results are read back as ini text, as
// raw bytes, or as a `TokenTree` loaded with `TokenStream`.
class Prefs_ : public ShellFixture {
protected:
    // A list file with the given tokens (token, value) at the top level.
    static std::string listBytes(std::initializer_list<std::pair<std::string, std::string>> tokens)
    {
        // Item 0 is the root, so tokens start at index 1: {"A", "1"} becomes items[1] with text
        // "A" and the single column "1". This is why the size checks further down expect one item
        // more than there are tokens.
        TokenTree t;
        for (const auto &[tok, val] : tokens) {
            // `addChild` hands back an index, and the item is looked up again for each field, so
            // nothing holds a reference into `items` while the tree grows.
            const int i = t.addChild(0);
            t.items[size_t(i)].text = tok;
            t.items[size_t(i)].columns = {val};
        }
        return TokenStream::WriteTreeItems(t);
    }
    // Lists the top-level rows only, as "token=value"; nested rows are left out and a blank row
    // comes out as "=".
    static QStringList tokens()
    {
        QStringList out;
        for (int i = 0; i < Prefs->TokenList->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *w = Prefs->TokenList->topLevelItem(i);
            out << w->text(0) + "=" + w->text(1);
        }
        return out;
    }
    // Runs Tools > Preferences; inside the modal loop `inside` looks around, then `close` ends it.
    void runDialog(const std::function<void()> &inside, const std::function<void()> &close)
    {
        // The timer has to be queued before the menu command, because that call blocks until the
        // dialog closes. The zero timeout fires inside the dialog's own event loop, and `close`
        // must really end the dialog or the command would not return.
        bool ran = false;
        QTimer::singleShot(0, Prefs, [&] {
            inside();
            close();
            ran = true;
        });
        Main->Preferences1Click();
        // Without this check a dialog that failed to open would skip everything in `inside`, and
        // the expectations placed there would go unnoticed.
        EXPECT_TRUE(ran);
    }
    // Asks for the Active colour group by name, so the answer is the same whether the window has
    // the focus or the box is disabled, and can be compared with the application palette's Active
    // colours.
    QColor base(TFileNameEdit *box) const
    {
        return box->lineEdit()->palette().color(QPalette::Active, QPalette::Base);
    }
};

TEST_F(Prefs_, OpensOnTheGeneralPageWithItsSevenPages)
{
    start();
    QStringList captions;
    for (int i = 0; i < Prefs->PageControl1->count(); ++i)
        captions << Prefs->PageControl1->tabText(i);
    EXPECT_EQ(captions, QStringList({"System Info", "General", "Default Packages",
                                     "New Class Template", "Tokens", "Scripts",
                                     "C++ and Version Control"}));
    EXPECT_EQ(Prefs->windowTitle(), "Preferences");
    EXPECT_TRUE(Prefs->GamePath->isReadOnly());
    EXPECT_TRUE(Prefs->CompEXE->isReadOnly());
    EXPECT_FALSE(Prefs->Remove->isEnabled());
    EXPECT_FALSE(Prefs->PageControl2->isEnabled()) << "the scripts cannot be run yet";

    // The second round shows that the page and the focus are reset at each opening and not just at
    // the first. Each round starts from index 4 so that finding index 1, "General", cannot be a
    // leftover.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Prefs->PageControl1->setCurrentIndex(4); // left on "Tokens"
        int page = -1;
        QWidget *focus = nullptr;
        // Page and focus are noted while the dialog is open and compared after it has closed, so
        // closing it has no influence on the values.
        runDialog(
            [&] {
                page = Prefs->PageControl1->currentIndex();
                focus = Prefs->focusWidget();
            },
            [] { Prefs->Button2->click(); });
        EXPECT_EQ(page, 1);
        EXPECT_EQ(focus, Prefs->Button1);
    }
}

TEST_F(Prefs_, CheckBoxesShowTheirCaptions)
{
    start();
    struct Case {
        QCheckBox *box;
        const char *caption;
        bool captionLeft; // the "General" page shows the caption left of the box
    };
    const Case cases[] = {
        {Prefs->CheckAll, "Check All resources for changes", true},
        {Prefs->PreviewCompile, "Preview Compile Tasklist", true},
        {Prefs->AutoCloseCompile, "Auto Close Compile Window", true},
        {Prefs->AutoSave, "Auto-Save workspace and project", true},
        {Prefs->AutoLoadProject, "Auto Load Last Opened Project", true},
        {Prefs->AutoExpand, "Auto-Expand Properties List", true},
        {Prefs->LimitPopups, "Limit Non-Critical Popups", true},
        {Prefs->BeQuiet, "Silence Message Sounds", true},
        {Prefs->MinimizeOnRun, "Minimize Editor when running the Game", true},
        {Prefs->RestrictTolm, "Restrict Tolm to 1 Instance Only", true},
        {Prefs->AutoExpandClass, "Find Class in Hierarchy when opening", true},
        {Prefs->AutoRefreshInspector, "Auto-Refresh Inspector When Activated", true},
        {Prefs->PerformPreCompile, "Perform Pre-Compile Script", false},
        {Prefs->PerformPostCompile, "Perform Post-Compile Script", false},
        {Prefs->UseVC, "Open .CPP and .H files in Visual C++ .NET", false},
        {Prefs->VCUpdatePackage, "Automatically add new packages to solution", false},
        {Prefs->VCUpdateClass, "Automatically add new classes to their package's solution", false},
        {Prefs->SimpleVersioning, "Enable  Simple Versioning (Text base Change List)", false},
        {Prefs->ComplexVersioning, "Enable Versioning DLL", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        EXPECT_EQ(c.box->text(), c.caption);
        // A right-to-left layout is what puts the caption on the left of the box. Comparing the
        // two booleans also catches a box that is mirrored although its entry says false.
        EXPECT_EQ(c.box->layoutDirection() == Qt::RightToLeft, c.captionLeft);
    }
}

TEST_F(Prefs_, OkStoresTheControlsAndCancelRestoresThem)
{
    start();
    // Gives the stored settings a value other than the default, so that the Cancel below has
    // something to return to: falling back to the defaults would uncheck the box and fail.
    runDialog([] { Prefs->CheckAll->setChecked(true); }, [] { Prefs->Button1->click(); });
    EXPECT_NE(ini().find("CheckAll=true"), std::string::npos);

    runDialog(
        [] {
            Prefs->CheckAll->setChecked(false);
            Prefs->GameCmd->setText("-unsaved");
            Prefs->CompileLog->setText("Unsaved.log");
        },
        [] { Prefs->reject(); }); // Esc or the close box
    // Each control goes back to the value in force before this run: the check from the earlier OK,
    // and the untouched texts from startup.
    EXPECT_TRUE(Prefs->CheckAll->isChecked());
    EXPECT_EQ(Prefs->GameCmd->text(), "");
    EXPECT_EQ(Prefs->CompileLog->text(), "Zund.log");
    // The compile log has no key: OK keeps its name for the run, a later Cancel returns to it.
    runDialog([] { Prefs->CompileLog->setText("Mine.log"); }, [] { Prefs->Button1->click(); });
    runDialog([] { Prefs->CompileLog->setText("Other.log"); }, [] { Prefs->reject(); });
    EXPECT_EQ(Prefs->CompileLog->text(), "Mine.log");
    EXPECT_NE(ini().find("CheckAll=true"), std::string::npos);
}

// Enter in a text box presses OK, also after the focus has been on another button: it must not
// cancel the dialog and throw away what was typed.
TEST_F(Prefs_, EnterInATextBoxPressesOk)
{
    start();
    // In a Qt dialog a focused push button can take over as the default button, the one Enter
    // presses. Both buttons are therefore given the focus before the text box gets it.
    for (QPushButton *before : {Prefs->Button2, Prefs->Button3}) {
        SCOPED_TRACE(before->objectName().toStdString());
        // Shown without a modal loop, so the test keeps control and can send the key itself.
        Prefs->show();
        // The text box must be on the visible page, as a widget on a hidden page cannot take the
        // keyboard focus.
        Prefs->PageControl1->setCurrentIndex(0); // "System Info"
        before->setFocus();
        QApplication::processEvents();
        Prefs->GameCmd->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), Prefs->GameCmd);
        // -1 is neither Accepted (1) nor Rejected (0), so the result of the previous round cannot
        // pass for this one's.
        Prefs->setResult(-1);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // `sendEvent` delivers the key before it returns, so the result can be read on the next
        // line without running the event loop.
        QApplication::sendEvent(Prefs->GameCmd, &enter);
        EXPECT_EQ(Prefs->result(), QDialog::Accepted);
    }
}

TEST_F(Prefs_, TogglesEnableTheirDependantsAndColourTheFileBoxes)
{
    start();
    const QColor window = QApplication::palette().color(QPalette::Active, QPalette::Base);
    const QColor inactive = QApplication::palette().color(QPalette::Active, QPalette::Window);
    // If the palette gave both roles the same colour, the colour checks below could not tell an
    // enabled box from a disabled one.
    ASSERT_NE(window, inactive);
    EXPECT_FALSE(Prefs->VCWorkspace->isEnabled());
    EXPECT_EQ(base(Prefs->VCWorkspace), inactive);

    Prefs->UseVC->click();
    EXPECT_TRUE(Prefs->VCWorkspace->isEnabled());
    EXPECT_TRUE(Prefs->VCUpdatePackage->isEnabled());
    EXPECT_TRUE(Prefs->VCUpdateClass->isEnabled());
    EXPECT_EQ(base(Prefs->VCWorkspace), window);
    // The dependants get values of their own before the toggle is switched off, which lets the
    // checks below tell "disabled but kept" from "disabled and reset".
    Prefs->VCUpdatePackage->click();
    Prefs->VCUpdateClass->click();
    Prefs->VCWorkspace->setText("My.sln");
    Prefs->UseVC->click();
    EXPECT_FALSE(Prefs->VCWorkspace->isEnabled());
    EXPECT_FALSE(Prefs->VCUpdatePackage->isEnabled());
    EXPECT_FALSE(Prefs->VCUpdateClass->isEnabled());
    EXPECT_EQ(base(Prefs->VCWorkspace), inactive);
    EXPECT_TRUE(Prefs->VCUpdatePackage->isChecked()) << "values stay";
    EXPECT_TRUE(Prefs->VCUpdateClass->isChecked());
    EXPECT_EQ(Prefs->VCWorkspace->text(), "My.sln");

    struct Case {
        QCheckBox *box;
        TFileNameEdit *file;
    };
    // Both toggles start unchecked, so the first click enables the file box and the second
    // disables it again.
    for (const Case &c : {Case{Prefs->SimpleVersioning, Prefs->ChangeList},
                          Case{Prefs->ComplexVersioning, Prefs->VersionDLL}}) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        c.box->click();
        EXPECT_TRUE(c.file->isEnabled());
        EXPECT_EQ(base(c.file), window);
        c.box->click();
        EXPECT_FALSE(c.file->isEnabled());
        EXPECT_EQ(base(c.file), inactive);
    }
    for (auto [box, edit] : {std::pair{Prefs->PerformPreCompile, Prefs->PreCompileScript},
                             std::pair{Prefs->PerformPostCompile, Prefs->PostCompileScript}}) {
        box->setChecked(true);
        // `PageControl2` is itself disabled, so plain `isEnabled()` would be false in both states.
        // `isEnabledTo` leaves that ancestor out and shows the edit's own state.
        EXPECT_TRUE(edit->isEnabledTo(Prefs->PageControl2));
        box->setChecked(false);
        EXPECT_FALSE(edit->isEnabledTo(Prefs->PageControl2));
    }
}

TEST_F(Prefs_, FileBoxesBrowseWithTheirOwnDialogAndTakeDroppedFiles)
{
    start();
    // A file in the game's System folder is named as its readers look for it; one from
    // elsewhere keeps its full name.
    msgs->fileNames = {system + "/Other.ini", tmp.path() + "/Far.ini"};
    // Each browse takes the next queued name: the first click gets the file in the System folder,
    // which is shortened to "Other.ini", and the second gets the one outside it, which keeps its
    // path.
    Prefs->GameINI->findChild<QToolButton *>()->click();
    EXPECT_EQ(msgs->texts("open"), QStringList{"Find the game's initialization file..."});
    EXPECT_EQ(Prefs->GameINI->text(), "Other.ini");
    Prefs->GameINI->findChild<QToolButton *>()->click();
    EXPECT_EQ(Prefs->GameINI->text(), tmp.path() + "/Far.ini");
    EXPECT_EQ(QDir::currentPath(), system) << "the program folder stays the current folder";
    msgs->clear();
    Prefs->VersionDLL->findChild<QToolButton *>()->click();
    EXPECT_TRUE(msgs->texts("save").isEmpty()) << "a disabled box does not browse";
    Prefs->ComplexVersioning->setChecked(true);
    // The box is enabled by now, so its dialog does open, but no file name is queued and the fake
    // dialog answers as if cancelled. The text must stay empty.
    Prefs->VersionDLL->findChild<QToolButton *>()->click(); // cancelled
    EXPECT_EQ(Prefs->VersionDLL->text(), "");

    // The logs and the version-control files may be named before they exist: their dialog
    // takes a new name (the log boxes add their extension to a bare one).
    Prefs->SimpleVersioning->setChecked(true);
    Prefs->UseVC->setChecked(true);
    msgs->fileNames = {system + "/Fresh", tmp.path() + "/Compile.txt", tmp.path() + "/New.sln",
                       tmp.path() + "/Changes.txt"};
    for (TFileNameEdit *box : {Prefs->GameLog, Prefs->CompileLog, Prefs->VCWorkspace,
                               Prefs->ChangeList})
        box->findChild<QToolButton *>()->click();
    // The record has not been cleared since the cancelled browse for the versioning DLL, so that
    // title comes first, followed by those of the solution file and the change list. The two log
    // boxes appear under "open" instead.
    EXPECT_EQ(msgs->texts("save"),
              (QStringList{"Find the versioning dll to use...",
                           "File the VC.NET Solution file to use...",
                           "Select a location and name for the change list..."}));
    EXPECT_EQ(msgs->texts("open"),
              (QStringList{"Find the game's log file...", "Find the compilers's log file..."}));
    // Two rules meet here: "Fresh" has no extension and gains ".LOG", and its System folder is
    // then dropped from the name. The compile log below already ends in ".txt" and is kept as
    // chosen.
    EXPECT_EQ(Prefs->GameLog->text(), "Fresh.LOG");
    EXPECT_EQ(Prefs->CompileLog->text(), tmp.path() + "/Compile.txt");
    EXPECT_EQ(Prefs->VCWorkspace->text(), tmp.path() + "/New.sln");
    EXPECT_EQ(Prefs->ChangeList->text(), tmp.path() + "/Changes.txt");

    // Plays a drop as Qt delivers it, the enter event first and then the drop, both sent to the
    // inner line edit. The mime data lives on the stack, which is enough because both sends finish
    // before the lambda returns.
    auto drop = [](TFileNameEdit *box, const QString &file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QLineEdit *edit = box->lineEdit();
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QDropEvent dropped(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &dropped);
    };
    drop(Prefs->GameLog, system + "/Dropped.log");
    EXPECT_EQ(Prefs->GameLog->text(), "Dropped.log");
    drop(Prefs->UserINI, "/tmp/Dropped.ini");
    EXPECT_EQ(Prefs->UserINI->text(), "/tmp/Dropped.ini");
    // The solution box is enabled at this point, so refusing drops is a property of the box and
    // not a side effect of its toggle.
    EXPECT_FALSE(Prefs->VCWorkspace->lineEdit()->acceptDrops());
}

TEST_F(Prefs_, ImportReplacesTheListAndReportsThroughShowInfo)
{
    start();
    const QString file = tmp.path() + "/Mine.TKL";
    writeFile(file, listBytes({{"NAME", "Tolm"}, {"YEAR", "2004"}}));
    writeFile(tmp.path() + "/Other.TKL", listBytes({{"ONLY", "1"}}));

    msgs->fileNames = {file};
    Prefs->BitBtn1->click();
    EXPECT_EQ(tokens(), QStringList({"NAME=Tolm", "YEAR=2004"}));
    EXPECT_EQ(msgs->texts("message"), QStringList{"Tokens Loaded!"});
    // The notice comes with a sound; the recorded alerts hold that sound's name.
    EXPECT_EQ(msgs->alerts, QStringList{"SystemHand"});

    // The scripts page's glyph button does the same; an import never merges.
    msgs->clear();
    Prefs->LimitPopups->setChecked(true);
    msgs->fileNames = {tmp.path() + "/Other.TKL"};
    Prefs->SpeedButton11->click();
    // The two tokens of the first import are gone, which shows replacement; a merge would have
    // left three rows.
    EXPECT_EQ(tokens(), QStringList{"ONLY=1"});
    EXPECT_TRUE(msgs->texts("message").isEmpty()) << "a non-critical notice, limited";

    msgs->clear();
    // With nothing queued the dialog opens once and returns no name, so the list, the notices and
    // the sounds must stay as they were.
    Prefs->BitBtn1->click(); // cancelled
    EXPECT_EQ(tokens(), QStringList{"ONLY=1"});
    EXPECT_EQ(msgs->texts("open").size(), 1);
    EXPECT_TRUE(msgs->alerts.isEmpty());
}

TEST_F(Prefs_, ImportFailuresReachTheErrorBoxBeforeTheSuccessMessage)
{
    start();
    // A list with one known token is loaded first, so that a failed import which cleared or partly
    // filled the list would show.
    writeFile(tmp.path() + "/Mine.TKL", listBytes({{"A", "1"}}));
    msgs->fileNames = {tmp.path() + "/Mine.TKL"};
    Prefs->BitBtn1->click();
    // Cutting five bytes off the end still leaves the first token whole. An import that filled the
    // list while reading would show such rows before it met the error.
    const std::string good = listBytes({{"ONE", "1"}, {"TWO", "2"}});
    struct Case {
        const char *name;
        std::string bytes;
        bool exists;
        QString error;
    };
    const Case cases[] = {
        {"missing file", "", false, "Cannot open file " + tmp.path() + "/Bad.TKL"},
        {"empty file", "", true, "Stream read error"},
        {"cut inside the second item", good.substr(0, good.size() - 5), true, "Stream read error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case left behind, so the file exists only when the case asks
        // for it.
        QFile::remove(tmp.path() + "/Bad.TKL");
        if (c.exists)
            writeFile(tmp.path() + "/Bad.TKL", c.bytes);
        msgs->clear();
        msgs->fileNames = {tmp.path() + "/Bad.TKL"};
        Prefs->BitBtn1->click();
        EXPECT_EQ(msgs->texts("error"), QStringList{c.error});
        EXPECT_TRUE(msgs->texts("message").isEmpty());
        EXPECT_EQ(tokens(), QStringList{"A=1"}) << "a failed import changes nothing";
    }
    // OK after the failures stores the list as it was, not a part of the bad file.
    Prefs->SaveSettings();
    EXPECT_EQ(readFile(tolmDir() + "/Tokens.tolm"), listBytes({{"A", "1"}}));
}

TEST_F(Prefs_, ExportAsksBeforeReplacingAndAddsTheExtension)
{
    start();
    Prefs->ExportTokens1Click();
    EXPECT_EQ(msgs->texts("message"), QStringList{"Nothing to Export"});
    EXPECT_TRUE(msgs->texts("save").isEmpty()) << "no dialog for an empty list";

    writeFile(tmp.path() + "/In.TKL", listBytes({{"A", "1"}, {"B", "2"}}));
    msgs->fileNames = {tmp.path() + "/In.TKL"};
    Prefs->BitBtn1->click();
    ASSERT_EQ(tokens(), QStringList({"A=1", "B=2"}));
    // Marks the second token, B, because the export records which row is selected; the byte
    // comparison below depends on it.
    Prefs->TokenList->topLevelItem(1)->setSelected(true);

    msgs->clear();
    // The chosen name has no extension, so the export must create "Out.TKL" and not "Out".
    msgs->fileNames = {tmp.path() + "/Out"};
    Prefs->BitBtn2->click();
    const QString out = tmp.path() + "/Out.TKL";
    ASSERT_TRUE(FileSystem::exists(out));
    EXPECT_EQ(msgs->texts("message"), QStringList{"Tokens Saved!"});
    EXPECT_TRUE(msgs->texts("yesno").isEmpty());
    TokenTree written;
    TokenStream::LoadFile(out, written);
    ASSERT_EQ(written.items.size(), 3u);
    EXPECT_EQ(written.items[2].text, "B");
    // The selection is written (and not restored by a read).
    const std::string bytes = readFile(out);
    // A loaded tree does not bring the selection back, so the file is compared as bytes. The
    // expected tree is read from a plain list and then flagged at items[2], which is B because the
    // root takes index 0.
    TokenTree expect;
    TokenStream::ReadTreeItems(listBytes({{"A", "1"}, {"B", "2"}}), expect);
    expect.items[2].flags |= TokenSelected;
    EXPECT_EQ(bytes, TokenStream::WriteTreeItems(expect));

    writeFile(out, "old");
    // No has to come first: it leaves "old" in place, so the second round meets an existing file
    // again and Yes has something to replace.
    for (auto [answer, replaced] : {std::pair{UserMessages::No, false},
                                    std::pair{UserMessages::Yes, true}}) {
        SCOPED_TRACE(replaced);
        msgs->clear();
        msgs->fileNames = {out};
        msgs->answers = {answer};
        Prefs->SpeedButton12->click();
        EXPECT_EQ(msgs->texts("yesno"),
                  QStringList{"The file " + out + " already exists, overwrite?"});
        // The file must still read "old" exactly when the answer was No, so one line covers both
        // rounds.
        EXPECT_EQ(readFile(out) == "old", !replaced);
        EXPECT_EQ(msgs->texts("message"),
                  replaced ? QStringList{"Tokens Saved!"} : QStringList());
    }
}

TEST_F(Prefs_, ClearAsksAndTheAssociationButtonAlwaysSpeaks)
{
    start();
    writeFile(tmp.path() + "/In.TKL", listBytes({{"A", "1"}}));
    msgs->fileNames = {tmp.path() + "/In.TKL"};
    Prefs->BitBtn1->click();
    msgs->clear();
    msgs->answers = {UserMessages::No};
    Prefs->Clear->click();
    EXPECT_EQ(msgs->texts("yesno"), QStringList{"Clear the tokens... are you sure"});
    EXPECT_EQ(tokens(), QStringList{"A=1"});
    msgs->answers = {UserMessages::Yes};
    Prefs->Clear->click();
    EXPECT_TRUE(tokens().isEmpty());
    // An answer is queued in case the question comes again; only the list staying empty is
    // checked, not whether the question was asked.
    msgs->answers = {UserMessages::Yes};
    Prefs->Clear->click(); // on an empty list
    EXPECT_TRUE(tokens().isEmpty());

    msgs->clear();
    // Both silencing options are on: the notice must appear in spite of the first, while the
    // second still suppresses its sound.
    Prefs->LimitPopups->setChecked(true);
    Prefs->BeQuiet->setChecked(true);
    Prefs->Button3->click();
    EXPECT_EQ(msgs->texts("message"), QStringList{"Not Yet Functional"});
    EXPECT_TRUE(msgs->alerts.isEmpty());
}

// What is typed into the boxes, the memos and the token list is stored as Windows-1252; a
// character the file cannot hold is asked about first, and No leaves that file as it was.
TEST_F(Prefs_, TypedTextIsStoredAsWindows1252AndNeverTurnedIntoQuestionMarksUnasked)
{
    start();
    // Four characters lie outside ASCII, and each has a single byte in Windows-1252: U+00A9 is A9,
    // U+2013 is 96, U+2019 is 92 and U+20AC is 80. In the literal below, a hex escape runs on
    // through any hex digit, so the character after each one must not be such a digit.
    const QString typed = QString::fromUtf8("// \u00A9 2026 \u2013 the team\u2019s \u20AC class");
    const std::string bytes = "// \xA9 2026 \x96 the team\x92s \x80 class";
    Prefs->HeaderTemplate->setPlainText(typed);
    Prefs->GameCmd->setText(QString::fromUtf8("-name=Caf\u00E9 \u2018x\u2019"));
    Prefs->Add->click();
    // The token column and the value column are converted separately: U+0160 becomes byte 8A and
    // U+2026 becomes byte 85.
    Prefs->TokenList->topLevelItem(0)->setText(0, QString::fromUtf8("\u0160TEP"));
    Prefs->TokenList->topLevelItem(0)->setText(1, QString::fromUtf8("\u2026"));
    runDialog([] {}, [] { Prefs->Button1->click(); });
    EXPECT_TRUE(msgs->texts("yesno").isEmpty());
    // The memo text had no final line break, and the stored template ends with one.
    EXPECT_EQ(readFile(tolmDir() + "/Newclass.tolm"), bytes + "\r\n");
    EXPECT_NE(ini().find("GameCMD=-name=Caf\xE9 \x91x\x92"), std::string::npos);
    TokenTree stored;
    TokenStream::LoadFile(tolmDir() + "/Tokens.tolm", stored);
    ASSERT_EQ(stored.items.size(), 2u);
    EXPECT_EQ(stored.items[1].text, "\x8ATEP");
    EXPECT_EQ(stored.items[1].columns, std::vector<std::string>{"\x85"});

    // An arrow on the template's second line and in a token: No stores neither.
    const QString arrow = QString::fromUtf8("\u2192");
    Prefs->HeaderTemplate->setPlainText(typed + "\nx " + arrow);
    Prefs->TokenList->topLevelItem(0)->setText(1, arrow);
    // One answer for each file that holds the arrow, used in the order of saving: the template
    // first, then the token list.
    msgs->answers = {UserMessages::No, UserMessages::No};
    runDialog([] {}, [] { Prefs->Button1->click(); });
    EXPECT_EQ(msgs->texts("yesno"),
              (QStringList{"Some text in " + tolmDir() + "/Newclass.tolm cannot be stored in this "
                           "file: '" + arrow + "' on line 2. Save it as '?' anyway?",
                           "Some text in " + tolmDir() + "/Tokens.tolm cannot be stored in this "
                           "file: '" + arrow + "' on line 1. Save it as '?' anyway?"}));
    // Refusing keeps the whole earlier file, not just the line in question: the first line was
    // storable, yet nothing was rewritten.
    EXPECT_EQ(readFile(tolmDir() + "/Newclass.tolm"), bytes + "\r\n");
    TokenStream::LoadFile(tolmDir() + "/Tokens.tolm", stored);
    EXPECT_EQ(stored.items[1].columns, std::vector<std::string>{"\x85"});

    // Yes stores the '?'.
    msgs->clear();
    // The controls still hold the arrow after the refusal, so the next OK asks both questions
    // again.
    msgs->answers = {UserMessages::Yes, UserMessages::Yes};
    runDialog([] {}, [] { Prefs->Button1->click(); });
    EXPECT_EQ(msgs->texts("yesno").size(), 2);
    EXPECT_EQ(readFile(tolmDir() + "/Newclass.tolm"), bytes + "\r\nx ?\r\n");
}

TEST_F(Prefs_, AddAndRemoveEditTheList)
{
    start();
    Prefs->Add->click();
    ASSERT_EQ(Prefs->TokenList->topLevelItemCount(), 1);
    QTreeWidgetItem *w = Prefs->TokenList->topLevelItem(0);
    w->setText(0, "NEW");
    w->setText(1, "value");
    Prefs->SaveSettings();
    TokenTree stored;
    TokenStream::LoadFile(tolmDir() + "/Tokens.tolm", stored);
    ASSERT_EQ(stored.items.size(), 2u);
    EXPECT_EQ(stored.items[1].text, "NEW");
    EXPECT_EQ(stored.items[1].columns, std::vector<std::string>{"value"});

    // `Remove` follows the selection, so the row is deselected first to see the button go off,
    // then selected to see it come on. The row pointer is not used once `Remove` has been clicked,
    // as the row has then left the list.
    Prefs->TokenList->clearSelection();
    EXPECT_FALSE(Prefs->Remove->isEnabled());
    w->setSelected(true);
    ASSERT_TRUE(Prefs->Remove->isEnabled());
    Prefs->Remove->click();
    EXPECT_EQ(Prefs->TokenList->topLevelItemCount(), 0);
    EXPECT_FALSE(Prefs->Remove->isEnabled());
}

TEST_F(Prefs_, TheStoredListFollowsTheDataFileRules)
{
    // A stored list with attributes the program does not use comes back byte for byte.
    TokenTree rich;
    // The indices come out as root 0, `a` 1, its child 2 and a second top-level item 3. That last
    // item is left blank and shows as "=" in the list.
    const int a = rich.addChild(0);
    const int child = rich.addChild(a);
    rich.addChild(0);
    rich.items[size_t(a)].text = "A";
    rich.items[size_t(a)].columns = {"1", "second column"};
    rich.items[size_t(a)].hint = "tip";
    rich.items[size_t(a)].flags = TokenBold | TokenExpanded | 0x4000;
    rich.items[size_t(a)].useStyles = 1;
    rich.items[size_t(a)].styles.resize(2);
    rich.items[size_t(a)].color = 0x80000008;
    rich.items[size_t(child)].text = "child";
    rich.items[0].text = "root text";
    const std::string stored = TokenStream::WriteTreeItems(rich);
    // Written before `start()` so that startup reads it as the stored list.
    writeFile(system + "/Tolm/Tokens.tolm", stored);
    start();
    ASSERT_EQ(tokens(), QStringList({"A=1", "="}));
    EXPECT_TRUE(Prefs->TokenList->topLevelItem(0)->isExpanded());
    // With the file gone, the save has to rebuild it from what the program holds in memory. Had it
    // stayed, a save that wrote nothing would pass the byte comparison too.
    QFile::remove(tolmDir() + "/Tokens.tolm");
    Prefs->SaveSettings();
    EXPECT_EQ(readFile(tolmDir() + "/Tokens.tolm"), stored);

    // An import followed by Cancel: the stored list returns.
    writeFile(tmp.path() + "/In.TKL", listBytes({{"IMPORTED", "1"}}));
    runDialog(
        [&] {
            msgs->fileNames = {tmp.path() + "/In.TKL"};
            Prefs->BitBtn1->click();
        },
        [] { Prefs->Button2->click(); });
    EXPECT_EQ(tokens(), QStringList({"A=1", "="}));

    // An emptied list deletes the file; with no file a reload keeps what the list holds.
    msgs->answers = {UserMessages::Yes};
    Prefs->Clear->click();
    // From here on there is no stored file, which the reload below needs: it must leave the
    // imported token alone instead of emptying the list.
    Prefs->SaveSettings();
    EXPECT_FALSE(FileSystem::exists(tolmDir() + "/Tokens.tolm"));
    msgs->fileNames = {tmp.path() + "/In.TKL"};
    Prefs->BitBtn1->click();
    Prefs->LoadSettings();
    EXPECT_EQ(tokens(), QStringList{"IMPORTED=1"});
}

TEST_F(Prefs_, ADamagedStoredListIsLeftAloneUntilTheListChanges)
{
    const std::string good = listBytes({{"ONE", "1"}, {"TWO", "2"}});
    const std::string damaged = good.substr(0, good.size() - 5);
    writeFile(system + "/Tolm/Tokens.tolm", damaged);
    start();
    // Only the first reported error is examined, so further errors during startup would not fail
    // the test.
    ASSERT_FALSE(msgs->texts("error").isEmpty());
    EXPECT_EQ(msgs->texts("error").first(), "Stream read error");
    ASSERT_EQ(tokens(), QStringList({"ONE=1", "TWO=2"})) << "what was read stays";
    // Selection does go into written lists, so this checks that it does not by itself count as an
    // edit. Otherwise the save would replace the damaged file with the part that could be read.
    Prefs->TokenList->topLevelItem(0)->setSelected(true); // not a change of the list
    Prefs->SaveSettings();
    EXPECT_EQ(readFile(tolmDir() + "/Tokens.tolm"), damaged);

    // Changing a value is a real edit, so the next save writes the whole list over the damaged
    // file, and the result loads again as the root and two tokens.
    Prefs->TokenList->topLevelItem(1)->setText(1, "two");
    Prefs->SaveSettings();
    TokenTree back;
    TokenStream::LoadFile(tolmDir() + "/Tokens.tolm", back);
    ASSERT_EQ(back.items.size(), 3u);
    EXPECT_EQ(back.items[2].columns, std::vector<std::string>{"two"});
}

} // namespace

namespace {
// The log boxes browse with an open dialog, which takes the name of a log not written yet.
TEST(FileDialogs, TheOpenDialogForANewFileSaysOpenAndTakesAMissingName)
{
    // This test works without the shell fixture: it opens a real `DesktopMessages` dialog and
    // operates its widgets from timers, since the call that opens it blocks.
    QTemporaryDir dir;
    const QString missing = dir.path() + "/NotYet.log";
    QString button;
    QTimer poll;
    // The dialog appears some time after the call has begun, so the timer looks every 10 ms until
    // a file dialog is the active modal window.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        // Stopped before the dialog is touched, so the handler cannot run a second time while the
        // dialog is closing.
        poll.stop();
        auto *box = d->findChild<QDialogButtonBox *>();
        auto *name = d->findChild<QLineEdit *>("fileNameEdit");
        // A failed assertion leaves only this lambda. The dialog would stay open with the polling
        // stopped, until the five-second timer closes it.
        ASSERT_TRUE(box && name);
        name->setText(missing);
        // The accept button, whichever role it has.
        for (QAbstractButton *b : box->buttons())
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) {
                // The caption is taken before the click, because the click ends the dialog.
                // Removing '&' drops the keyboard mnemonic, so "&Open" compares as "Open".
                button = b->text().remove('&');
                b->click();
            }
    });
    poll.start(10);
    // Ends a dialog that nobody answered, so a failure shows up as a wrong result and not as a
    // test run that hangs. With no modal window open it does nothing.
    QTimer::singleShot(5000, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    DesktopMessages m;
    // The file is never created, so getting its name back proves that the dialog does not insist
    // on an existing file.
    EXPECT_EQ(m.openNewFileName("Find the game's log file...", dir.path(), "Log Files (*.LOG)"),
              missing);
    EXPECT_EQ(button, "Open");
}
} // namespace
