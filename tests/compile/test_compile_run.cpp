// The compile run's flow against a recording host and stand-in compilers.
#include "CompileTestUtil.h"

#include "classtree/EditPackages.h"
#include "compile/CompileRun.h"
#include "compile/OutOfDate.h"
#include "platform/FileSystem.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>

using compiletest::setMTime;
using compiletest::writeBytes;
using compiletest::writeScript;

namespace {

// The host's side of a compile run without windows. The scripted results (packages, defaults,
// saveResult, previewResult, the two failing paths) are set before the run, the other fields are
// filled by the run's calls and read afterwards. Backup, delete and restore work on real files, so
// a test can check the folder as well as the calls.
struct RecordingHost : CompileHost {
    std::vector<std::string> packages;
    std::vector<std::string> defaults;
    bool saveResult = true;
    bool previewResult = true;
    // Full paths, compared as they are with the path the run passes. The call for that path is
    // still recorded in events, then reports failure and leaves the file alone.
    QString failBackupOf, failDeleteOf;
    QStringList events;           // the calls that touch files or windows, in order
    std::vector<std::string> output, errors;
    std::vector<std::string> previewed;
    QStringList infos, errorBoxes, exceptions;
    // Stays -1 until started() is called, which tells a run that got no further than its checks
    // from one with an empty gauge.
    int gaugeMax = -1;
    QString command;
    bool finishedFailed = false;
    QString finishedStatus;
    CompileProgress finalState;
    int progressCalls = 0;
    // Runs inside each progress() call, so a test can act while the compile is still going on, for
    // example stop it.
    std::function<void()> onProgress;

    bool saveAll() override
    {
        events << "save";
        return saveResult;
    }
    std::vector<std::string> editPackages() override { return packages; }
    bool isDefaultPackage(const std::string &p) override
    {
        return std::find(defaults.begin(), defaults.end(), p) != defaults.end();
    }
    bool backupFile(const QString &path) override
    {
        events << "backup " + QFileInfo(path).fileName();
        if (path == failBackupOf)
            return false;
        // Engine.vlp is copied to Engine.~vlp beside it with its time stamp, which restoreBackup
        // below copies back the other way.
        return FileSystem::copyKeepTime(path, QString(path).replace(".vlp", ".~vlp"));
    }
    bool tryDeleteFile(const QString &path) override
    {
        events << "delete " + QFileInfo(path).fileName();
        if (path == failDeleteOf)
            return false;
        return QFile::remove(path);
    }
    bool restoreBackup(const QString &path) override
    {
        events << "restore " + QFileInfo(path).fileName();
        // The old time stamp comes back with the bytes, so a package that was out of date before
        // the run is out of date again after a restore.
        return FileSystem::copyKeepTime(QString(path).replace(".vlp", ".~vlp"), path);
    }
    void logStatus(const QString &msg) override { events << "log " + msg; }
    void showInfo(const QString &msg) override { infos << msg; }
    void showError(const QString &msg) override { errorBoxes << msg; }
    void showException(const std::exception &e) override { exceptions << e.what(); }
    bool preview(const std::vector<std::string> &p) override
    {
        previewed = p;
        return previewResult;
    }
    void started(int max, const QString &cmd) override
    {
        events << "started";
        gaugeMax = max;
        command = cmd;
    }
    void outputLine(const std::string &l) override { output.push_back(l); }
    void errorLine(const std::string &l) override { errors.push_back(l); }
    void progress(const CompileProgress &, CompilerLineKind) override
    {
        // The state passed in is not looked at here; tests read the final one, which finished()
        // copies.
        ++progressCalls;
        if (onProgress)
            onProgress();
    }
    void idle() override {}
    void closeWindow() override { events << "close"; }
    void finished(bool failed, const CompileProgress &s, const QString &status) override
    {
        events << "finished";
        finishedFailed = failed;
        finishedStatus = status;
        finalState = s;
    }
};

// A small game: two packages with compiled files, one without, and a default package.
class CompileRunTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString g;
    RecordingHost host;
    CompileSettings settings;
    time_t base = 1600000000;

    void SetUp() override
    {
        g = dir.path();
        settings.gamePath = g;
        // Sources are dated 50 seconds before their packages, so Engine and Game start up to date.
        // Fresh has a source but no compiled file and is out of date from the start. A test makes
        // another package stale by dating one of its sources base + 100.
        put("System/Engine.vlp", base);
        put("Engine/Classes/Actor.vsc", base - 50);
        put("Engine/Classes/Pawn.vsc", base - 50);
        put("System/Game.vlp", base);
        put("Game/Classes/Hero.vsc", base - 50);
        put("Fresh/Classes/New.vsc", base - 50);
        put("System/Core.vlp", base);
        freshHost();
    }
    // A new recording host for the next run of a table, on the fixture's packages.
    void freshHost()
    {
        // The host is overwritten in place, which also drops its events, scripted failures and
        // onProgress. Settings and files on disk stay as they are.
        host = RecordingHost();
        host.packages = {"Core", "Engine", "Game", "Fresh"};
        host.defaults = {"Core"};
    }
    // Engine out of date and Fresh never compiled, as at the start of each table row.
    void staleEngineAndFresh()
    {
        // The compiler of the case before may have written both packages, dated now and so newer
        // than the touched source. Without removing one and dating the other back, the next case
        // would find neither out of date.
        QFile::remove(g + "/System/Fresh.vlp");
        put("System/Engine.vlp", base);
        put("Engine/Classes/Actor.vsc", base + 100);
    }
    void put(const QString &rel, time_t t, const std::string &bytes = "x")
    {
        writeBytes(g + "/" + rel, bytes);
        // Set after the bytes are written and the file is closed, as the write itself would date
        // the file now.
        setMTime(g + "/" + rel, t);
    }
    void compiler(const std::string &body) { writeScript(g + "/System/Zund.exe", body); }
    // The stand-in writes its arguments to args.txt and the given output, and builds the two
    // packages that can be out of date.
    void echoCompiler(const std::string &output, int code = 0)
    {
        // The output becomes printf's format string inside single quotes, so printf turns its \r\n
        // into line ends, and a % or a single quote in it would not come through as written. The
        // -- keeps an output that begins with dashes from being read as options. The arguments go
        // to args.txt one to a line, so one with a space in it stays whole.
        compiler("d=$(dirname \"$0\")\nprintf '%s\\n' \"$@\" > \"$d/args.txt\"\nprintf -- '" +
                 output + "'\n: > \"$d/Engine.vlp\"\n: > \"$d/Fresh.vlp\"\nexit " +
                 std::to_string(code) + "\n");
    }
    QStringList args()
    {
        std::string b;
        FileSystem::readFile(g + "/System/args.txt", b);
        return QString::fromStdString(b).split('\n', Qt::SkipEmptyParts);
    }
};

// Frames the package name in a heading line of the compiler's output.
const std::string D20 = "--------------------";

} // namespace

TEST_F(CompileRunTest, RunsTheCompilerAndClassifiesItsOutput)
{
    put("Engine/Classes/Actor.vsc", base + 100); // touched
    echoCompiler(D20 + "Engine" + D20 + "\\r\\nParsing Actor\\r\\ncompiling Actor\\r\\n"
                 "Actor.vsc(3) : Error, Bad expression\\r\\n"
                 "Pawn.vsc(9) : ExecWarning, Unused\\r\\nDone.\\r\\n");
    // The quotes hold the space together: the compiler gets -ini=My Game.ini as one argument
    // without them, while the command shown to the user keeps them.
    settings.compCmd = "-ini=\"My Game.ini\" -log";
    settings.noBind = true;
    settings.debug = true;

    CompileRun run(host);
    EXPECT_EQ(run.run(settings), CompileRun::Outcome::Failed);

    // make comes first, then the user's own options in their order, then those from the settings.
    // With no options set, CleanRunSucceeds expects make alone.
    EXPECT_EQ(args(), (QStringList{"make", "-ini=My Game.ini", "-log", "-NoBind", "-Silent",
                                   "-debug"}));
    EXPECT_EQ(host.command, "Zund.EXE make -ini=\"My Game.ini\" -log -NoBind -Silent -debug");
    // Only the out-of-date packages, in list order; the default package is left out.
    EXPECT_EQ(host.previewed, (std::vector<std::string>{"Engine", "Fresh"}));
    // Saved first; every existing stale package backed up before the first deletion; the
    // missing one goes through the backup (which logs it) and needs no deletion.
    EXPECT_EQ(host.events.filter(QRegularExpression("^(save|backup|delete|started|finished)")),
              (QStringList{"save", "backup Engine.vlp", "backup Fresh.vlp", "delete Engine.vlp",
                           "started", "finished"}));
    EXPECT_TRUE(QFile::exists(g + "/System/Engine.~vlp"));
    EXPECT_FALSE(QFile::exists(g + "/System/Fresh.~vlp"));
    EXPECT_EQ(compiletest::mtimeOf(g + "/System/Engine.~vlp"), base);
    EXPECT_NE(compiletest::mtimeOf(g + "/System/Engine.vlp"), base); // written anew
    EXPECT_TRUE(QFile::exists(g + "/System/Game.vlp"));
    EXPECT_EQ(host.gaugeMax, 2 + 1 + 2); // Engine's two sources, Fresh's one, two packages

    // Empty lines reach neither window.
    EXPECT_EQ(host.output, (std::vector<std::string>{D20 + "Engine" + D20, "Parsing Actor",
                                                     "compiling Actor",
                                                     "Actor.vsc(3) : Error, Bad expression",
                                                     "Pawn.vsc(9) : ExecWarning, Unused",
                                                     "Done."}));
    EXPECT_EQ(host.errors, (std::vector<std::string>{"Actor.vsc(3) : Error, Bad expression",
                                                     "Pawn.vsc(9) : ExecWarning, Unused"}));
    EXPECT_TRUE(host.finishedFailed);
    // The status is what follows ": Error," in the first error, so its leading space is kept.
    EXPECT_EQ(host.finishedStatus, " Bad expression");
    EXPECT_EQ(host.finalState.errors.size(), 1u);
    EXPECT_EQ(host.finalState.warnings.size(), 1u);
    // Of the six lines of output three count as steps, and the heading line gives the package name
    // without its dashes.
    EXPECT_EQ(host.finalState.steps, 3);
    EXPECT_EQ(host.finalState.pkgName, "Engine");
}

TEST_F(CompileRunTest, CleanRunSucceeds)
{
    echoCompiler("Parsing New\\r\\n");
    CompileRun run(host);
    EXPECT_EQ(run.run(settings), CompileRun::Outcome::Succeeded);
    EXPECT_EQ(args(), QStringList{"make"});
    EXPECT_EQ(host.command, "Zund.EXE make");
    EXPECT_FALSE(host.finishedFailed);
    EXPECT_TRUE(host.errors.empty());
}

// Exit code 0 is not enough for success: the run also fails on an error line in either output
// stream and on a stale package that is not there afterwards. The error list, the error window and
// the output window must all carry the same entries.
TEST_F(CompileRunTest, CompilersThatExitZeroWithoutBuildingEverythingFail)
{
    // ": Error," straddles the 256th character of a 285-character line.
    const std::string longError = std::string(251, 'p') + ": Error, " + std::string(25, 'm');
    // 251 + 9 + 25 characters, which puts the ": Error," marker at characters 252 to 259. If the
    // filler changes length, the marker may no longer lie across the 256th.
    ASSERT_EQ(longError.size(), 285u);
    const std::string build = "d=$(dirname \"$0\")\n: > \"$d/Engine.vlp\"\n: > \"$d/Fresh.vlp\"\n";
    // body is the script after its first line, and errors is what the run must report, in order.
    // With an empty body nothing is built, which gives one entry for each stale package in list
    // order. In the last case the compiler's own error comes before the entry for Engine, the
    // package that was left out being Fresh.
    struct Case {
        const char *name;
        std::string body;
        std::vector<std::string> errors;
    } cases[] = {
        {"long error line", "printf '%s\\r\\n' '" + longError + "'\n" + build, {longError}},
        {"writes nothing", "", {"Engine : Error, The compiler did not write Engine.vlp",
                                "Fresh : Error, The compiler did not write Fresh.vlp"}},
        {"error on stderr, one package built",
         "echo 'Fresh.vsc(1) : Error, Bad' >&2\n: > \"$(dirname \"$0\")/Engine.vlp\"\n",
         {"Fresh.vsc(1) : Error, Bad", "Fresh : Error, The compiler did not write Fresh.vlp"}},
    };
    for (const Case &c : cases) {
        staleEngineAndFresh();
        compiler(c.body);
        freshHost();
        CompileRun run(host);
        EXPECT_EQ(run.run(settings), CompileRun::Outcome::Failed) << c.name;
        EXPECT_TRUE(host.finishedFailed) << c.name;
        EXPECT_EQ(host.finalState.errors, c.errors) << c.name;
        EXPECT_EQ(host.errors, c.errors) << c.name;
        for (const std::string &e : c.errors)
            EXPECT_NE(std::find(host.output.begin(), host.output.end(), e), host.output.end())
                << c.name;
        // The 8 is the length of ": Error,". In "Engine : Error, The compiler did not write
        // Engine.vlp" the marker is found at 7, so the status starts at 15, with the space before
        // "The".
        EXPECT_EQ(host.finishedStatus.toStdString(),
                  c.errors[0].substr(c.errors[0].find(": Error,") + 8))
            << c.name;
    }
}

TEST_F(CompileRunTest, EveryFailureOfTheCompilerItselfIsACountedError)
{
    const std::string build = "d=$(dirname \"$0\")\n: > \"$d/Engine.vlp\"\n: > \"$d/Fresh.vlp\"\n";
    struct Case {
        std::string body;
        std::string error;
    } cases[] = {
        {build + "printf 'Parsing New\\r\\n'\nexit 2\n", "Compiler exit code: 2"},
        {build + "kill -SEGV $$\n", "The compiler was ended by signal SIGSEGV (11)"},
        {build + "exit 139\n", "Compiler exit code: 139"},
        {build + "printf 'Parsing New\\r\\n'\nexec 1>&- 2>&-\nsleep 3\n",
         "Compiler still running after its output ended"},
    };
    for (const Case &c : cases) {
        staleEngineAndFresh();
        compiler(c.body);
        freshHost();
        CompileRun run(host);
        run.exitWaitMs = 200;
        EXPECT_EQ(run.run(settings), CompileRun::Outcome::Failed) << c.error;
        const std::string entry = "Zund.exe : Error, " + c.error;
        EXPECT_EQ(host.finalState.errors, std::vector<std::string>{entry});
        EXPECT_EQ(host.errors, std::vector<std::string>{entry});
        // The entry is added after everything the compiler printed, so it is the last line of the
        // output.
        EXPECT_EQ(host.output.back(), entry);
        EXPECT_TRUE(host.finishedFailed);
        EXPECT_EQ(host.finishedStatus.toStdString(), " " + c.error);
    }
}

// Three packages are stale here and one is left as it was. Engine.vlp still exists after the run,
// so being there cannot count as being built. Game.vlp ends with the same single byte it had
// before, so an unchanged size must not count as a failure either.
TEST_F(CompileRunTest, APackageLeftAsItWasBeforeTheRunIsAnError)
{
    // The delete fails (a read-only package) and the compiler leaves it alone: not rebuilt.
    put("Engine/Classes/Actor.vsc", base + 100);
    put("Game/Classes/Hero.vsc", base + 100);
    // Built with the program's own function, because the host compares the whole path and a
    // different spelling of it would let the deletion through.
    host.failDeleteOf = OutOfDate::compiledPackagePath(g, "Engine");
    // Game.vlp is written again within the same second, keeping its size.
    compiler("d=$(dirname \"$0\")\n: > \"$d/Fresh.vlp\"\nprintf x > \"$d/Game.vlp\"\n");
    CompileRun run(host);
    EXPECT_EQ(run.run(settings), CompileRun::Outcome::Failed);
    EXPECT_EQ(host.finalState.errors,
              std::vector<std::string>{"Engine : Error, The compiler did not write Engine.vlp"});
    EXPECT_TRUE(host.finishedFailed);
}

TEST_F(CompileRunTest, StoppingARunRestoresThePackagesItDeleted)
{
    put("Engine/Classes/Actor.vsc", base + 100);
    put("System/Engine.vlp", base, "old engine");
    compiler("printf 'Parsing Actor\\r\\n'\nsleep 20\n: > \"$(dirname \"$0\")/Engine.vlp\"\n");
    CompileRun run(host);
    host.onProgress = [&] { run.stop(); };
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(run.run(settings), CompileRun::Outcome::Failed);
    // Well below the 20 seconds of the sleep, so a run that waited for the compiler to end by
    // itself fails here.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    const std::string entry = "Zund.exe : Error, The compile was stopped";
    EXPECT_EQ(host.finalState.errors, std::vector<std::string>{entry});
    EXPECT_EQ(host.errors, std::vector<std::string>{entry});
    EXPECT_TRUE(host.finishedFailed);
    // This status has no leading space, unlike one cut from an error entry.
    EXPECT_EQ(host.finishedStatus, "The compile was stopped");
    std::string bytes;
    FileSystem::readFile(g + "/System/Engine.vlp", bytes);
    EXPECT_EQ(bytes, "old engine");
    EXPECT_EQ(compiletest::mtimeOf(g + "/System/Engine.vlp"), base);
    EXPECT_FALSE(QFile::exists(g + "/System/Fresh.vlp")); // it had none before the run
}

// These programs get past the checks made before the run and fail when the system tries to start
// them. By then Engine.vlp has been deleted, so the run has to put it back from its backup. The
// programs that the checks do refuse are in CompilerThatCannotBeStartedDeletesNothing.
TEST_F(CompileRunTest, ACompilerThatFailsToStartCostsNoPackage)
{
    put("Engine/Classes/Actor.vsc", base + 100);
    // Written once for all cases: each restore brings back the old date too, so Engine is stale
    // again for the next case.
    put("System/Engine.vlp", base, "old engine");
    QDir().mkpath(g + "/folder");
    writeBytes(g + "/plain", "echo I have no first line of my own\n");
    ::chmod(QFile::encodeName(g + "/plain").constData(), 0755);
    // A program whose loader is missing, as a 32-bit build on a 64-bit system.
    std::string elf;
    FileSystem::readFile("/bin/true", elf);
    // The loader's path is replaced by one of the same 27 characters that differs in the last
    // digit, so nothing else in the program file moves. Where /bin/true does not name this loader,
    // the case is skipped in the loop below.
    const size_t interp = elf.find("/lib64/ld-linux-x86-64.so.2");
    if (interp != std::string::npos)
        elf.replace(interp, 27, "/lib64/ld-linux-x86-64.so.9");
    // In the first case the string literal is split after \x7f, because the E that follows would
    // be read as one more hex digit.
    struct Case {
        const char *name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"damaged elf", std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(57, '\0'),
         "Exec format error"},
        {"#! names a folder", "#!" + g.toStdString() + "/folder\n", "Permission denied"},
        {"#! names a script without its own", "#!" + g.toStdString() + "/plain\n",
         "Exec format error"},
        {"missing loader", elf, "No such file or directory"},
    };
    for (const Case &c : cases) {
        if (interp == std::string::npos && std::string(c.name) == "missing loader")
            continue;
        writeBytes(g + "/System/Zund.exe", c.bytes);
        ::chmod(QFile::encodeName(g + "/System/Zund.exe").constData(), 0755);
        freshHost();
        CompileRun run(host);
        EXPECT_EQ(run.run(settings), CompileRun::Outcome::Failed) << c.name;
        // The same text must reach the user twice: as the exception shown, and after "Zund.exe :
        // Error, " as an entry in the error list.
        const std::string message =
            "Could not start " + (g + "/System/Zund.exe").toStdString() + ": " + c.reason;
        EXPECT_EQ(host.exceptions, QStringList{QString::fromStdString(message)}) << c.name;
        EXPECT_EQ(host.finalState.errors,
                  std::vector<std::string>{"Zund.exe : Error, " + message})
            << c.name;
        EXPECT_TRUE(host.finishedFailed) << c.name;
        std::string bytes;
        FileSystem::readFile(g + "/System/Engine.vlp", bytes);
        EXPECT_EQ(bytes, "old engine") << c.name;
        EXPECT_TRUE(host.events.contains("restore Engine.vlp")) << c.name;
    }
}

TEST_F(CompileRunTest, MissingOrLockedCompilerDeletesNothing)
{
    put("Engine/Classes/Actor.vsc", base + 100);
    // The fixture puts no Zund.exe in place, so this first run finds no compiler at all.
    CompileRun run(host);
    EXPECT_EQ(run.run(settings), CompileRun::Outcome::Stopped);
    ASSERT_EQ(host.exceptions.size(), 1);
    EXPECT_TRUE(host.exceptions[0].startsWith("Could not find file ")) << host.exceptions[0];
    EXPECT_TRUE(QFile::exists(g + "/System/Engine.vlp"));
    EXPECT_TRUE(host.events.filter("delete").isEmpty());
    EXPECT_TRUE(host.events.filter("backup").isEmpty());

    // Mode 0555 leaves the compiler readable and executable but not writable, which the run takes
    // for a locked file. The same run object is used again, and the host's lists still hold the
    // first run's entries, so the check on deletions below covers both runs.
    echoCompiler("");
    ::chmod(QFile::encodeName(g + "/System/Zund.exe").constData(), 0555);
    EXPECT_EQ(run.run(settings), CompileRun::Outcome::Stopped);
    EXPECT_EQ(host.errorBoxes, QStringList{"Could not compile.  Files opened or locked"});
    EXPECT_TRUE(QFile::exists(g + "/System/Engine.vlp"));
    EXPECT_TRUE(host.events.filter("delete").isEmpty());
}

// The file is there but its mode or its first line makes it impossible to start. That must be
// found before the first backup, so that neither a backup, a deletion nor the start shows up in
// the events.
TEST_F(CompileRunTest, CompilerThatCannotBeStartedDeletesNothing)
{
    put("Engine/Classes/Actor.vsc", base + 100);
    struct Case {
        std::string script;
        mode_t mode;
        std::string message; // a part of the message
    } cases[] = {
        {"#!/bin/bash\necho hi\n", 0644, "Permission denied"}, // copied without its execute bit
        {"#!/nonexistent/zundsh\necho hi\n", 0755, "Could not find file /nonexistent/zundsh"},
        {"#!/usr/bin/env zund-no-such-shell\necho hi\n", 0755,
         "Could not find file zund-no-such-shell on the search path"},
        {"#!/bin/bash\r\necho hi\r\n", 0755,
         "Could not find file /bin/bash: the first line of "},
        {"#!/usr/bin/env bash\r\necho hi\r\n", 0755, "Could not find file bash: "},
    };
    for (const Case &c : cases) {
        // Writing over an existing file keeps its mode, so the mode is set again for each case;
        // otherwise the 0644 of the first would carry over to the others.
        writeBytes(g + "/System/Zund.exe", c.script);
        ::chmod(QFile::encodeName(g + "/System/Zund.exe").constData(), c.mode);
        host.events.clear();
        host.exceptions.clear();
        CompileRun run(host);
        EXPECT_EQ(run.run(settings), CompileRun::Outcome::Stopped) << c.script;
        ASSERT_EQ(host.exceptions.size(), 1) << c.script;
        EXPECT_TRUE(host.exceptions[0].contains(QString::fromStdString(c.message)))
            << host.exceptions[0];
        // With Windows line ends the interpreter's name would end in a carriage return. The
        // message has to name it without that character, which would garble the text.
        EXPECT_FALSE(host.exceptions[0].contains('\r')) << c.script;
        EXPECT_TRUE(host.events.filter(QRegularExpression("^(backup|delete|started)")).isEmpty())
            << host.events.join(", ");
        EXPECT_TRUE(QFile::exists(g + "/System/Engine.vlp"));
    }
}

// Engine's backup succeeds and Game's fails, and the run ends there: Fresh, next in the list, is
// not even asked for. Since all backups come before the first deletion, Engine.vlp is still in
// place.
TEST_F(CompileRunTest, FailedBackupStopsBeforeAnyDeletion)
{
    put("Engine/Classes/Actor.vsc", base + 100);
    put("Game/Classes/Hero.vsc", base + 100);
    echoCompiler("");
    host.failBackupOf = OutOfDate::compiledPackagePath(g, "Game");
    CompileRun run(host);
    EXPECT_EQ(run.run(settings), CompileRun::Outcome::Stopped);
    EXPECT_EQ(host.events.filter(QRegularExpression("^(backup|delete)")),
              (QStringList{"backup Engine.vlp", "backup Game.vlp"}));
    ASSERT_EQ(host.errorBoxes.size(), 1);
    EXPECT_TRUE(host.errorBoxes[0].contains(host.failBackupOf));
    EXPECT_TRUE(QFile::exists(g + "/System/Engine.vlp"));
    EXPECT_TRUE(QFile::exists(g + "/System/Game.vlp"));
    EXPECT_FALSE(QFile::exists(g + "/System/args.txt")); // the compiler never ran
}

TEST_F(CompileRunTest, NothingToCompileCancelledPreviewAndFailedSave)
{
    echoCompiler("");
    // Core is a default package and Engine is up to date, which leaves nothing for the preview.
    host.packages = {"Core", "Engine"};
    CompileRun run(host);
    EXPECT_EQ(run.run(settings), CompileRun::Outcome::NothingToCompile);
    EXPECT_EQ(host.infos, QStringList{"Nothing to compile."});

    host.packages = {"Engine", "Fresh"};
    put("Engine/Classes/Actor.vsc", base + 100);
    host.previewResult = false;
    EXPECT_EQ(run.run(settings), CompileRun::Outcome::Cancelled);
    EXPECT_TRUE(QFile::exists(g + "/System/Engine.vlp"));

    // previewResult is still false from the step before, yet the outcome is Stopped and not
    // Cancelled: saving comes first, and when it fails nothing else is asked.
    host.saveResult = false;
    host.events.clear();
    EXPECT_EQ(run.run(settings), CompileRun::Outcome::Stopped);
    EXPECT_EQ(host.events, QStringList{"save"});
    EXPECT_FALSE(QFile::exists(g + "/System/args.txt"));
}

TEST_F(CompileRunTest, PackageNamesThatLeaveTheGameFolderAreSkipped)
{
    echoCompiler("");
    put("Victim.vlp", base);              // G/Victim.vlp, reachable as System/../Victim.vlp
    put("Foo..Bar/Classes/F.vsc", base);   // a name with ".." inside stays in the game folder
    // The first two would lead out of System or into a folder below it and are each logged as
    // skipped. What counts is the path a name leads to, not the two dots as such.
    host.packages = {"../Victim", "Sub/Dir", "Fresh", "Foo..Bar"};
    CompileRun run(host);
    run.run(settings);
    EXPECT_EQ(host.previewed, (std::vector<std::string>{"Fresh", "Foo..Bar"}));
    EXPECT_EQ(host.events.filter("Skipping").size(), 2);
    EXPECT_TRUE(QFile::exists(g + "/Victim.vlp"));
}

// The sample game, copied, its package list read as the program reads it.
class SampleGameRunTest : public CompileRunTest {
protected:
    QTemporaryDir copy;
    QString g2;

    void SetUp() override
    {
        // The base set-up comes first because it makes the host and points the settings at the
        // small game; the lines below then turn both to the copy. When the sample game is missing,
        // the skip leaves this function and the test body does not run.
        CompileRunTest::SetUp();
        if (!compiletest::haveSampleGame())
            GTEST_SKIP() << "no sample game";
        g2 = copy.path();
        compiletest::copySampleGame(g2, base);
        settings.gamePath = g2;
        host.packages = EditPackages::ReadIniFile(g2 + "/System/Brakmoor.ini");
        host.defaults = {"Core"};
    }
};

TEST_F(SampleGameRunTest, SampleGameStandInCompiler)
{
    // Later than the base + 100 that copySampleGame gives the compiled packages, so Ravenfall
    // becomes stale.
    setMTime(g2 + "/Ravenfall/Classes/RavenHUD.vsc", base + 200);
    settings.compCmd = "-Silent";
    const QString argsLog = g2 + "/received.txt";
    qputenv("ZUND_ARGS_LOG", QFile::encodeName(argsLog));

    CompileRun run(host);
    EXPECT_EQ(run.run(settings), CompileRun::Outcome::Failed);
    qunsetenv("ZUND_ARGS_LOG");

    std::string received;
    FileSystem::readFile(argsLog, received);
    EXPECT_EQ(received, "make\n-Silent\n");
    // Ravenfall was touched, MoorTools was never compiled; OldStuff has no sources.
    EXPECT_EQ(host.previewed, (std::vector<std::string>{"Ravenfall", "MoorTools"}));
    EXPECT_EQ(host.events.filter(QRegularExpression("^(backup|delete)")),
              (QStringList{"backup Ravenfall.vlp", "backup MoorTools.vlp", "delete Ravenfall.vlp"}));
    EXPECT_TRUE(QFile::exists(g2 + "/System/Ravenfall.~vlp"));
    EXPECT_TRUE(QFile::exists(g2 + "/System/Ravenfall.vlp")); // written again by the compiler
    EXPECT_TRUE(QFile::exists(g2 + "/System/MoorTools.vlp"));

    // The error window gets warnings and errors in the order they came, while the final state
    // keeps them in separate lists.
    ASSERT_EQ(host.errors.size(), 2u);
    EXPECT_NE(host.errors[0].find(": ExecWarning,"), std::string::npos);
    EXPECT_NE(host.errors[1].find(": Error,"), std::string::npos);
    EXPECT_EQ(host.finalState.errors.size(), 1u);
    EXPECT_EQ(host.finalState.warnings.size(), 1u);
    EXPECT_EQ(host.finishedStatus, " Call to 'FireNextLink': bad or missing parameters");
    EXPECT_NE(std::find(host.output.begin(), host.output.end(),
                        "--------------------Ravenfall - Release--------------------"),
              host.output.end());
    // The last heading decides the name, and all the text between its dashes is kept, " - Release"
    // included.
    EXPECT_EQ(host.finalState.pkgName, "MoorTools - Release");
    for (const std::string &l : host.output)
        EXPECT_FALSE(l.empty());
}

TEST_F(SampleGameRunTest, SampleGameBackupOrderNonZeroExitAndMissingCompiler)
{
    setMTime(g2 + "/Engine/Classes/Actor.vsc", base + 200);
    setMTime(g2 + "/Ravenfall/Classes/RavenHUD.vsc", base + 200);

    qputenv("ZUND_EXIT", "3");
    CompileRun run(host);
    EXPECT_EQ(run.run(settings), CompileRun::Outcome::Failed);
    qunsetenv("ZUND_EXIT");
    // Every existing stale package is backed up before the first deletion.
    EXPECT_EQ(host.events.filter(QRegularExpression("^(backup|delete|started)")),
              (QStringList{"backup Engine.vlp", "backup Ravenfall.vlp", "backup MoorTools.vlp",
                           "delete Engine.vlp", "delete Ravenfall.vlp", "started"}));
    // The date the package had in the copied game, not the date of the backup.
    EXPECT_EQ(compiletest::mtimeOf(g2 + "/System/Engine.~vlp"), base + 100);
    ASSERT_FALSE(host.output.empty());
    EXPECT_EQ(host.output[host.output.size() - 2], "Failure - 1 error, 1 warning");
    EXPECT_EQ(host.output.back(), "Zund.exe : Error, Compiler exit code: 3");
    EXPECT_TRUE(host.finishedFailed);

    // Without the compiler nothing is touched.
    QFile::remove(g2 + "/System/Zund.exe");
    // Dated now, Engine would be newer than its source at base + 200. Setting it back makes it
    // stale again, so the second run has something to compile and gets as far as looking for the
    // compiler.
    setMTime(g2 + "/System/Engine.vlp", base + 100); // the compiler wrote it anew
    host.events.clear();
    EXPECT_EQ(run.run(settings), CompileRun::Outcome::Stopped);
    // The list was not cleared between the runs, so this also shows that the first run raised no
    // exception.
    ASSERT_EQ(host.exceptions.size(), 1);
    EXPECT_TRUE(host.exceptions[0].startsWith("Could not find file ")) << host.exceptions[0];
    EXPECT_TRUE(host.events.filter(QRegularExpression("^(backup|delete|started)")).isEmpty());
    EXPECT_TRUE(QFile::exists(g2 + "/System/Engine.vlp"));
}
