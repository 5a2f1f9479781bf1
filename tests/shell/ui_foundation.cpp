// Start-up, the layout store and shut-down, against the real windows under offscreen.
#include "IoFault.h"
#include "ShellFixture.h"

#include "classtree/_Hierarchy.h"
#include "compile/_Errors.h"
#include "compile/_GameLog.h"
#include "editor/_FindInFiles.h"
#include "editor/_ObjectBrowser.h"
#include "platform/IniFile.h"
#include "shell/_Browser.h"
#include "shell/_Loading.h"
#include "shell/_OutputLog.h"
#include "shell/TokenStream.h"
#include "shell/_Prefs.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include "platform/FileNameEdit.h"
#include <QApplication>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QKeyEvent>
#include <QTimer>

namespace {

using Fixture = ShellFixture;

// Returns the section names in file order. The search looks for "\n[", which cannot match a header
// at the very start of the text, so that one is picked up separately on the first pass. For
// "[A]\r\nx=1\r\n[B]\r\n" the first pass pushes "A", the second finds "\n[" before B and pushes
// "B", and the third finds nothing and ends the loop.
std::vector<std::string> sectionOrder(const std::string &ini)
{
    std::vector<std::string> out;
    size_t p = 0;
    while ((p = ini.find("\n[", p)) != std::string::npos || (out.empty() && ini.rfind("[", 0) == 0)) {
        // Runs at most once, since it fills out. The continue leaves p on the header just found,
        // or on npos if there is none, so the same header is found again and handled below.
        if (out.empty() && ini.rfind("[", 0) == 0 && p != 0) {
            out.push_back(ini.substr(1, ini.find(']') - 1));
            continue;
        }
        // b skips the two characters "\n[", so the name runs from b up to, but not including, the
        // closing bracket.
        size_t b = p + 2, e = ini.find(']', b);
        out.push_back(ini.substr(b, e - b));
        p = e;
    }
    return out;
}

TEST_F(Fixture, FirstStartWithoutSettingsUsesTheDefaults)
{
    start();
    EXPECT_TRUE(QDir(tolmDir()).exists());
    EXPECT_EQ(Main->size(), QSize(700, 500));
    EXPECT_EQ(Main->windowTitle(), "Veltor Development Environment - Alpha");
    EXPECT_EQ(Main->LeftDockPanel->PanelSize(), 1);
    EXPECT_EQ(Main->RightDockPanel->PanelSize(), 1);
    EXPECT_EQ(Main->BottomDockPanel->PanelSize(), 1);
    EXPECT_TRUE(Main->TabsPanel->isVisibleTo(Main));
    EXPECT_FALSE(Main->Lock1->isChecked());
    EXPECT_FALSE(Main->isMaximized());
    // Two separate flags describe start-up: Started stays set once it has completed, while
    // Starting holds only while it runs. Later tests flip each by hand to replay one phase.
    EXPECT_TRUE(Main->Started);
    EXPECT_FALSE(Main->Starting);
    for (TDockForm *f : std::initializer_list<TDockForm *>{Hierarchy, GameLog, Errors, OutputLog,
                                                          ObjectBrowser}) {
        SCOPED_TRACE(f->windowTitle().toStdString());
        EXPECT_TRUE(f->Floating());
        EXPECT_FALSE(f->FormVisible());
        EXPECT_EQ(f->size(), QSize(375, 675));
    }
    for (QAction *a : {Main->FloatingBrowser1, Main->Hierarchy1, Main->ClassbyPackages1,
                       Main->SystemPackages1, Main->OutputLog1, Main->ErrorsandWarnings1,
                       Main->SearchResults1, Main->GameLog1, Main->ClassInspector1})
        EXPECT_FALSE(a->isChecked()) << a->objectName().toStdString();
    EXPECT_FALSE(Loading->isVisible()) << "the splash is hidden when start-up ends";
    const QStringList out = OutputLog->Lines();
    // indexOf gives -1 when no line matches, so the first check proves that the start line exists
    // and the second that the finish line comes after it.
    const int started = out.indexOf(QRegularExpression("^Rebuilding Hierarchy Started at .+"));
    const int finished = out.indexOf(QRegularExpression("^Rebuild Finished at .+"));
    EXPECT_GE(started, 0) << out.join('\n').toStdString();
    EXPECT_GT(finished, started);
}

TEST_F(Fixture, ToolWindowsRestoreTheirLayoutAndShowWhenRemembered)
{
    // Each odd value tests one reading rule: "True" counts despite its capital while "1" does not,
    // a DockSite of -7 leaves the window floating, and UnDockWidth without its trailing comma is
    // ignored, so the undock width comes from Width, 300.
    writeIni("[GameLog]\r\nLeft=40\r\nTop=50\r\nWidth=300\r\nHeight=200\r\nUnDockWidth=999\r\n"
             "Visible=True\r\nDockSite=-7\r\n"
             "[Errors]\r\nVisible=1\r\n"
             "[Main]\r\nLeft=-2\r\nWidth=640\r\nHeight=480\r\nVisibleFileTabs=false\r\n");
    start();
    EXPECT_TRUE(GameLog->Floating());
    EXPECT_TRUE(GameLog->FormVisible());
    EXPECT_EQ(GameLog->size(), QSize(300, 200));
    EXPECT_EQ(GameLog->UndockWidth, 300) << "the key without its comma is not read";
    EXPECT_TRUE(Main->GameLog1->isChecked());
    EXPECT_FALSE(Main->ErrorsandWarnings1->isChecked()) << "1 is not true";
    EXPECT_EQ(Main->size(), QSize(640, 480));
    EXPECT_FALSE(Main->TabsPanel->isVisibleTo(Main));
    EXPECT_FALSE(Main->Visible1->isChecked());
}

TEST_F(Fixture, ResizesSaveOnlyAfterStartUpAndEndDockSavesAlways)
{
    start();
    // The one reader serves before and after the writes, so the checks below count on readString
    // seeing the file as it stands at each call.
    const IniFile file(iniPath());
    // Puts the finished program back into its start-up state, in which a resize must not write the
    // layout. The default "none" below then shows that the key was never written.
    Main->Starting = true;
    GameLog->ShowForm();
    GameLog->resize(333, 222);
    EXPECT_EQ(file.readString("GameLog", "Width", "none"), "none");
    // Ending a dock writes even while Starting is set, and it stores the current width, 333, from
    // the resize that was not saved.
    GameLog->FormEndDock();
    EXPECT_EQ(file.readString("GameLog", "Width", "none"), "333");
    Main->Starting = false;
    GameLog->resize(340, 230);
    EXPECT_EQ(file.readString("GameLog", "Width", ""), "340");
    // The comma belongs to the key name as it is stored; asking for "UnDockWidth" would not find
    // this entry.
    EXPECT_EQ(file.readString("GameLog", "UnDockWidth,", ""), "340")
        << "a floating window's dock sizes follow its size";
    EXPECT_EQ(file.readString("GameLog", "TBDockHeight", ""), "230");
    EXPECT_EQ(file.readString("GameLog", "DockSite", ""), "-1");
    EXPECT_EQ(file.readString("GameLog", "Visible", ""), "true");
    // The class inspector saves on resize only.
    ObjectBrowser->FormEndDock();
    ObjectBrowser->FormClose();
    EXPECT_EQ(file.readString("ObjectBrowser", "Width", "none"), "none");
}

TEST_F(Fixture, ABadIntegerEndsTheRestoreButKeepsTheResizeHandler)
{
    // The order of the keys matters: Width fails to parse first, so LockWindows further down must
    // stay unapplied although its own value is valid.
    writeIni("[Main]\r\nWidth=abc\r\nHeight=300\r\nLockWindows=true\r\n");
    start();
    ASSERT_FALSE(msgs->texts("error").isEmpty());
    EXPECT_EQ(msgs->texts("error").first(), "'abc' is not a valid integer value");
    EXPECT_FALSE(Main->Lock1->isChecked()) << "keys after the bad one are not applied";
    // The continuation still ran (it belongs to another window's creation).
    ASSERT_TRUE(Main->Started);
    // A restore cut short by the bad value must still leave resize saving connected, so the new
    // width replaces "abc" in the file.
    Main->resize(720, 510);
    EXPECT_EQ(IniFile(iniPath()).readString("Main", "Width", ""), "720");
}

// Records every start-up step through the StartupTrace hook. "Prefs" is reported only after "files
// reopened" because the loading steps run while the preferences window is still being created; the
// windows after it do not exist until those steps are done.
TEST_F(Fixture, WindowsAreCreatedInTheirOrderAndStartUpRunsInsidePrefs)
{
    QStringList steps;
    StartupTrace = [&](const QString &s) {
        steps << s;
        // Checked from inside the hook, because once start() returns FindInFiles exists and the
        // order could no longer be seen.
        if (s == "packages loaded") {
            EXPECT_EQ(FindInFiles, nullptr) << "start-up runs before the last four windows exist";
        }
    };
    start();
    // The hook holds references to locals of this test, so it is cleared before they go out of
    // scope.
    StartupTrace = nullptr;
    EXPECT_EQ(steps, (QStringList{"Main", "Browser", "Hierarchy", "ClassByPackage",
                                  "SystemPackages", "ObjectBrowser", "Errors", "GameLog",
                                  "SearchLog", "OutputLog", "Loading", "About",
                                  "shown remembered windows", "splash painted", "packages loaded",
                                  "class model ready", "files reopened", "Prefs", "FindInFiles",
                                  "Compile", "rebuild", "NewClsDlg"}));
}

TEST_F(Fixture, AnErrorInsideStartUpIsShownAndStillHidesTheSplash)
{
    // Without the game's ini a start-up step fails after the preferences have loaded. Such an
    // error is shown once and start-up still counts as complete, unlike a failed preferences load,
    // which leaves Started false.
    QFile::remove(system + "/Brakmoor.ini");
    start();
    EXPECT_EQ(msgs->texts("error").size(), 1);
    EXPECT_TRUE(Main->Started);
    EXPECT_FALSE(Loading->isVisible());
    EXPECT_TRUE(Main->isVisible());
}

TEST_F(Fixture, StatusMessagesBeforeStartUpAreDropped)
{
    start();
    // LogStatus tests Started on each call, so clearing it replays the time before start-up is
    // complete. Once it is set, one call reaches both the output log and the splash's status text.
    Main->Started = false;
    Main->LogStatus("too early");
    Main->Started = true;
    Main->LogStatus("in time");
    EXPECT_FALSE(OutputLog->Lines().contains("too early"));
    EXPECT_EQ(OutputLog->Lines().last(), "in time");
    EXPECT_EQ(Loading->StatusText(), "in time");
}

// Reads the order of the saves off the settings file: no settings were written beforehand, so the
// sections stand in the order in which they were first saved.
TEST_F(Fixture, ShutDownSavesEverythingInItsOrder)
{
    start();
    ASSERT_TRUE(closeMain());
    const std::vector<std::string> want = {"Preferences", "Main",     "Browser",
                                           "Hierarchy",   "ClassByPackage", "SystemPackages",
                                           "OutputLog",   "GameLog",  "SearchLog", "Errors"};
    std::vector<std::string> got = sectionOrder(ini());
    // Sections written by other windows of their own accord may come in between.
    std::vector<std::string> filtered;
    // Keeps file order and repeats, so a section that is misplaced or written twice makes the
    // comparison fail.
    for (const std::string &s : got)
        if (std::find(want.begin(), want.end(), s) != want.end())
            filtered.push_back(s);
    EXPECT_EQ(filtered, want);
    // The class inspector takes no part in the shut-down saves; with no resize of it in this run,
    // its section must not exist at all.
    EXPECT_EQ(std::find(got.begin(), got.end(), "ObjectBrowser"), got.end());
    // After the saves nothing more reaches section "Main".
    const std::string before = ini();
    // Comparing the whole text, not just the width, catches a late write to any key, which would
    // put a size from the closing phase over the saved one.
    Main->resize(800, 600);
    EXPECT_EQ(ini(), before);
}

// Follows one close that fails and is refused, then a second that works. Preferences are saved
// first, so a failure in their data files comes before any window's layout is written.
TEST_F(Fixture, ASaveErrorAtShutDownAbandonsTheCloseUnlessTheUserLeavesAnyway)
{
    start();
    // A folder where a data file must be written makes the save fail.
    Prefs->DefaultPacks->setPlainText("Engine");
    QDir().mkpath(tolmDir() + "/DefaultPacks.tolm");
    // Answers the question that follows the failed save; No keeps the program open, so closeMain
    // reports false.
    msgs->answers = {UserMessages::No};
    EXPECT_FALSE(closeMain());
    EXPECT_EQ(msgs->texts("error").size(), 1);
    EXPECT_EQ(msgs->texts("yesno"), QStringList{"Tolm could not save its settings. Close anyway?"});
    EXPECT_EQ(IniFile(iniPath()).readString("Main", "Width", "none"), "none")
        << "the saves after the failing one are not made";
    // The next close starts again from the first save and, the folder gone, succeeds.
    QDir(tolmDir() + "/DefaultPacks.tolm").removeRecursively();
    EXPECT_TRUE(closeMain());
    EXPECT_EQ(readFile(tolmDir() + "/DefaultPacks.tolm"), "Engine\r\n");
}

// Same failure as in the test before, but the answer Yes lets the close go through although the
// save did not complete.
TEST_F(Fixture, CloseAnywayLeavesWithoutTheSettings)
{
    start();
    Prefs->DefaultPacks->setPlainText("Engine");
    QDir().mkpath(tolmDir() + "/DefaultPacks.tolm");
    msgs->answers = {UserMessages::Yes};
    EXPECT_TRUE(closeMain());
}

TEST_F(Fixture, TheEditorsQuestionCanAbandonTheClose)
{
    start();
    int asked = 0;
    // Stands in for the question about unsaved editors. Returning false must stop the close before
    // the first save, which the absent Width key shows afterwards.
    Main->QueryCloseEditors = [&] {
        ++asked;
        return false;
    };
    EXPECT_FALSE(closeMain());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(IniFile(iniPath()).readString("Main", "Width", "none"), "none");
    // The hook refers to the local counter, so it must not stay set beyond this test.
    Main->QueryCloseEditors = nullptr;
}

// Guards the user's data: a file that could not be read leaves its setting at some other value,
// and writing that value at shut-down would destroy the file's content. Each of the five files is
// broken in turn, and after every round all five are compared byte for byte.
TEST_F(Fixture, ADataFileThatFailedToLoadIsNotReplacedAtShutDown)
{
    TokenTree tokens;
    // addChild returns the index of the new node in items, here a child of node 0.
    const int item = tokens.addChild(0);
    tokens.items[size_t(item)].text = "NAME";
    tokens.items[size_t(item)].columns = {"Tolm"};
    // Each data file with bytes of its own, as a save of them writes them.
    const std::vector<std::pair<QString, std::string>> files = {
        {"DefaultPacks.tolm", "Core\r\nEngine\r\n"},
        {"Newclass.tolm", "//  My template\r\n"},
        {"Tokens.tolm", TokenStream::WriteTreeItems(tokens)},
        {"PreCompile.tolm", "echo before\r\n"},
        {"PostCompile.tolm", "echo after\r\n"},
    };
    for (const auto &[broken, brokenBytes] : files) {
        SCOPED_TRACE(broken.toStdString());
        // Both script options are switched on so that the two script files take part in the load
        // and the save like the other three.
        writeIni("[Preferences]\r\nPerformPreCompile=true\r\nPerformPostCompile=true\r\n");
        for (const auto &[name, bytes] : files)
            writeFile(tolmDir() + "/" + name, bytes);
        // The file is there with its bytes, but reading it fails: it is shown at start-up ...
        {
            // The fault lasts only for this block. It covers the load in start() and is gone
            // before closeMain(), so the file is writable again and only the program's own rule
            // keeps it unchanged.
            const IoFault unreadable(tolmDir() + "/" + broken, IoFault::Read);
            msgs->clear();
            start();
        }
        EXPECT_EQ(msgs->texts("error").size(), 1);
        EXPECT_FALSE(Main->Started) << "the continuation does not run after a failed load";
        // ... and left alone by the saves while its setting is unchanged, as is every other.
        EXPECT_TRUE(closeMain());
        for (const auto &[name, bytes] : files)
            EXPECT_EQ(readFile(tolmDir() + "/" + name), bytes) << name.toStdString();
        // Takes the windows down so that the next round's start() loads everything afresh.
        stop();
    }
}

// Checks the load rules, where an option is dropped when what it depends on is absent, then the
// save, then a second load of what was saved.
TEST_F(Fixture, PreferencesLoadWithTheirRulesAndSaveInOrder)
{
    writeIni("[Preferences]\r\nSimpleVersioning=true\r\nPerformPreCompile=true\r\nGameLOG=My.log\r\n");
    // The two lines differ on purpose: "Engine " keeps its blank and so does not match "Engine",
    // while "CORE" matches "core" because case is ignored.
    writeFile(tolmDir() + "/DefaultPacks.tolm", "Engine \r\nCORE\r\n");
    start();
    EXPECT_FALSE(Prefs->SimpleVersioning->isChecked()) << "no change list";
    EXPECT_FALSE(Prefs->ChangeList->isEnabled());
    EXPECT_FALSE(Prefs->PerformPreCompile->isChecked()) << "no script file";
    EXPECT_FALSE(Prefs->PreCompileScript->isEnabled());
    EXPECT_TRUE(Prefs->AutoCloseCompile->isChecked());
    EXPECT_TRUE(Prefs->MinimizeOnRun->isChecked());
    EXPECT_FALSE(Prefs->CheckAll->isChecked());
    EXPECT_EQ(Main->CompCmd, "");
    EXPECT_EQ(Prefs->GameLog->text(), "My.log");
    EXPECT_EQ(Main->GamePath, game);
    EXPECT_EQ(Main->GameINI, "Brakmoor.ini");
    EXPECT_EQ(TPrefs::MemoLines(Prefs->HeaderTemplate), DefaultHeaderTemplate());
    EXPECT_FALSE(Main->IsDefaultPackage("Engine")) << "the line keeps its trailing blank";
    EXPECT_TRUE(Main->IsDefaultPackage("core"));

    // A changed parameter reaches the main window with the save, without a restart.
    Prefs->CompCmd->setText("-y");
    // An empty template is stored as no file at all, and loading without the file brings back the
    // default text, as the last check of this test confirms.
    Prefs->HeaderTemplate->clear();
    Prefs->SaveSettings();
    EXPECT_EQ(Main->CompCmd, "-y");
    EXPECT_FALSE(FileSystem::exists(tolmDir() + "/Newclass.tolm"));
    const std::string s = ini();
    const size_t prefs = s.find("[Preferences]");
    // (Keys that were in the file before keep their places.)
    const std::vector<std::string> keys = {"GameINI=", "UserINI=", "GameCMD=", "CompCMD=",
                                           "CheckAll=", "AutoRefreshInspector=",
                                           "UseVC=", "VersionDLL="};
    // Every key is searched from the section header, and its position must lie beyond that of the
    // key before it. The leading "\n" ties the match to the start of a line, so a key name inside
    // a value or a longer name does not count.
    size_t at = prefs;
    for (const std::string &k : keys) {
        size_t p = s.find("\n" + k, prefs);
        ASSERT_NE(p, std::string::npos) << k;
        EXPECT_GT(p, at) << k;
        at = p;
    }
    Prefs->LoadSettings();
    EXPECT_EQ(TPrefs::MemoLines(Prefs->HeaderTemplate), DefaultHeaderTemplate());
}

// The two options act apart: LimitPopups drops the box for information but never for errors, and
// BeQuiet drops only the sound. The row {true, false, true, 0, 1} is ShowInfo with limited popups
// and sound on: no box, one sound. With {true, false, false, 1, 1} the error still gets its box.
TEST_F(Fixture, MessageHelpersFollowLimitPopupsAndBeQuiet)
{
    start();
    struct Case {
        bool limit, quiet;
        bool info;   // ShowInfo, else ShowError
        int boxes, sounds;
    } cases[] = {
        {false, false, true, 1, 1}, {true, false, true, 0, 1}, {true, true, true, 0, 0},
        {false, true, false, 1, 0}, {true, false, false, 1, 1},
    };
    for (const Case &c : cases) {
        msgs->clear();
        Prefs->LimitPopups->setChecked(c.limit);
        Prefs->BeQuiet->setChecked(c.quiet);
        if (c.info)
            Prefs->ShowInfo("note");
        else
            Prefs->ShowError("fail");
        EXPECT_EQ(msgs->texts("message").size(), c.boxes) << c.limit << c.quiet << c.info;
        EXPECT_EQ(msgs->alerts.size(), c.sounds) << c.limit << c.quiet << c.info;
        if (c.sounds) {
            EXPECT_EQ(msgs->alerts.first(), "SystemHand");
        }
    }
}

TEST_F(Fixture, MainWindowBoundsAndMaximizedStateRoundTrip)
{
    start();
    Main->resize(790, 610);
    Main->Lock1->setChecked(true);
    ASSERT_TRUE(closeMain());
    // Ends the first run completely, so the size and the lock read after the second start() can
    // only come from the settings file.
    stop();
    start();
    EXPECT_EQ(Main->size(), QSize(790, 610));
    EXPECT_TRUE(Main->Lock1->isChecked());
}

} // namespace

namespace {

// Records the shortcut activations of the main window's actions; one that comes before every
// window exists is recorded and swallowed (its command would run against a missing window).
class ShortcutLog : public QObject {
public:
    QStringList fired; // the action, and whether all windows existed then
    // Set by the test when the last window has been created; until then the filter holds back each
    // shortcut it sees.
    bool windowsDone = false;
    void watch(QAction *a) { a->installEventFilter(this); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Only shortcut activations are of interest; every other event passes through to the
        // action untouched.
        if (e->type() != QEvent::Shortcut)
            return false;
        fired << o->objectName() + (windowsDone ? " after start-up" : " during start-up");
        // Returning true stops the event here, so the action's command does not run. Afterwards
        // false lets it run as usual.
        return !windowsDone;
    }
};

void typeKey(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods)
{
    // Sent as a typed key arrives: the press goes through the shortcut map first.
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

} // namespace

// Types F7 and twice Ctrl+N while start-up is still busy and expects them to be kept, then carried
// out once each, in the typed order, when all windows exist.
TEST_F(Fixture, KeysPressedDuringStartUpActOnceEachAfterItInOrder)
{
    ShortcutLog log;
    QString focusName;
    StartupTrace = [&](const QString &s) {
        // The actions exist as soon as the main window does, so the filter is in place before any
        // key can arrive.
        if (s == "Main") {
            log.watch(Main->Compile1);
            log.watch(Main->FileNewItem);
        } else if (s == "shown remembered windows") {
            // The user presses keys at the main window while the splash paints.
            QTimer::singleShot(0, Main, [&] {
                QApplication::setActiveWindow(Main);
                QWidget *focus = QApplication::focusWidget();
                // With no focused widget in the main window the keys go to the window itself, so
                // the test does not depend on where the focus happens to be.
                if (!focus || focus->window() != Main)
                    focus = Main;
                focusName = focus->metaObject()->className();
                typeKey(focus, Qt::Key_F7, Qt::NoModifier);
                typeKey(focus, Qt::Key_N, Qt::ControlModifier);
                typeKey(focus, Qt::Key_N, Qt::ControlModifier);
            });
        } else if (s == "NewClsDlg") {
            log.windowsDone = true;
        }
    };
    start();
    StartupTrace = nullptr;
    // The splash gone, the window manager gives the main window back its focus.
    QApplication::setActiveWindow(Main);
    EXPECT_FALSE(focusName.isEmpty()) << "the keys were pressed during start-up";
    waitFor([&] { return log.fired.size() >= 3; });
    // waitFor stops at the third activation, so one more pass gives a doubled key the chance to
    // show up in the list.
    runEventLoopOnce(); // a fourth, already queued, would show now
    EXPECT_EQ(log.fired.join(", ").toStdString(),
              "Compile1 after start-up, FileNewItem after start-up, FileNewItem after start-up")
        << "focus on " << focusName.toStdString();
    // Each Ctrl+N opens one editor and F7 opens none; a smaller number would mean that a key was
    // logged but its command did not run.
    EXPECT_EQ(Main->EditorList().size(), 2u);
}

// When start-up stops early, the remembered files and windows may not have been opened again.
// Saving that state as it is would empty the file list and hide the tool windows in the next run,
// so the close must keep what the last run left.
TEST_F(Fixture, AStartUpStoppedByAnErrorLosesNothingAtShutDown)
{
    // Two open files and a layout with visible tool windows, as the last run left them.
    const std::string damagedTokens = std::string("\x01\x00\x00\x00", 4);
    const std::string fileList = "Core/Classes/Object.vsc\r\nCore/Classes/Actor.vsc\r\n";
    const std::string layout = "[Hierarchy]\r\nVisible=true\r\nDockSite=1\r\n"
                               "[GameLog]\r\nVisible=true\r\nDockSite=3\r\n"
                               "[Browser]\r\nVisible=true\r\n";
    struct Case {
        const char *name;
        std::function<void()> breakIt;
    } cases[] = {
        {"damaged token file", [&] { writeFile(tolmDir() + "/Tokens.tolm", damagedTokens); }},
        {"game ini missing", [&] { QFile::remove(system + "/Brakmoor.ini"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Restores everything the case before may have removed or damaged, so that each case
        // starts with exactly one defect, made by breakIt.
        writeFile(system + "/Brakmoor.ini", "[Editor.EditorEngine]\r\nEditPackages=Core\r\n");
        QFile::remove(tolmDir() + "/Tokens.tolm");
        writeFile(game + "/Core/Classes/Actor.vsc", "class Actor extends Object;\n");
        writeIni(layout);
        writeFile(tolmDir() + "/FileList.tolm", fileList);
        c.breakIt();
        msgs->clear();
        start();
        EXPECT_EQ(msgs->texts("error").size(), 1);
        EXPECT_FALSE(Loading->isVisible()) << "no splash left over the main window";
        ASSERT_TRUE(closeMain());
        EXPECT_EQ(readFile(tolmDir() + "/FileList.tolm"), fileList);
        const IniFile file(iniPath());
        for (const char *section : {"Hierarchy", "GameLog", "Browser"})
            EXPECT_EQ(file.readString(section, "Visible", ""), "true") << section;
        // The default is "false", so both an absent key and a stored false pass; only a window
        // wrongly remembered as visible fails.
        EXPECT_EQ(file.readString("ClassByPackage", "Visible", "false"), "false");
        if (std::string(c.name) == "damaged token file") {
            EXPECT_EQ(readFile(tolmDir() + "/Tokens.tolm"), damagedTokens);
        }
        stop();
    }
}

// Here the error comes from loading the preferences themselves, so start-up never completes and
// Started stays false, yet the splash must not remain on the screen.
TEST_F(Fixture, APreferencesLoadErrorStillHidesTheSplash)
{
    struct Case {
        const char *name;
        std::function<void()> breakIt;
    } cases[] = {
        {"unreadable default packages", [&] { QDir().mkpath(tolmDir() + "/DefaultPacks.tolm"); }},
        {"damaged token file", [&] { writeFile(tolmDir() + "/Tokens.tolm", "\x05"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the case before. In the first round there is nothing to remove, and both calls
        // simply have no effect.
        QDir(tolmDir() + "/DefaultPacks.tolm").removeRecursively();
        QFile::remove(tolmDir() + "/Tokens.tolm");
        c.breakIt();
        msgs->clear();
        start();
        EXPECT_EQ(msgs->texts("error").size(), 1);
        EXPECT_FALSE(Main->Started);
        EXPECT_FALSE(Loading->isVisible());
        stop();
    }
}

TEST_F(Fixture, TheSplashIsCentredOnTheMainWindowFromItsCreation)
{
    writeIni("[Main]\r\nLeft=100\r\nTop=80\r\nWidth=900\r\nHeight=700\r\n");
    QPoint splash, main;
    bool visible = false;
    StartupTrace = [&](const QString &s) {
        // The positions are taken at the moment the splash is created; a check after start() would
        // come too late, as it is hidden by then.
        if (s != "Loading")
            return;
        visible = Loading->isVisible();
        splash = Loading->frameGeometry().center();
        main = Main->frameGeometry().center();
    };
    start();
    StartupTrace = nullptr;
    EXPECT_TRUE(visible);
    // A rounding difference of one pixel in each direction gives a length of 2 and is accepted.
    EXPECT_LE((splash - main).manhattanLength(), 2) << splash.x() << "," << splash.y() << " vs "
                                                   << main.x() << "," << main.y();
}

TEST_F(Fixture, SettingsStayInTheProgramFolderWhenTheSettingsFolderCannotBeMade)
{
    // The folder has to go first, because a plain file of the same name takes its place and keeps
    // the program from creating it again.
    QDir(tolmDir()).removeRecursively();
    writeFile(system + "/Tolm", "not a folder");
    start();
    ASSERT_FALSE(msgs->texts("error").isEmpty());
    EXPECT_TRUE(msgs->texts("error").first().contains("a file of that name is in the way"));
    EXPECT_EQ(Main->AppDir, system);
    EXPECT_EQ(Main->IniPath(), system + "/Tolm/Tolm.ini");
    // The ini path still leads through the plain file "Tolm", so the save at the close fails and
    // its question needs an answer. The file itself must come out unchanged.
    msgs->answers = {UserMessages::Yes}; // the settings cannot be saved: leave anyway
    EXPECT_TRUE(closeMain());
    EXPECT_EQ(readFile(system + "/Tolm"), "not a folder");
}

// The ini values are written before the data files, so a failure in the first data file leaves the
// new values already stored. The main window's copies must then hold the same values, or the
// running program and its settings would disagree.
TEST_F(Fixture, ASaveThatFailsPartWayLeavesTheMainWindowsCopiesAsWritten)
{
    start();
    Prefs->GameCmd->setText("-windowed");
    Prefs->CompCmd->setText("-y");
    Prefs->DefaultPacks->setPlainText("Engine");
    QDir().mkpath(tolmDir() + "/DefaultPacks.tolm"); // the first data file cannot be written
    EXPECT_THROW(Prefs->SaveSettings(), std::exception);
    const IniFile file(iniPath());
    EXPECT_EQ(file.readString("Preferences", "GameCMD", ""), "-windowed");
    EXPECT_EQ(Main->GameCmd, "-windowed");
    EXPECT_EQ(Main->CompCmd, "-y");
}
