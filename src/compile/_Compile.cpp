#include "compile/_Compile.h"

#include "classtree/EditPackages.h"
#include "classtree/_SystemPackages.h"
#include "compile/_Errors.h"
#include "compile/_rebuild.h"
#include "editor/FileBackup.h"
#include "platform/AnsiText.h"
#include "platform/FileSystem.h"
#include "platform/UserMessages.h"
#include "shell/Shell.h"
#include "shell/_OutputLog.h"
#include "shell/_Prefs.h"
#include "ui__Compile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>

TCompile *Compile = nullptr;

namespace {

// Window messages run at most this often while the compiler's lines stream in: often enough
// that the window follows the output, rarely enough that a fast compiler is not slowed down.
constexpr int PumpIntervalMs = 10;
// The window's labels follow the run at most this often.
constexpr int ShowIntervalMs = 40;
// The Output window's appends in one pass of the event loop stop after about this long; what is
// left waits for the next pass.
constexpr qint64 AppendBudgetNs = 10'000'000;
// Lines handed to the Output window in one append.
constexpr qsizetype AppendSlice = 512;
// A backlog of this many lines lets the window catch up before more output is read, so a
// compiler faster than the Output window waits on its pipe instead of the event loop waiting
// on a huge append.
constexpr qsizetype BacklogLimit = 2048;
// Lines between two looks at the clock for the window's next pass.
constexpr int ClockEveryLines = 16;

} // namespace

std::vector<std::string> CompileEditPackages()
{
    // The edit packages as the System Packages window read them from the game's ini.
    return SystemPackages ? SystemPackages->PackageList : std::vector<std::string>{};
}

TCompile::TCompile() : QDialog(Shell::Window()), ui(std::make_unique<Ui::TCompile>()), run_(*this)
{
    Compile = this;
    ui->setupUi(this);
    // A close box but no system menu: during a run it offers to stop the compile.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    CurrentTitle = ui->CurrentTitle;
    PkgName = ui->PkgName;
    Status = ui->Status;
    AllPkg = ui->AllPkg;
    VSCWarnings = ui->VSCWarnings;
    VSCErrors = ui->VSCErrors;
    Button1 = ui->Button1;
    StatusBar1 = ui->StatusBar1;
    // A size in pixels, which a form's font cannot hold.
    QFont tf = CurrentTitle->font();
    tf.setBold(true);
    tf.setPixelSize(13);
    CurrentTitle->setFont(tf);
    connect(Button1, &QPushButton::clicked, this, [this] { guarded([this] { Button1Click(); }); });

    // A form cannot place widgets in a status bar: its three panels are added here.
    const int widths[3] = {266, 50, 50};
    const char *texts[3] = {"", "NoBind", "Release Mode"};
    for (int i = 0; i < 3; ++i) {
        StatusPanel[i] = new QLabel(texts[i]);
        StatusPanel[i]->setTextFormat(Qt::PlainText); // compiler text is never markup
        StatusPanel[i]->setFixedWidth(widths[i]);
        StatusPanel[i]->setFrameShape(QFrame::Panel);
        StatusPanel[i]->setFrameShadow(QFrame::Sunken);
        if (i > 0)
            StatusPanel[i]->setAlignment(Qt::AlignCenter);
        StatusBar1->addWidget(StatusPanel[i]);
    }

    Shell::SetEndRunningWork([this] {
        if (running_)
            run_.cancel();
    });
}

TCompile::~TCompile()
{
    Shell::SetEndRunningWork(nullptr);
    if (Compile == this)
        Compile = nullptr;
}

void TCompile::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    CentreOnMain(this);
}

void TCompile::closeEvent(QCloseEvent *e)
{
    // The program's shut-down ends a run by itself and never waits for this window.
    if (Shell::Closing()) {
        e->accept();
        return;
    }
    if (running_ || !Button1->isEnabled()) {
        e->ignore();
        askToStop();
    } else {
        QDialog::closeEvent(e);
    }
}

void TCompile::reject()
{
    if (!running_ && Button1->isEnabled())
        hide();
    else
        askToStop();
}

void TCompile::askToStop()
{
    if (!running_ || asking_ || Shell::Closing())
        return;
    const QScopedValueRollback<bool> asking(asking_, true);
    if (UserMessages::instance().askYesNo("Stop the compile?") == UserMessages::Yes && running_)
        run_.stop();
}

void TCompile::Button1Click()
{
    hide();
}

void TCompile::resetWindow()
{
    PkgName->clear();
    Status->clear();
    AllPkg->setMaximum(1);
    AllPkg->setValue(0);
    if (Errors)
        Errors->Clear();
    VSCErrors->setText("0 Errors");
    VSCWarnings->setText("0 Warnings");
    CurrentTitle->setText("Compiling...");
    CurrentTitle->setStyleSheet("color: black;");
    Button1->setEnabled(false);
    const bool noBind = Shell::NativeLinking();
    StatusPanel[1]->setFrameShadow(noBind ? QFrame::Sunken : QFrame::Raised);
    StatusPanel[2]->setText(Shell::CompileModeText());
}

void TCompile::RunCompile()
{
    // One run at a time: a second Compile while one runs only brings its window forward.
    if (running_) {
        if (isVisible()) {
            raise();
            activateWindow();
        }
        return;
    }
    const QScopedValueRollback<bool> running(running_, true);

    AutoCloseAtStart = Prefs && Prefs->AutoCloseCompile->isChecked();
    resetWindow();

    CompileSettings s;
    s.gamePath = Shell::GamePath();
    s.compCmd = AnsiText::toBytes(Shell::CompCmd());
    s.noBind = Shell::NativeLinking();
    s.debug = Shell::DebugMode();
    s.checkAll = Prefs && Prefs->CheckAll->isChecked();

    const CompileRun::Outcome outcome = run_.run(s);
    if (outcome == CompileRun::Outcome::NothingToCompile ||
        outcome == CompileRun::Outcome::Cancelled || outcome == CompileRun::Outcome::Stopped)
        hide();
}

bool TCompile::saveAll()
{
    return Shell::SaveAll();
}

std::vector<std::string> TCompile::editPackages()
{
    return CompileEditPackages();
}

bool TCompile::isDefaultPackage(const std::string &package)
{
    return Shell::IsDefaultPackage(package);
}

bool TCompile::backupFile(const QString &path)
{
    logStatus("Backing up file: " + path);
    return FileBackup::backUp(path);
}

bool TCompile::tryDeleteFile(const QString &path)
{
    if (FileBackup::remove(path))
        return true;
    showError(FileBackup::removeFailedText(path));
    return false;
}

bool TCompile::restoreBackup(const QString &path)
{
    logStatus("Restoring file: " + path);
    return FileBackup::restore(path);
}

void TCompile::logStatus(const QString &msg)
{
    Shell::LogStatus(msg);
}

void TCompile::showInfo(const QString &msg)
{
    if (Prefs)
        Prefs->ShowInfo(msg);
}

void TCompile::showError(const QString &msg)
{
    if (Prefs)
        Prefs->ShowError(msg);
    else
        UserMessages::instance().showError(msg);
}

void TCompile::showException(const std::exception &e)
{
    showDefaultError(e);
}

bool TCompile::preview(const std::vector<std::string> &packages)
{
    if (!rebuild)
        return true;
    rebuild->BuildList->clear();
    for (const std::string &p : packages)
        rebuild->BuildList->addItem(AnsiText::fromBytes(p));
    if (!Prefs || !Prefs->PreviewCompile->isChecked())
        return true;
    return rebuild->exec() == QDialog::Accepted;
}

void TCompile::started(int gaugeMax, const QString &commandText)
{
    AllPkg->setMaximum(std::max(1, gaugeMax));
    AllPkg->setValue(0);
    StatusPanel[0]->setText(commandText);
    show();
    raise();
    activateWindow();
    setFocus();
    sincePump_.invalidate(); // the first line lets the window show itself
    sinceShow_.invalidate();
}

void TCompile::outputLine(const std::string &line)
{
    pendingOutput_ << AnsiText::fromBytes(line);
    if (pendingOutput_.size() - pendingDone_ >= BacklogLimit)
        pump(true);
}

void TCompile::flushOutput(bool all)
{
    // The lines go over in slices, each one append: the Output window lays out each append, and
    // the compiler can write thousands of lines between two passes of the event loop.
    QElapsedTimer spent;
    spent.start();
    while (pendingDone_ < pendingOutput_.size() && (all || spent.nsecsElapsed() < AppendBudgetNs)) {
        const qsizetype n = std::min(AppendSlice, pendingOutput_.size() - pendingDone_);
        if (OutputLog)
            OutputLog->AppendLines(pendingOutput_.sliced(pendingDone_, n));
        else
            for (qsizetype i = 0; i < n; ++i)
                logStatus(pendingOutput_[pendingDone_ + i]);
        pendingDone_ += n;
    }
    if (pendingDone_ == pendingOutput_.size()) {
        pendingOutput_.clear();
        pendingDone_ = 0;
    }
}

void TCompile::errorLine(const std::string &line)
{
    if (Errors)
        Errors->AppendLine(line);
}

void TCompile::showState(const CompileProgress &state)
{
    PkgName->setText(AnsiText::fromBytes(state.pkgName));
    Status->setText(AnsiText::fromBytes(state.status));
    AllPkg->setValue(std::min(state.steps, AllPkg->maximum()));
    VSCErrors->setText(QString::number(state.errors.size()) + " Errors");
    VSCWarnings->setText(QString::number(state.warnings.size()) + " Warnings");
}

void TCompile::pump(bool force)
{
    if (!force && sincePump_.isValid() && sincePump_.elapsed() < PumpIntervalMs)
        return;
    // The labels and the gauge change with nearly every line; redrawn more often than this they
    // would cost the run time and show nothing more.
    if (!sinceShow_.isValid() || sinceShow_.elapsed() >= ShowIntervalMs) {
        showState(run_.state());
        sinceShow_.start();
    }
    flushOutput(false);
    QApplication::processEvents();
    sincePump_.restart();
}

void TCompile::progress(const CompileProgress &, CompilerLineKind)
{
    // The clock is asked every few lines: a line costs less than asking it.
    if (++linesSinceClock_ < ClockEveryLines)
        return;
    linesSinceClock_ = 0;
    pump(false);
}

void TCompile::idle()
{
    pump(false);
}

void TCompile::closeWindow()
{
    flushOutput(true);
    hide();
}

void TCompile::finished(bool failed, const CompileProgress &state, const QString &status)
{
    while (pendingDone_ < pendingOutput_.size())
        pump(true);
    showState(state);
    Button1->setEnabled(true);
    Status->setText(failed ? status : QString());
    AllPkg->setValue(AllPkg->maximum());
    // The post-compile script of the preferences is kept, never run.
    if (failed) {
        CurrentTitle->setText("Finished, but there were errors!");
        CurrentTitle->setStyleSheet("color: #ff0000;");
    } else {
        CurrentTitle->setText("Finished!");
        CurrentTitle->setStyleSheet("color: black;");
        if (autoCloseAfterRun(false, AutoCloseAtStart,
                              Prefs && Prefs->AutoCloseCompile->isChecked()))
            hide();
    }
}
