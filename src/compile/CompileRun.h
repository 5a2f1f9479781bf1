#pragma once
// The compile run's flow, apart from its windows: save, pick the out-of-date packages, preview,
// find the compiler, back up and delete the stale compiled packages, run the compiler and
// classify its output. The compile window is the host: it supplies the program's services and
// shows what the run reports.
#include "compile/CompilerOutput.h"
#include "compile/ConsoleApp.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

class CompileHost {
public:
    virtual ~CompileHost() = default;
    // Program services.
    virtual bool saveAll() = 0;
    virtual std::vector<std::string> editPackages() = 0;
    virtual bool isDefaultPackage(const std::string &package) = 0;
    virtual bool backupFile(const QString &path) = 0;
    virtual bool tryDeleteFile(const QString &path) = 0;
    // Puts the file back from the backup that backupFile made of it.
    virtual bool restoreBackup(const QString &path) = 0;
    virtual void logStatus(const QString &msg) = 0;
    virtual void showInfo(const QString &msg) = 0;
    virtual void showError(const QString &msg) = 0;
    virtual void showException(const std::exception &e) = 0;
    // The out-of-date list; false when the user cancelled the preview.
    virtual bool preview(const std::vector<std::string> &packages) = 0;
    // The compile window.
    virtual void started(int gaugeMax, const QString &commandText) = 0;
    virtual void outputLine(const std::string &line) = 0;   // the Output window
    virtual void errorLine(const std::string &line) = 0;    // the Errors and Warnings window
    virtual void progress(const CompileProgress &state, CompilerLineKind kind) = 0;
    virtual void idle() = 0;                                // keep the windows alive
    virtual void closeWindow() = 0;
    virtual void finished(bool failed, const CompileProgress &state, const QString &status) = 0;
};

struct CompileSettings {
    QString gamePath;
    std::string compCmd;     // the user's extra parameters
    bool noBind = false;
    bool debug = false;
    bool checkAll = false;
};

class CompileRun {
public:
    enum class Outcome { NothingToCompile, Cancelled, Stopped, Failed, Succeeded };

    explicit CompileRun(CompileHost &host) : host_(host) {}

    // The compiler's arguments and the command text shown in the status bar.
    static std::vector<std::string> compilerArguments(const CompileSettings &s);
    static QString commandText(const CompileSettings &s);

    Outcome run(const CompileSettings &s);
    // Ends a run in progress at once (the program is closing).
    void cancel() { consoleRun_.cancel(); }
    // Stops a run in progress at the user's request: the run ends as failed.
    void stop() { consoleRun_.stop(); }

    // How long the compiler may run on after its output ended.
    int exitWaitMs = 5000;

    const CompileProgress &state() const { return state_; }

private:
    void lineReceived(ConsoleApp::LineList &lines);
    // Counts one error of the run itself, with its reason, as the compiler's own lines are.
    void runError(const std::string &reason);
    CompileHost &host_;
    CompileProgress state_;
    ConsoleApp::LineList outputLines_; // the line being received
    ConsoleApp::Run consoleRun_;
};
