#include "compile/CompileRun.h"

#include "classtree/EditPackages.h"
#include "compile/FileStamp.h"
#include "compile/OutOfDate.h"
#include "platform/AnsiText.h"
#include "platform/FileSystem.h"

#include <csignal>
#include <cstring>

namespace {

std::string signalName(int sig)
{
    const char *abbrev = ::sigabbrev_np(sig);
    return abbrev ? std::string("SIG") + abbrev : "signal";
}

} // namespace

std::vector<std::string> CompileRun::compilerArguments(const CompileSettings &s)
{
    std::vector<std::string> args{"make"};
    for (std::string &a : ConsoleApp::splitCommandLine(s.compCmd))
        args.push_back(std::move(a));
    if (s.noBind) {
        args.push_back("-NoBind");
        args.push_back("-Silent");
    }
    if (s.debug)
        args.push_back("-debug");
    return args;
}

QString CompileRun::commandText(const CompileSettings &s)
{
    QString params = s.compCmd.empty() ? QString("make") : "make " + AnsiText::fromBytes(s.compCmd);
    if (s.noBind)
        params += " -NoBind -Silent";
    if (s.debug)
        params += " -debug";
    return "Zund.EXE " + params;
}

CompileRun::Outcome CompileRun::run(const CompileSettings &s)
{
    state_.clear();
    outputLines_.clear();

    if (!host_.saveAll())
        return Outcome::Stopped;

    host_.logStatus("Processing EditPacks");
    const std::vector<std::string> packages = host_.editPackages();

    host_.logStatus("Checking Dependancies");
    OutOfDate::Check check{s.gamePath, s.checkAll,
                           [this](const std::string &p) { return host_.isDefaultPackage(p); }};
    std::vector<std::string> kept;
    for (const std::string &p : packages) {
        // A name from the game's ini becomes part of a path that is deleted.
        if (!EditPackages::IsSafeName(p)) {
            host_.logStatus("Skipping package with an unusable name: " + AnsiText::fromBytes(p));
            continue;
        }
        if (OutOfDate::packageNeedsRebuild(check, p))
            kept.push_back(p);
    }
    if (kept.empty()) {
        host_.showInfo("Nothing to compile.");
        return Outcome::NothingToCompile;
    }
    if (!host_.preview(kept))
        return Outcome::Cancelled;

    // The compiler is found and examined before any compiled package is touched, so a compiler
    // that cannot run costs no package.
    const QString compiler =
        FileSystem::resolve(FileSystem::resolve(s.gamePath, "System"), "Zund.exe");
    ConsoleApp::Command cmd;
    try {
        cmd = ConsoleApp::chooseCommand(AnsiText::pathToBytes(compiler),
                                        compilerArguments(s));
    } catch (const std::exception &e) {
        host_.showException(e);
        return Outcome::Stopped;
    }
    if (cmd.cannotExamine) {
        host_.showError("Could not compile.  Files opened or locked");
        return Outcome::Stopped;
    }

    // Every existing stale package is backed up before the first one is deleted. A package
    // without a compiled file goes through the backup too, which logs its line and copies
    // nothing. What each compiled file was before the run tells afterwards whether the compiler
    // wrote it.
    std::vector<QString> stale;
    std::vector<FileStamp> before;
    for (const std::string &p : kept) {
        const QString vlp = OutOfDate::compiledPackagePath(s.gamePath, p);
        before.push_back(FileStamp::of(vlp));
        if (!FileSystem::isFile(vlp)) {
            host_.backupFile(vlp);
            continue;
        }
        if (!host_.backupFile(vlp)) {
            host_.showError("Could not back up " + vlp + "!  Nothing was deleted.");
            return Outcome::Stopped;
        }
        stale.push_back(vlp);
    }
    std::vector<QString> deleted;
    for (const QString &vlp : stale)
        if (host_.tryDeleteFile(vlp))
            deleted.push_back(vlp);
    // A run that ended before the compiler could write them costs no package.
    const auto restoreDeleted = [&] {
        for (const QString &vlp : deleted)
            if (!FileSystem::isFile(vlp) && !host_.restoreBackup(vlp))
                host_.logStatus("Could not restore " + vlp + " from its backup");
    };

    host_.started(OutOfDate::countSourceFiles(s.gamePath, kept) + int(kept.size()),
                  commandText(s));

    consoleRun_.idle = [this] { host_.idle(); };
    uint32_t code;
    try {
        code = consoleRun_.execute(cmd, outputLines_,
                                   [this](ConsoleApp::LineList &l) { lineReceived(l); }, exitWaitMs);
    } catch (const ConsoleApp::StartFailed &e) {
        restoreDeleted();
        runError(e.what());
        host_.finished(true, state_, QString::fromLocal8Bit(e.what()));
        host_.showException(e);
        return Outcome::Failed;
    } catch (const std::exception &e) {
        restoreDeleted();
        host_.finished(true, state_, QString::fromLocal8Bit(e.what()));
        host_.showException(e);
        return Outcome::Failed;
    }
    if (consoleRun_.cancelled()) {
        restoreDeleted();
        host_.closeWindow();
        return Outcome::Stopped;
    }
    if (consoleRun_.stopped()) {
        restoreDeleted();
        runError("The compile was stopped");
        host_.finished(true, state_, "The compile was stopped");
        return Outcome::Failed;
    }

    // A compiler that failed or did not end is never reported as a success, and says why.
    std::string exitReason;
    if (code == ConsoleApp::StillActive)
        exitReason = "Compiler still running after its output ended";
    else if (const int sig = consoleRun_.termSignal())
        exitReason = "The compiler was ended by signal " + signalName(sig) + " (" +
                     std::to_string(sig) + ")";
    else if (code != 0)
        exitReason = "Compiler exit code: " + std::to_string(code);
    if (!exitReason.empty())
        runError(exitReason);

    // A compiler may end without error lines and still not have built a package (its error
    // went to standard error, or it wrote nothing): each such package counts as an error, and
    // so does one it left as it was before the run (one that could not be deleted).
    // One still running may yet write them; that run has failed already.
    for (size_t i = 0; i < kept.size(); ++i) {
        if (code == ConsoleApp::StillActive)
            break;
        const std::string &p = kept[i];
        const FileStamp now = FileStamp::of(OutOfDate::compiledPackagePath(s.gamePath, p));
        if (now.exists && !(before[i].exists && now == before[i]))
            continue;
        const std::string line = p + " : Error, The compiler did not write " + p + ".vlp";
        host_.outputLine(line);
        state_.apply(line);
        host_.errorLine(line);
    }

    const bool failed = !state_.errors.empty();
    const QString status = failed ? AnsiText::fromBytes(state_.firstErrorText()) : QString();
    host_.finished(failed, state_, status);
    return failed ? Outcome::Failed : Outcome::Succeeded;
}

void CompileRun::runError(const std::string &reason)
{
    const std::string line = "Zund.exe : Error, " + reason;
    host_.outputLine(line);
    state_.apply(line);
    host_.errorLine(line);
}

void CompileRun::lineReceived(ConsoleApp::LineList &lines)
{
    if (lines.empty())
        return;
    if (lines.back().empty()) {
        lines.pop_back();
        host_.idle();
        return;
    }
    // Only the last line may still be rewritten (by a bare carriage return); the ones before it
    // are shown and counted, and are not held again for the whole run.
    if (lines.size() > 1)
        lines.erase(lines.begin(), lines.end() - 1);
    const std::string &line = lines.back();
    host_.outputLine(line);
    const CompilerLineKind kind = state_.apply(line);
    if (kind == CompilerLineKind::Error || kind == CompilerLineKind::Warning)
        host_.errorLine(line);
    host_.progress(state_, kind);
}
