// The compile window, the errors window and the game-log window against the real windows, on a
// copy of the sample game with its stand-in compiler.
#include "CompileTestUtil.h"
#include "ShellFixture.h"

#include "compile/LogFileColouring.h"
#include "compile/_Compile.h"
#include "compile/_Errors.h"
#include "compile/_GameLog.h"
#include "compile/_rebuild.h"
#include "editor/_Editor.h"
#include "platform/DosDate.h"
#include "platform/FileNameEdit.h"
#include "platform/LogView.h"
#include "platform/TextComponent.h"
#include "platform/ViewAccessibility.h"
#include "shell/_OutputLog.h"
#include "shell/_Prefs.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QScopeGuard>
#include <QWindow>

#include <csignal>

#include <algorithm>

using compiletest::setMTime;
using compiletest::writeBytes;

namespace {

class CompileUi : public ShellFixture {
protected:
    // Origin of the file times. The compiled Ravenfall package carries base + 100, touch() gives a
    // source base + 200, and base + 300 makes a package newer than a touched source.
    time_t base = 1700000000;

    void SetUp() override
    {
        ShellFixture::SetUp();
        if (!compiletest::haveSampleGame())
            GTEST_SKIP() << "no sample game";
        compiletest::copySampleGame(game, base);
        start();
        Prefs->DefaultPacks->setPlainText("Core\nEngine");
        Prefs->PreviewCompile->setChecked(false);
        Prefs->AutoCloseCompile->setChecked(false);
    }
    void touch(const QString &rel) { setMTime(game + "/" + rel, base + 200); }
    static QStringList outputLines() { return OutputLog->Lines(); }
};

TEST_F(CompileUi, F7AfterTouchingAClassRunsTheCompilerAndShowsTheOutcome)
{
    touch("Ravenfall/Classes/RavenHUD.vsc");
    // Puts -NoBind into the command line checked below; the debug run of the next test, which
    // leaves the box alone, has no such switch.
    Main->NoBind->setChecked(true);
    Main->Compile1->trigger();

    EXPECT_TRUE(Compile->isVisible());
    EXPECT_EQ(Compile->CurrentTitle->text(), "Finished, but there were errors!");
    EXPECT_EQ(Compile->VSCErrors->text(), "1 Errors");
    EXPECT_EQ(Compile->VSCWarnings->text(), "1 Warnings");
    EXPECT_EQ(Compile->Status->text(), " Call to 'FireNextLink': bad or missing parameters");
    EXPECT_TRUE(Compile->Button1->isEnabled());
    // The bar reaches its end even when the compiler reported errors, because it follows the
    // packages and not the outcome.
    EXPECT_EQ(Compile->AllPkg->value(), Compile->AllPkg->maximum());
    EXPECT_EQ(Compile->StatusPanel[0]->text(), "Zund.EXE make -NoBind -Silent");
    EXPECT_EQ(Compile->StatusPanel[1]->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(Compile->StatusPanel[2]->text(), "Release Mode");
    // Ravenfall was touched and MoorTools never compiled; in run order.
    ASSERT_EQ(rebuild->BuildList->count(), 2);
    EXPECT_EQ(rebuild->BuildList->item(0)->text(), "Ravenfall");
    EXPECT_EQ(rebuild->BuildList->item(1)->text(), "MoorTools");

    const QStringList errors = Errors->Lines();
    // One warning and one error, in the order the compiler printed them, which agrees with the two
    // counters above.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].contains(": ExecWarning, Expression has no effect"));
    EXPECT_TRUE(errors[1].contains(": Error, Call to 'FireNextLink'"));
    const QStringList out = outputLines();
    EXPECT_TRUE(out.contains("--------------------MoorTools - Release--------------------"));
    EXPECT_TRUE(out.contains(errors[1]));
    // No blank line from the compiler or the window itself may reach the output.
    EXPECT_FALSE(out.contains(""));
    // Both packages went through the backup, also the one that had no compiled file.
    EXPECT_TRUE(out.contains("Backing up file: " + game + "/System/Ravenfall.vlp"));
    EXPECT_TRUE(out.contains("Backing up file: " + game + "/System/MoorTools.vlp"));
    // The document manager's backup kept the compiled package's time stamp.
    EXPECT_EQ(DosDate::fileDate(game + "/System/Ravenfall.~vlp"), DosDate::fromTime(base + 100));

    // Ok closes the window; a new run starts from zero.
    Compile->Button1->click();
    // Both packages now get base + 300, later than the source touched at base + 200, so the next
    // run finds nothing stale.
    EXPECT_FALSE(Compile->isVisible());
    for (const char *p : {"Ravenfall", "MoorTools"})
        setMTime(game + "/System/" + p + ".vlp", base + 300);
    Main->Compile1->trigger();
    EXPECT_EQ(msgs->texts("message").filter("Nothing to compile.").size(), 1);
    EXPECT_FALSE(Compile->isVisible());
    // The counters and the error list are cleared even though no compiler was started, so the
    // results of the last run do not linger.
    EXPECT_EQ(Compile->VSCErrors->text(), "0 Errors");
    EXPECT_TRUE(Errors->Lines().isEmpty());
}

TEST_F(CompileUi, CleanRunClosesByItselfWithAutoCloseAndPreviewCancelTouchesNothing)
{
    // Without the package that carries the markers, the run has no errors.
    QFile::remove(game + "/MoorTools/Classes/ChainTrigger.vsc");
    touch("Ravenfall/Classes/RavenHUD.vsc");
    Prefs->PreviewCompile->setChecked(true);
    // Queued before the trigger, since the trigger does not return while the preview is open; the
    // click is delivered by the event loop that runs meanwhile.
    QTimer::singleShot(0, [] { rebuild->CancelButton->click(); });
    Main->Compile1->trigger();
    EXPECT_FALSE(Compile->isVisible());
    EXPECT_TRUE(QFile::exists(game + "/System/Ravenfall.vlp"));
    // The unchanged time stamp shows that the cancel came before the backup and the compiler had
    // touched the package.
    EXPECT_EQ(DosDate::fileDate(game + "/System/Ravenfall.vlp"), DosDate::fromTime(base + 100));

    Prefs->PreviewCompile->setChecked(false);
    Prefs->AutoCloseCompile->setChecked(true);
    // The second entry is the debug mode; it shows in the command line as -debug and in the
    // package headings as "Debug".
    Main->CompileMode->setCurrentIndex(1);
    Main->Compile1->trigger();
    // The window has already closed itself here, but its labels keep their text and can still be
    // read.
    EXPECT_EQ(Compile->CurrentTitle->text(), "Finished!");
    EXPECT_EQ(Compile->StatusPanel[0]->text(), "Zund.EXE make -debug");
    EXPECT_FALSE(Compile->isVisible());
    EXPECT_TRUE(outputLines().contains("--------------------MoorTools - Debug--------------------"));
}

TEST_F(CompileUi, ClosingTheProgramDuringARunEndsTheRunAndASecondCompileIsRefused)
{
    // The script speaks once and then sleeps for 30 seconds. A run that is really ended returns
    // well within the 5 second limit below and never prints "late".
    compiletest::writeScript(game + "/System/Zund.exe",
                             "printf 'Parsing Slow\\r\\n'\nsleep 30\nprintf 'late\\r\\n'\n");
    touch("Ravenfall/Classes/RavenHUD.vsc");
    bool secondRefused = false;
    QElapsedTimer t;
    // Once the compiler has spoken, the run is under way: a second compile, then the close.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Keeps polling until the first line has arrived. After 5 seconds it goes on regardless,
        // so a silent compiler leads to failed checks and not to an endless poll.
        if (!outputLines().contains("Parsing Slow") && t.elapsed() < 5000)
            return;
        // Stopped before the checks, so they run once even if one of the calls below turns the
        // event loop.
        poll.stop();
        ASSERT_TRUE(Compile->Running());
        Compile->RunCompile(); // must return at once
        // Still true after the second call has returned: the refusal left the first run going.
        secondRefused = Compile->Running();
        Main->EndRunningWork();
    });
    poll.start();
    // Starting the clock after the poll is harmless, because the timer cannot fire until the
    // trigger below turns the event loop.
    t.start();
    Main->Compile1->trigger();
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(secondRefused);
    EXPECT_FALSE(Compile->Running());
    EXPECT_FALSE(outputLines().contains("late"));
}

TEST_F(CompileUi, ClosingTheMainWindowDuringARunEndsTheProgramWithFloatingToolWindows)
{
    compiletest::writeScript(game + "/System/Zund.exe",
                             "echo $$ > \"$(dirname \"$0\")/pid\"\n"
                             "while :; do printf 'Parsing Slow\\r\\n'; sleep 0.01; done\n");
    touch("Ravenfall/Classes/RavenHUD.vsc");
    // As installed: the program ends only by its own shut-down.
    qApp->setQuitOnLastWindowClosed(false);
    const auto restore = qScopeGuard([] { qApp->setQuitOnLastWindowClosed(true); });
    Main->show();
    OutputLog->ShowForm();
    Errors->ShowForm();
    ASSERT_TRUE(OutputLog->ManualFloat(QRect(40, 40, 300, 200)));
    ASSERT_TRUE(Errors->ManualFloat(QRect(360, 40, 300, 200)));

    QStringList refused;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!Compile->Running() || !outputLines().contains("Parsing Slow"))
            return;
        poll.stop();
        // As a window manager closes it: through the window system, not a call into the shell.
        Main->windowHandle()->close();
        // The program's end asks the windows left on screen to close in an order of Qt's own
        // and gives up at the first that refuses; asked here in turn, none may refuse.
        for (QWidget *w : std::initializer_list<QWidget *>{Compile, OutputLog, Errors})
            if (w->isVisible() && !w->window()->close())
                refused << w->windowTitle();
    });
    QTimer::singleShot(0, [] { Main->Compile1->trigger(); });
    QTimer::singleShot(8000, [] { QCoreApplication::exit(7); });
    poll.start();
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(Compile->Running());
    EXPECT_TRUE(Main->Closing);
    EXPECT_EQ(refused, QStringList());
    const pid_t pid = QString::fromLatin1(QByteArray::fromStdString(readFile(system + "/pid")))
                          .trimmed()
                          .toInt();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(waitFor([pid] { return ::kill(pid, 0) != 0; }, 3000));
}

TEST_F(CompileUi, EscapeOrTheCloseBoxOffersToStopARunAndYesRestoresThePackages)
{
    compiletest::writeScript(game + "/System/Zund.exe",
                             "while :; do printf 'Parsing Slow\\r\\n'; sleep 0.01; done\n");
    touch("Ravenfall/Classes/RavenHUD.vsc");
    const std::string before = readFile(system + "/Ravenfall.vlp");
    ASSERT_FALSE(before.empty());
    int step = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!Compile->Running() || !outputLines().contains("Parsing Slow"))
            return;
        if (step == 0) {
            // Escape, answered No: the run goes on.
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(Compile, &esc);
            step = 1;
        } else if (step == 1) {
            EXPECT_EQ(msgs->texts("yesno"), QStringList{"Stop the compile?"});
            msgs->answers.push_back(UserMessages::Yes);
            Compile->windowHandle()->close(); // the close box
            step = 2;
            poll.stop();
        }
    });
    poll.start();
    QElapsedTimer t;
    t.start();
    Main->Compile1->trigger();
    EXPECT_LT(t.elapsed(), 6000);
    EXPECT_EQ(step, 2);
    EXPECT_FALSE(Compile->Running());
    EXPECT_TRUE(Compile->isVisible());
    EXPECT_EQ(Compile->CurrentTitle->text(), "Finished, but there were errors!");
    EXPECT_EQ(Compile->VSCErrors->text(), "1 Errors");
    EXPECT_EQ(Errors->Lines(), QStringList{"Zund.exe : Error, The compile was stopped"});
    EXPECT_EQ(readFile(system + "/Ravenfall.vlp"), before);
    EXPECT_TRUE(Compile->Button1->isEnabled());
}

// The log views show the game's Windows-1252 bytes as their characters, 0x80-0x9F included.
TEST_F(CompileUi, LogViewsShowWindows1252Text)
{
    const std::string line = "Foo.vsc(3) : Error, \x93" "Caf\xE9\x94 costs \x80 5 \x85";
    const QString shown = QString::fromUtf8("Foo.vsc(3) : Error, \u201CCaf\u00E9\u201D costs \u20AC 5 \u2026");
    Errors->Clear();
    Errors->AppendLine(line);
    EXPECT_EQ(Errors->Lines(), QStringList{shown});
    GameLog->ShowLog("ScriptLog: " + line + "\r\n");
    EXPECT_EQ(GameLog->LogSource->text(), "ScriptLog: " + shown + "\r\n");
}

TEST_F(CompileUi, GameLogLoadsColoursAndReloadsOnChange)
{
    const QString log = game + "/System/Brakmoor.log";
    GameLog->ShowForm();
    GameLog->Timer1Timer();
    std::string bytes;
    FileSystem::readFile(log, bytes);
    EXPECT_EQ(GameLog->LogSource->text().toLatin1().toStdString(), bytes);

    // Every line drawn in its prefix's style.
    QsciScintilla *ed = GameLog->LogSource;
    ed->SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);
    int seen = 0;
    for (int line = 0; line < ed->lines(); ++line) {
        const QString text = ed->text(line);
        if (text.isEmpty())
            continue;
        const long pos = ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
        const int style = int(ed->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, pos));
        EXPECT_EQ(style, LogFileColouring::styleOfLine(text.toLatin1().toStdString()))
            << text.toStdString();
        seen |= 1 << style;
    }
    EXPECT_EQ(seen & 0x1e, 0x1e); // the sample log holds all four kinds

    // A write within the same date slot is not missed.
    const time_t t = compiletest::mtimeOf(log);
    writeBytes(log, bytes + "ScriptLog: one more\r\n");
    setMTime(log, t);
    GameLog->Timer1Timer();
    EXPECT_TRUE(GameLog->LogSource->text().endsWith("ScriptLog: one more\r\n"));

    // Hidden: no reload; a vanished log leaves the text.
    GameLog->HideForm();
    writeBytes(log, "Log: replaced\r\n");
    setMTime(log, t + 10);
    GameLog->Timer1Timer();
    EXPECT_TRUE(GameLog->LogSource->text().endsWith("one more\r\n"));
    GameLog->ShowForm();
    GameLog->Timer1Timer();
    EXPECT_EQ(GameLog->LogSource->text(), "Log: replaced\r\n");
    // Replaced by another log of the same size and date: it is another file.
    writeBytes(log + ".new", "Log: REPLACED\r\n");
    setMTime(log + ".new", t + 10);
    ASSERT_EQ(::rename(QFile::encodeName(log + ".new").constData(), QFile::encodeName(log).constData()), 0);
    GameLog->Timer1Timer();
    EXPECT_EQ(GameLog->LogSource->text(), "Log: REPLACED\r\n");
    // Cut short and rewritten: read again whole.
    writeBytes(log, "Log: short\r\n");
    GameLog->Timer1Timer();
    EXPECT_EQ(GameLog->LogSource->text(), "Log: short\r\n");
    QFile::remove(log);
    GameLog->Timer1Timer();
    EXPECT_EQ(GameLog->LogSource->text(), "Log: short\r\n");
}

TEST_F(CompileUi, GameLogShowsZeroBytesAsBlanksAndLoadsAFullPath)
{
    const QString log = game + "/System/Brakmoor.log";
    const char withZero[] = "ScriptLog: a\0b\r\nWarning: after the zero\r\n";
    // The explicit length is needed because a string built from the bare pointer would end at the
    // zero byte; the - 1 leaves out the literal's own terminator.
    writeBytes(log, std::string(withZero, sizeof withZero - 1));
    GameLog->ShowForm();
    GameLog->Timer1Timer();
    EXPECT_EQ(GameLog->LogSource->text(), "ScriptLog: a b\r\nWarning: after the zero\r\n");
    // The file on disk is only read.
    std::string bytes;
    FileSystem::readFile(log, bytes);
    // "ScriptLog: a" is 12 characters long, so the zero byte sits at index 12. It is still there,
    // which shows the blank exists in the view alone.
    EXPECT_EQ(bytes.find('\0'), 12u);

    // A full path, as the browse button stores it, is used as it is.
    const QString elsewhere = tmp.path() + "/Logs/Other Game.log";
    writeBytes(elsewhere, "ScriptLog: from elsewhere\r\n");
    Prefs->GameLog->setText(elsewhere);
    GameLog->Timer1Timer();
    EXPECT_EQ(GameLog->LogSource->text(), "ScriptLog: from elsewhere\r\n");
    // The path comes back without the game's folder put in front of it.
    EXPECT_EQ(GameLog->LogPath(), elsewhere);
}

// Each append to the game log is reported to the accessibility layer with its offset counted
// from the start of the log: only while a screen reader listens. When one starts, the view gets
// the component library's interface and reports its changes.
TEST_F(CompileUi, GameLogReportsToAScreenReaderOnlyWhileOneListens)
{
    ASSERT_FALSE(QAccessible::isActive());
    QsciScintilla *view = GameLog->LogSource;
    const auto reported = [view] {
        return (view->SendScintilla(QsciScintilla::SCI_GETMODEVENTMASK) &
                QsciScintilla::SC_MOD_INSERTTEXT) != 0;
    };
    GameLog->ShowLog("ScriptLog: one\r\n");
    GameLog->AppendLog("ScriptLog: two\r\n");
    QAccessibleInterface *plain = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->textInterface(), nullptr);
    EXPECT_FALSE(reported());

    ViewAccessibility::assistiveTechnologyActive = [] { return true; };
    QAccessible::setActive(true);
    const auto restore = qScopeGuard([] {
        QAccessible::setActive(false);
        ViewAccessibility::assistiveTechnologyActive = &QAccessible::isActive;
    });
    QAccessibleInterface *full = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(full, nullptr);
    ASSERT_NE(full->textInterface(), nullptr);
    EXPECT_TRUE(reported());
    GameLog->AppendLog("ScriptLog: three\r\n");
    EXPECT_EQ(view->text(), "ScriptLog: one\r\nScriptLog: two\r\nScriptLog: three\r\n");
    EXPECT_EQ(full->textInterface()->characterCount(), view->text().size());
}

TEST_F(CompileUi, GameLogReloadKeepsTheUsersPlaceAndFollowsTheEnd)
{
    using Sci = QsciScintilla;
    const QString log = game + "/System/Brakmoor.log";
    std::string text;
    // Appends the lines from up to but not including to, then rewrites the whole file. The text
    // accumulates, so earlier lines keep their numbers, as in a growing log.
    auto addLines = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            text += "ScriptLog: line " + std::to_string(i) + "\r\n";
        writeBytes(log, text);
    };
    GameLog->ShowForm();
    QsciScintilla *view = GameLog->LogSource;
    // A small view, so that 300 lines cannot fit; the assertion below makes sure that there is
    // room to scroll.
    view->resize(400, 200);
    auto first = [&] { return view->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE); };
    // One past the last row on screen. At the end of the text it is at least lines(), which also
    // counts the empty line after the final break.
    auto lastShown = [&] { return first() + view->SendScintilla(Sci::SCI_LINESONSCREEN); };
    const long lines = 300;
    ASSERT_LT(view->SendScintilla(Sci::SCI_LINESONSCREEN), lines / 2);

    addLines(0, int(lines));
    GameLog->Timer1Timer();
    EXPECT_GE(lastShown(), view->lines()); // a new view shows the end

    // Scrolled up by the user: a reload keeps the place and the selection.
    view->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, 40UL);
    view->setSelection(41, 0, 41, 10);
    addLines(int(lines), int(lines) + 50);
    GameLog->Timer1Timer();
    ASSERT_TRUE(view->text().endsWith("line 349\r\n"));
    EXPECT_EQ(first(), 40);
    EXPECT_EQ(view->selectedText(), "ScriptLog:");

    // At the end: the view follows the new lines.
    view->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, 1000UL);
    EXPECT_GE(lastShown(), view->lines());
    addLines(int(lines) + 50, int(lines) + 100);
    GameLog->Timer1Timer();
    ASSERT_TRUE(view->text().endsWith("line 399\r\n"));
    EXPECT_GE(lastShown(), view->lines());
}

TEST_F(CompileUi, CopyInErrorsAndWarningsCopiesItsSelectedLine)
{
    touch("Ravenfall/Classes/RavenHUD.vsc");
    Main->Compile1->trigger();
    Compile->Button1->click();
    const QStringList errors = Errors->Lines();
    ASSERT_EQ(errors.size(), 2);
    // An editor with a selection of its own is open.
    Main->OpenFile(game + "/Ravenfall/Classes/RavenHUD.vsc");
    ASSERT_NE(Main->ActiveEditor(), nullptr);
    Main->ActiveEditor()->Source->selectAll(true);

    Errors->ShowForm();
    QWidget *errorsWindow = Errors->ErrorLog->window(); // docked or floating
    errorsWindow->activateWindow();
    QApplication::setActiveWindow(errorsWindow);
    Errors->ErrorLog->setFocus();
    ASSERT_TRUE(waitFor([] { return QApplication::focusWidget() == Errors->ErrorLog; }));
    Errors->ErrorLog->setSelection(1, 0, 1, int(Errors->ErrorLog->line(1).size()));
    QApplication::clipboard()->clear();
    EXPECT_EQ(Main->CopyItem->shortcut(), QKeySequence("Ctrl+C"));
    Main->CopyItem->trigger(); // Edit > Copy, and Ctrl+C where the main window takes it
    EXPECT_EQ(QApplication::clipboard()->text(), errors[1]);
    // Ctrl+C that reaches the view itself.
    Errors->ErrorLog->setSelection(0, 0, 0, int(errors[0].size()));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(Errors->ErrorLog, &press);
    EXPECT_EQ(QApplication::clipboard()->text(), errors[0]);

    // Back in the editor, Copy copies the editor's selection again.
    Main->activateWindow();
    QApplication::setActiveWindow(Main);
    Main->ActiveEditor()->Source->setFocus();
    ASSERT_TRUE(waitFor([] { return QApplication::focusWidget() != Errors->ErrorLog; }));
    Main->CopyItem->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("//======"))
        << QApplication::clipboard()->text().left(40);
}

TEST_F(CompileUi, NonZeroExitIsShownAsAFailureAndDoesNotAutoClose)
{
    QFile::remove(game + "/MoorTools/Classes/ChainTrigger.vsc"); // no error lines
    touch("Ravenfall/Classes/RavenHUD.vsc");
    Prefs->AutoCloseCompile->setChecked(true);
    qputenv("ZUND_EXIT", "2");
    Main->Compile1->trigger();
    qunsetenv("ZUND_EXIT");
    EXPECT_TRUE(Compile->isVisible());
    EXPECT_EQ(Compile->CurrentTitle->text(), "Finished, but there were errors!");
    EXPECT_TRUE(Compile->CurrentTitle->styleSheet().contains("#ff0000"));
    // The reason is a counted error of its own.
    EXPECT_EQ(Compile->Status->text(), " Compiler exit code: 2");
    EXPECT_EQ(Compile->VSCErrors->text(), "1 Errors");
    EXPECT_EQ(Errors->Lines(), QStringList{"Zund.exe : Error, Compiler exit code: 2"});
    EXPECT_TRUE(Compile->Button1->isEnabled());
    EXPECT_TRUE(outputLines().contains("Zund.exe : Error, Compiler exit code: 2"));
}

TEST_F(CompileUi, ABackupThatFailsNamesTheFileAndDeletesNothing)
{
    touch("Ravenfall/Classes/RavenHUD.vsc");
    // A folder with the backup's name stands in the way, so no file can be written there.
    QDir().mkpath(game + "/System/Ravenfall.~vlp"); // the backup cannot be written
    Main->Compile1->trigger();
    const QStringList shown = msgs->texts();
    ASSERT_EQ(shown.filter("Could not back up").size(), 1) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.filter("Could not back up")[0].contains(game + "/System/Ravenfall.vlp"));
    EXPECT_TRUE(QFile::exists(game + "/System/Ravenfall.vlp"));
    EXPECT_EQ(DosDate::fileDate(game + "/System/Ravenfall.vlp"), DosDate::fromTime(base + 100));
    // The failed backup ends the run before the compiler could overwrite a package that has no
    // copy.
    EXPECT_FALSE(Compile->isVisible());
}

TEST_F(CompileUi, AFloodOfOutputReachesTheOutputWindowInBoundedPortions)
{
    // 100,000 lines as fast as the pipe takes them; the window must keep its event loop
    // turning instead of laying out tens of thousands of lines in one pass.
    std::string lines;
    for (int i = 0; i < 100000; ++i)
        lines += "compiling Class" + std::to_string(i) + "\r\n";
    writeBytes(game + "/System/flood.txt", lines);
    compiletest::writeScript(game + "/System/Zund.exe",
                             "d=$(dirname \"$0\")\ncat \"$d/flood.txt\"\n"
                             ": > \"$d/Ravenfall.vlp\"\n: > \"$d/MoorTools.vlp\"\n");
    touch("Ravenfall/Classes/RavenHUD.vsc");
    int passes = 0, lastCount = OutputLog->Output->lineCount(), largestStep = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++passes;
        const int count = OutputLog->Output->lineCount();
        largestStep = std::max(largestStep, count - lastCount);
        lastCount = count;
    });
    tick.start();
    Main->Compile1->trigger();
    tick.stop();
    EXPECT_EQ(Compile->CurrentTitle->text(), "Finished!");
    EXPECT_TRUE(outputLines().contains("compiling Class99999"));
    EXPECT_GT(passes, 10);
    EXPECT_LE(largestStep, 8192);
}

TEST_F(CompileUi, CompilerTextIsPlainText)
{
    compiletest::writeScript(game + "/System/Zund.exe",
                             "printf '<b>bold</b>\\r\\nA.vsc(1) : Error, <i>x</i>\\r\\n'\n");
    touch("Ravenfall/Classes/RavenHUD.vsc");
    Main->Compile1->trigger();
    // The status shows what follows the comma of an error line, leading blank included.
    EXPECT_EQ(Compile->Status->text(), " <i>x</i>");
    // A QLabel left on its default format would detect the tags and render them, hiding part of
    // the message.
    EXPECT_EQ(Compile->Status->textFormat(), Qt::PlainText);
    // value(0) yields an empty string for an empty list, so a missing error fails the check
    // without a crash.
    EXPECT_EQ(Errors->Lines().value(0), "A.vsc(1) : Error, <i>x</i>");
    EXPECT_TRUE(outputLines().contains("<b>bold</b>"));
}

TEST_F(CompileUi, ErrorsAndWarningsSelectsWholeLinesAndClearDropsWhatIsNotShownYet)
{
    Errors->ShowForm();
    Errors->Clear();
    for (const char *line : {"A.vsc(1) : Error, first", "A.vsc(2) : Error, second",
                             "A.vsc(3) : Error, third"})
        Errors->AppendLine(line);
    ASSERT_EQ(Errors->Lines().size(), 3);
    // A double-click anywhere in a line selects all of it, its line end included, and no more.
    LogView *log = Errors->ErrorLog;
    QCoreApplication::processEvents(); // the view lays out the lines it was given
    auto pointIn = [&](int line) { return log->lineRect(line).topLeft() + QPoint(60, 2); };
    doubleClickAt(log->viewport(), pointIn(1));
    EXPECT_EQ(log->selectedText(), "A.vsc(2) : Error, second\r\n");
    doubleClickAt(log->viewport(), pointIn(2));
    EXPECT_EQ(log->selectedText(), "A.vsc(3) : Error, third") << "the last line has no end";

    // Lines given but not yet shown go with the rest.
    Errors->AppendLine("A.vsc(4) : Error, late");
    Errors->Clear();
    EXPECT_TRUE(Errors->Lines().isEmpty());
    Errors->AppendLine("A.vsc(5) : Error, next");
    EXPECT_EQ(Errors->Lines(), QStringList{"A.vsc(5) : Error, next"});
}

} // namespace

// The game log's line classes, which its colouring paints.
TEST(LogFileColouring, LinePrefixes)
{
    using namespace LogFileColouring;
    EXPECT_EQ(styleOfLine("ScriptLog: hello"), ScriptLog);
    EXPECT_EQ(styleOfLine("ScriptWarning: Accessed None"), ScriptWarning);
    EXPECT_EQ(styleOfLine("Warning: texture"), Warning);
    EXPECT_EQ(styleOfLine("Log: Startup"), Ordinary);
    // The prefix has to stand at the very start of the line and in its exact case; whatever does
    // not match is Ordinary.
    EXPECT_EQ(styleOfLine(" ScriptLog: indented"), Ordinary);
    EXPECT_EQ(styleOfLine("scriptlog: lower"), Ordinary);
    EXPECT_EQ(styleOfLine(""), Ordinary);
}
