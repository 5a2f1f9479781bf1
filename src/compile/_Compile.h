#pragma once
// The compile window: runs the compile of the out-of-date packages and shows its progress, the
// error and warning counts and the outcome.
#include "compile/CompileRun.h"

#include <QDialog>
#include <QElapsedTimer>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
namespace Ui {
class TCompile;
}

// The controls are declared in forms/_Compile.ui; the fields point at them.
class TCompile : public QDialog, private CompileHost {
    Q_OBJECT
public:
    TCompile();
    ~TCompile() override;

    QLabel *CurrentTitle = nullptr;
    QLabel *PkgName = nullptr;
    QLabel *Status = nullptr;
    QProgressBar *AllPkg = nullptr;
    QLabel *VSCWarnings = nullptr;
    QLabel *VSCErrors = nullptr;
    QPushButton *Button1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusPanel[3] = {};

    // The whole run (Project > Compile).
    void RunCompile();
    void Button1Click();
    bool Running() const { return running_; }

    // The error and warning lines of the latest run.
    const std::vector<std::string> &ErrorLines() const { return run_.state().errors; }
    const std::vector<std::string> &WarningLines() const { return run_.state().warnings; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    std::unique_ptr<Ui::TCompile> ui;

    // CompileHost
    bool saveAll() override;
    std::vector<std::string> editPackages() override;
    bool isDefaultPackage(const std::string &package) override;
    bool backupFile(const QString &path) override;
    bool tryDeleteFile(const QString &path) override;
    bool restoreBackup(const QString &path) override;
    void logStatus(const QString &msg) override;
    void showInfo(const QString &msg) override;
    void showError(const QString &msg) override;
    void showException(const std::exception &e) override;
    bool preview(const std::vector<std::string> &packages) override;
    void started(int gaugeMax, const QString &commandText) override;
    void outputLine(const std::string &line) override;
    void errorLine(const std::string &line) override;
    void progress(const CompileProgress &state, CompilerLineKind kind) override;
    void idle() override;
    void closeWindow() override;
    void finished(bool failed, const CompileProgress &state, const QString &status) override;

    void resetWindow();
    // Escape or the close box during a run: asks whether to stop the compile.
    void askToStop();
    void showState(const CompileProgress &state);
    void pump(bool force);
    // Hands waiting lines to the Output window: all of them, or as many as about 10 ms allow.
    void flushOutput(bool all);

    CompileRun run_;
    bool running_ = false;
    bool asking_ = false;
    bool AutoCloseAtStart = false;
    QElapsedTimer sincePump_;
    int linesSinceClock_ = 0;
    QElapsedTimer sinceShow_;
    QStringList pendingOutput_; // compiler lines, of which the first pendingDone_ were handed to
    qsizetype pendingDone_ = 0; // the Output window
};

extern TCompile *Compile;

// The edit packages the compile run reads (the System Packages window's list).
std::vector<std::string> CompileEditPackages();
