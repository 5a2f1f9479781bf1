#include "shell/_Prefs.h"

#include "platform/Errors.h"
#include "platform/FileNameEdit.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/LineList.h"
#include "platform/UserMessages.h"
#include "shell/GameFolder.h"
#include "shell/_Main.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

TPrefs *Prefs = nullptr;

namespace {
const char *const kSection = "Preferences";

std::string bytes(const QString &s)
{
    return s.toLatin1().toStdString();
}

QString text(const std::string &s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

QFont fixedFont()
{
    QFont f(QStringLiteral("Courier New"));
    if (!QFontInfo(f).fixedPitch() || QFontInfo(f).family() != QLatin1String("Courier New"))
        f = QFont(QStringLiteral("Liberation Mono"));
    f.setPixelSize(13);
    return f;
}
} // namespace

std::vector<std::string> DefaultHeaderTemplate()
{
    const std::string rule = "// " + std::string(68, '=');
    return {rule, "//  Class:  %PACKAGE%.%CLASS%", "//  Parent: %PARENT%", "//",
            "//  <Enter a description here>", rule};
}

TPrefs::TPrefs()
{
    Prefs = this;
    setObjectName("Prefs");
    setWindowTitle("Preferences");
    buildControls();
}

void TPrefs::buildControls()
{
    auto *lay = new QVBoxLayout(this);
    auto *pages = new QTabWidget(this);
    lay->addWidget(pages);

    auto line = [this](const char *name, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(readOnly);
        return e;
    };
    auto file = [this](const char *name) {
        auto *e = new TFileNameEdit(this);
        e->setObjectName(name);
        return e;
    };
    auto box = [this](const char *name, const char *caption) {
        auto *c = new QCheckBox(caption, this);
        c->setObjectName(name);
        return c;
    };

    GamePath = line("GamePath", true);
    GameEXE = line("GameEXE", true);
    CompEXE = line("CompEXE", true);
    GameCmd = line("GameCmd", false);
    CompCmd = line("CompCmd", false);
    GameINI = file("GameINI");
    UserINI = file("UserINI");
    GameLog = file("GameLog");
    CompileLog = file("CompileLog");
    CompileLog->setText("Zund.log");
    VCWorkspace = file("VCWorkspace");
    ChangeList = file("ChangeList");
    VersionDLL = file("VersionDLL");

    auto *sys = new QWidget;
    auto *sysLay = new QFormLayout(sys);
    sysLay->addRow("Game Path", GamePath);
    sysLay->addRow("Game Executable", GameEXE);
    sysLay->addRow("Compiler", CompEXE);
    sysLay->addRow("Game INI", GameINI);
    sysLay->addRow("User INI", UserINI);
    sysLay->addRow("Game Log", GameLog);
    sysLay->addRow("Compile Log", CompileLog);
    sysLay->addRow("Game Parameters", GameCmd);
    sysLay->addRow("Compiler Parameters", CompCmd);
    pages->addTab(sys, "System Info");

    CheckAll = box("CheckAll", "Check all package files for changes");
    PreviewCompile = box("PreviewCompile", "Preview packages before compiling");
    AutoCloseCompile = box("AutoCloseCompile", "Close the compile window when done");
    AutoSave = box("AutoSave", "Auto save");
    AutoLoadProject = box("AutoLoadProject", "Auto load project");
    AutoExpand = box("AutoExpand", "Auto expand");
    LimitPopups = box("LimitPopups", "Limit Non-Critical Popups");
    BeQuiet = box("BeQuiet", "Silence Message Sounds");
    MinimizeOnRun = box("MinimizeOnRun", "Minimize on run");
    RestrictTolm = box("RestrictTolm", "Restrict Tolm");
    AutoExpandClass = box("AutoExpandClass", "Auto expand class");
    AutoRefreshInspector = box("AutoRefreshInspector", "Auto refresh the class inspector");
    auto *gen = new QWidget;
    auto *genLay = new QVBoxLayout(gen);
    for (QCheckBox *c : {CheckAll, PreviewCompile, AutoCloseCompile, AutoSave, AutoLoadProject,
                         AutoExpand, LimitPopups, BeQuiet, MinimizeOnRun, RestrictTolm,
                         AutoExpandClass, AutoRefreshInspector})
        genLay->addWidget(c);
    genLay->addStretch();
    pages->addTab(gen, "General");

    DefaultPacks = new QPlainTextEdit(this);
    DefaultPacks->setObjectName("DefaultPacks");
    pages->addTab(DefaultPacks, "Default Packages");

    HeaderTemplate = new QPlainTextEdit(this);
    HeaderTemplate->setObjectName("HeaderTemplate");
    HeaderTemplate->setFont(fixedFont());
    pages->addTab(HeaderTemplate, "New Class Template");

    TokenList = new QTreeWidget(this);
    TokenList->setObjectName("TokenList");
    TokenList->setHeaderLabels({"Token", "Value"});
    pages->addTab(TokenList, "Tokens");

    PerformPreCompile = box("PerformPreCompile", "Perform pre-compile script");
    PerformPostCompile = box("PerformPostCompile", "Perform post-compile script");
    PreCompileScript = new QPlainTextEdit(this);
    PreCompileScript->setObjectName("PreCompileScript");
    PostCompileScript = new QPlainTextEdit(this);
    PostCompileScript->setObjectName("PostCompileScript");
    auto *scripts = new QWidget;
    auto *scLay = new QVBoxLayout(scripts);
    scLay->addWidget(PerformPreCompile);
    scLay->addWidget(PreCompileScript);
    scLay->addWidget(PerformPostCompile);
    scLay->addWidget(PostCompileScript);
    pages->addTab(scripts, "Scripts");

    UseVC = box("UseVC", "Use version control");
    VCUpdatePackage = box("VCUpdatePackage", "Update package");
    VCUpdateClass = box("VCUpdateClass", "Update class");
    SimpleVersioning = box("SimpleVersioning", "Simple versioning");
    ComplexVersioning = box("ComplexVersioning", "Complex versioning");
    auto *vc = new QWidget;
    auto *vcLay = new QFormLayout(vc);
    vcLay->addRow(UseVC);
    vcLay->addRow("&Solution...", VCWorkspace);
    vcLay->addRow(VCUpdatePackage);
    vcLay->addRow(VCUpdateClass);
    vcLay->addRow(SimpleVersioning);
    vcLay->addRow("Store Change List...", ChangeList);
    vcLay->addRow(ComplexVersioning);
    vcLay->addRow("Versioning DLL...", VersionDLL);
    pages->addTab(vc, "Version Control");

    // A box's handler runs whenever its state changes, by the user or by a load.
    connect(UseVC, &QCheckBox::toggled, this, &TPrefs::UseVCClick);
    connect(SimpleVersioning, &QCheckBox::toggled, this, &TPrefs::SimpleVersioningClick);
    connect(ComplexVersioning, &QCheckBox::toggled, this, &TPrefs::ComplexVersioningClick);
    connect(PerformPreCompile, &QCheckBox::toggled, this, &TPrefs::PerformPreCompileClick);
    connect(PerformPostCompile, &QCheckBox::toggled, this, &TPrefs::PerformPostCompileClick);
    UseVCClick();
    SimpleVersioningClick();
    ComplexVersioningClick();
    PerformPreCompileClick();
    PerformPostCompileClick();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(buttons);
    resize(520, 420);
}

void TPrefs::Create()
{
    guarded([this] { FormCreate(); });
}

void TPrefs::FormCreate()
{
    LoadSettings();
    Main->StartUp();
}

// ---- storage ------------------------------------------------------------------------------

std::string TPrefs::ReadIniString(const std::string &section, const std::string &key,
                                  const std::string &def)
{
    return IniFile(Main->IniPath()).readString(section, key, def);
}

bool TPrefs::ReadIniBool(const std::string &section, const std::string &key, bool def)
{
    return IniFile(Main->IniPath()).readBool(section, key, def);
}

void TPrefs::WriteIniString(const std::string &section, const std::string &key,
                            const std::string &value)
{
    IniFile(Main->IniPath()).writeString(section, key, value);
}

void TPrefs::WriteIniBool(const std::string &section, const std::string &key, bool value)
{
    IniFile(Main->IniPath()).writeBool(section, key, value);
}

QString TPrefs::dataPath(const char *name) const
{
    return Main->TolmDir() + "/" + name;
}

std::vector<std::string> TPrefs::MemoLines(const QPlainTextEdit *memo)
{
    const QString t = memo->toPlainText();
    if (t.isEmpty())
        return {};
    return LineList::split(bytes(t));
}

void TPrefs::SetMemoLines(QPlainTextEdit *memo, const std::vector<std::string> &lines)
{
    QStringList l;
    for (const std::string &s : lines)
        l << text(s);
    memo->setPlainText(l.join('\n'));
}

// Fills memo from its data file when it exists. False when the file is missing.
bool TPrefs::loadMemo(DataFile &file, QPlainTextEdit *memo)
{
    std::vector<std::string> lines;
    try {
        if (!LineList::load(dataPath(file.name), lines))
            return false;
    } catch (...) {
        file.loadFailed = true;
        file.contentAtFailure = MemoLines(memo);
        throw;
    }
    file.loadFailed = false;
    SetMemoLines(memo, lines);
    return true;
}

void TPrefs::saveMemo(DataFile &file, QPlainTextEdit *memo)
{
    std::vector<std::string> lines = MemoLines(memo);
    if (file.loadFailed && lines == file.contentAtFailure)
        return; // never loaded, never changed since: leave the file as it is
    const QString path = dataPath(file.name);
    if (!lines.empty())
        LineList::save(path, lines);
    else if (FileSystem::exists(path))
        QFile::remove(path);
    file.loadFailed = false;
}

void TPrefs::LoadSettings()
{
    // A data file that cannot be read is reported once the rest is loaded, so every other
    // setting still reaches its control and no later save drops it.
    std::exception_ptr firstError;
    auto tryLoad = [&](DataFile &f, QPlainTextEdit *memo) {
        try {
            return loadMemo(f, memo);
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
            return true; // the control keeps what it had; no default applies
        }
    };
    // 1-2: derived values.
    GamePath->setText(DeriveGameFolder(QDir::currentPath()));
    GameEXE->setText("Brakmoor.exe");
    CompEXE->setText("Zund.exe");
    // 3: strings.
    GameINI->setText(text(ReadIniString(kSection, "GameINI", "Brakmoor.ini")));
    UserINI->setText(text(ReadIniString(kSection, "UserINI", "User.ini")));
    GameLog->setText(text(ReadIniString(kSection, "GameLOG", "Brakmoor.log")));
    GameCmd->setText(text(ReadIniString(kSection, "GameCMD", "")));
    CompCmd->setText(text(ReadIniString(kSection, "CompCMD", "")));
    // 4: the browse dialogs start in the game's SYSTEM folder.
    const QString sysDir = GamePath->text() + "/SYSTEM";
    for (TFileNameEdit *e : {GameINI, UserINI, GameLog, CompileLog})
        e->InitialDir = FileSystem::resolve(GamePath->text(), "SYSTEM");
    Q_UNUSED(sysDir);
    // 5: Booleans 6 to 17.
    CheckAll->setChecked(ReadIniBool(kSection, "CheckAll", false));
    PreviewCompile->setChecked(ReadIniBool(kSection, "PreviewCompile", false));
    AutoCloseCompile->setChecked(ReadIniBool(kSection, "AutoCloseCompile", true));
    AutoSave->setChecked(ReadIniBool(kSection, "AutoSave", true));
    AutoLoadProject->setChecked(ReadIniBool(kSection, "AutoLoadProject", true));
    AutoExpand->setChecked(ReadIniBool(kSection, "AutoExpand", true));
    LimitPopups->setChecked(ReadIniBool(kSection, "LimitPopups", false));
    BeQuiet->setChecked(ReadIniBool(kSection, "BeQuiet", false));
    MinimizeOnRun->setChecked(ReadIniBool(kSection, "MinimizeOnRun", true));
    RestrictTolm->setChecked(ReadIniBool(kSection, "RestrictTolm", false));
    AutoExpandClass->setChecked(ReadIniBool(kSection, "AutoExpandClass", true));
    AutoRefreshInspector->setChecked(ReadIniBool(kSection, "AutoRefreshInspector", false));
    // 6: data files.
    DefaultPacks->clear();
    tryLoad(defaultPacksFile_, DefaultPacks);
    if (!tryLoad(newClassFile_, HeaderTemplate))
        SetMemoLines(HeaderTemplate, DefaultHeaderTemplate());
    // The token list keeps its items until its file format is read here; its file is left
    // untouched both ways.
    // 7-8: scripts.
    PerformPreCompile->setChecked(ReadIniBool(kSection, "PerformPreCompile", false));
    PerformPostCompile->setChecked(ReadIniBool(kSection, "PerformPostCompile", false));
    if (!tryLoad(preCompileFile_, PreCompileScript))
        PerformPreCompile->setChecked(false);
    if (!tryLoad(postCompileFile_, PostCompileScript))
        PerformPostCompile->setChecked(false);
    // 9-12: version control.
    UseVC->setChecked(ReadIniBool(kSection, "UseVC", false));
    VCWorkspace->setText(text(ReadIniString(kSection, "VCWorkspace", "")));
    UseVCClick();
    VCUpdatePackage->setChecked(ReadIniBool(kSection, "VCUpdatePackage", false));
    VCUpdateClass->setChecked(ReadIniBool(kSection, "VCUpdateClass", false));
    SimpleVersioning->setChecked(ReadIniBool(kSection, "SimpleVersioning", false));
    ChangeList->setText(text(ReadIniString(kSection, "ChangeList", "")));
    if (ChangeList->text().isEmpty())
        SimpleVersioning->setChecked(false);
    SimpleVersioningClick();
    ComplexVersioning->setChecked(ReadIniBool(kSection, "ComplexVersioning", false));
    VersionDLL->setText(text(ReadIniString(kSection, "VersionDLL", "")));
    if (VersionDLL->text().isEmpty())
        ComplexVersioning->setChecked(false);
    ComplexVersioningClick();
    // 13: the main window's copies.
    copyToMain();
    if (firstError)
        std::rethrow_exception(firstError);
}

void TPrefs::copyToMain()
{
    Main->GamePath = GamePath->text();
    Main->GameEXE = GameEXE->text();
    Main->CompEXE = CompEXE->text();
    Main->GameINI = GameINI->text();
    Main->UserINI = UserINI->text();
    Main->GameCmd = GameCmd->text();
    Main->CompCmd = CompCmd->text();
}

void TPrefs::SaveSettings()
{
    WriteIniString(kSection, "GameINI", bytes(GameINI->text()));
    WriteIniString(kSection, "UserINI", bytes(UserINI->text()));
    WriteIniString(kSection, "GameCMD", bytes(GameCmd->text()));
    WriteIniString(kSection, "CompCMD", bytes(CompCmd->text()));
    WriteIniString(kSection, "GameLOG", bytes(GameLog->text()));
    WriteIniBool(kSection, "CheckAll", CheckAll->isChecked());
    WriteIniBool(kSection, "PreviewCompile", PreviewCompile->isChecked());
    WriteIniBool(kSection, "AutoCloseCompile", AutoCloseCompile->isChecked());
    WriteIniBool(kSection, "AutoSave", AutoSave->isChecked());
    WriteIniBool(kSection, "AutoLoadProject", AutoLoadProject->isChecked());
    WriteIniBool(kSection, "AutoExpand", AutoExpand->isChecked());
    WriteIniBool(kSection, "LimitPopups", LimitPopups->isChecked());
    WriteIniBool(kSection, "BeQuiet", BeQuiet->isChecked());
    WriteIniBool(kSection, "MinimizeOnRun", MinimizeOnRun->isChecked());
    WriteIniBool(kSection, "RestrictTolm", RestrictTolm->isChecked());
    WriteIniBool(kSection, "AutoExpandClass", AutoExpandClass->isChecked());
    WriteIniBool(kSection, "AutoRefreshInspector", AutoRefreshInspector->isChecked());
    saveMemo(defaultPacksFile_, DefaultPacks);
    saveMemo(newClassFile_, HeaderTemplate);
    WriteIniBool(kSection, "PerformPreCompile", PerformPreCompile->isChecked());
    WriteIniBool(kSection, "PerformPostCompile", PerformPostCompile->isChecked());
    saveMemo(preCompileFile_, PreCompileScript);
    saveMemo(postCompileFile_, PostCompileScript);
    WriteIniBool(kSection, "UseVC", UseVC->isChecked());
    WriteIniString(kSection, "VCWorkspace", bytes(VCWorkspace->text()));
    WriteIniBool(kSection, "VCUpdatePackage", VCUpdatePackage->isChecked());
    WriteIniBool(kSection, "VCUpdateClass", VCUpdateClass->isChecked());
    WriteIniBool(kSection, "SimpleVersioning", SimpleVersioning->isChecked());
    WriteIniString(kSection, "ChangeList", bytes(ChangeList->text()));
    WriteIniBool(kSection, "ComplexVersioning", ComplexVersioning->isChecked());
    WriteIniString(kSection, "VersionDLL", bytes(VersionDLL->text()));
    // What was just stored is what the program works with from now on.
    copyToMain();
}

// ---- dependent enables ----------------------------------------------------------------------

void TPrefs::UseVCClick()
{
    const bool on = UseVC->isChecked();
    VCWorkspace->setEnabled(on);
    VCUpdatePackage->setEnabled(on);
    VCUpdateClass->setEnabled(on);
}

void TPrefs::SimpleVersioningClick()
{
    ChangeList->setEnabled(SimpleVersioning->isChecked());
}

void TPrefs::ComplexVersioningClick()
{
    VersionDLL->setEnabled(ComplexVersioning->isChecked());
}

void TPrefs::PerformPreCompileClick()
{
    PreCompileScript->setEnabled(PerformPreCompile->isChecked());
}

void TPrefs::PerformPostCompileClick()
{
    PostCompileScript->setEnabled(PerformPostCompile->isChecked());
}

// ---- message helpers ------------------------------------------------------------------------

void TPrefs::PlayAlertSound(const QString &alias)
{
    if (!BeQuiet->isChecked())
        UserMessages::instance().playAlert(alias);
}

void TPrefs::ShowInfo(const QString &msg)
{
    PlayAlertSound("SystemHand");
    if (!LimitPopups->isChecked())
        UserMessages::instance().showMessage(msg);
}

void TPrefs::ShowError(const QString &msg)
{
    PlayAlertSound("SystemHand");
    UserMessages::instance().showMessage(msg);
}
