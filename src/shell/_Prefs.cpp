#include "shell/_Prefs.h"
#include "platform/Fonts.h"

#include "platform/AnsiText.h"
#include "platform/Errors.h"
#include "platform/FileNameEdit.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/LineList.h"
#include "platform/SchemeLexer.h"
#include "platform/SyntaxScheme.h"
#include "platform/UserMessages.h"
#include "shell/GameFolder.h"
#include "shell/_Loading.h"
#include "shell/_Main.h"
#include "ui__Prefs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <exception>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

TPrefs *Prefs = nullptr;

namespace {
const char *const kSection = "Preferences";

} // namespace

std::vector<std::string> DefaultHeaderTemplate()
{
    const std::string rule = "// " + std::string(68, '=');
    return {rule, "//  Class:  %PACKAGE%.%CLASS%", "//  Parent: %PARENT%", "//",
            "//  <Enter a description here>", rule};
}

// Windows-style filter pairs ("Text|pattern|Text|pattern") as a file dialog's filter list.
QString TPrefs::dialogFilter(const QString &pairs)
{
    const QStringList parts = pairs.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        const QString pattern = parts[i + 1];
        // "*.*" means every file here, also those without a dot.
        const QString ours = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
        const QString shown = "(" + pattern + ")";
        if (desc.endsWith(shown))
            desc.chop(shown.size());
        else
            desc += ' ';
        out << desc + "(" + ours + ")";
    }
    return out.join(";;");
}

namespace {
void setColours(QWidget *w, const QColor &text, const QColor &base)
{
    QPalette p = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (text.isValid())
            p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Base, base);
    }
    w->setPalette(p);
}

// A file box's colour: the window colour while enabled, the inactive-border colour otherwise.
void colourFileBox(TFileNameEdit *box, bool enabled)
{
    const QPalette app = QApplication::palette();
    setColours(box->lineEdit(), QColor(),
               enabled ? app.color(QPalette::Active, QPalette::Base)
                       : app.color(QPalette::Active, QPalette::Window));
}

// The header template is coloured with the editor's VeltorScript scheme, line by line from the
// state the previous line ended in.
class TemplateHighlighter : public QSyntaxHighlighter {
public:
    explicit TemplateHighlighter(QTextDocument *doc)
        : QSyntaxHighlighter(doc), engine_(builtinVeltorScript())
    {
    }

protected:
    void highlightBlock(const QString &line) override
    {
        // One byte per character position, so the styles fall on the characters they colour.
        QByteArray bytes(line.size(), '?');
        for (qsizetype i = 0; i < line.size(); ++i)
            if (const int b = AnsiText::byteFor(line[i].unicode()); b >= 0)
                bytes[i] = char(b);
        std::vector<unsigned char> styles(size_t(bytes.size()) + 1, 0);
        const int in = previousBlockState() < 0 ? 0 : previousBlockState();
        setCurrentBlockState(engine_.styleLine(bytes.constData(), size_t(bytes.size()), in,
                                               styles.data()));
        for (int i = 0; i < bytes.size();) {
            int j = i;
            while (j < bytes.size() && styles[size_t(j)] == styles[size_t(i)])
                ++j;
            if (const SchemeFont *f = engine_.scheme().font(styles[size_t(i)])) {
                QTextCharFormat fmt;
                if (f->color.isValid())
                    fmt.setForeground(f->color);
                fmt.setFontWeight(f->bold ? QFont::Bold : QFont::Normal);
                fmt.setFontItalic(f->italic);
                fmt.setFontUnderline(f->underline);
                setFormat(i, j - i, fmt);
            }
            i = j;
        }
    }

private:
    SchemeEngine engine_;
};

} // namespace

TPrefs::TPrefs() : ui(std::make_unique<Ui::TPrefs>())
{
    Prefs = this;
    ui->setupUi(this);
    GamePath = ui->GamePath;
    GameEXE = ui->GameEXE;
    CompEXE = ui->CompEXE;
    GameCmd = ui->GameCmd;
    CompCmd = ui->CompCmd;
    GameINI = ui->GameINI;
    UserINI = ui->UserINI;
    GameLog = ui->GameLog;
    CompileLog = ui->CompileLog;
    VCWorkspace = ui->VCWorkspace;
    ChangeList = ui->ChangeList;
    VersionDLL = ui->VersionDLL;
    CheckAll = ui->CheckAll;
    PreviewCompile = ui->PreviewCompile;
    AutoCloseCompile = ui->AutoCloseCompile;
    AutoSave = ui->AutoSave;
    AutoLoadProject = ui->AutoLoadProject;
    AutoExpand = ui->AutoExpand;
    LimitPopups = ui->LimitPopups;
    BeQuiet = ui->BeQuiet;
    MinimizeOnRun = ui->MinimizeOnRun;
    RestrictTolm = ui->RestrictTolm;
    AutoExpandClass = ui->AutoExpandClass;
    AutoRefreshInspector = ui->AutoRefreshInspector;
    PerformPreCompile = ui->PerformPreCompile;
    PerformPostCompile = ui->PerformPostCompile;
    UseVC = ui->UseVC;
    VCUpdatePackage = ui->VCUpdatePackage;
    VCUpdateClass = ui->VCUpdateClass;
    SimpleVersioning = ui->SimpleVersioning;
    ComplexVersioning = ui->ComplexVersioning;
    DefaultPacks = ui->DefaultPacks;
    HeaderTemplate = ui->HeaderTemplate;
    TokenList = ui->TokenList;
    PreCompileScript = ui->PreCompileScript;
    PostCompileScript = ui->PostCompileScript;
    PageControl1 = ui->PageControl1;
    PageControl2 = ui->PageControl2;
    Button1 = ui->Button1;
    Button2 = ui->Button2;
    Button3 = ui->Button3;
    BitBtn1 = ui->BitBtn1;
    BitBtn2 = ui->BitBtn2;
    Add = ui->Add;
    Remove = ui->Remove;
    Clear = ui->Clear;
    SpeedButton11 = ui->SpeedButton11;
    SpeedButton12 = ui->SpeedButton12;
    setCaptions();
    styleControls();
    setUpFileBoxes();
    connectHandlers();
}

TPrefs::~TPrefs() = default;

// What the form cannot hold: colours taken from the running palette, the editors' font with
// its stand-in and the template's colouring, the style's icons.
void TPrefs::styleControls()
{
    for (QLineEdit *e : {GamePath, GameEXE, CompEXE})
        setColours(e, Qt::yellow, QColor(0, 0, 128)); // yellow on navy
    for (QLabel *l : {ui->SettingsBanner, ui->SyncOptionsBanner, ui->VersionControlBanner}) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, p.color(QPalette::Highlight));
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
    }
    for (QLabel *l : {ui->CompilerTitle, ui->WorkspaceTitle, ui->MessagesTitle, ui->SystemTitle,
                      ui->ClassesTitle}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        l->setPalette(p);
    }
    HeaderTemplate->setFont(CourierFont(13));
    HeaderTemplate->setTabStopDistance(
        4 * QFontMetricsF(HeaderTemplate->font()).horizontalAdvance(' '));
    setColours(HeaderTemplate, Qt::white, schemeTextBackground());
    new TemplateHighlighter(HeaderTemplate->document());
    PreCompileScript->setFont(CourierFont(13));
    PostCompileScript->setFont(CourierFont(13));
    SpeedButton11->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    SpeedButton12->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ui->SolutionLabel->setBuddy(VCWorkspace->lineEdit());
    CompileLog->setText(compileLog_);
}

void TPrefs::setUpFileBoxes()
{
    const QString iniFilter = "Initialization Files (*.INI)|*.INI|All Files (*.*)|*.*";
    const QString logFilter =
        "Log Files (*.LOG)|*.LOG|Text Files (*.TXT)|*.TXT|All Files (*.*)|*.*";
    setUpFileBox(GameINI, "Find the game's initialization file...", iniFilter, "INI", true, true);
    setUpFileBox(UserINI, "Find your user initialization file...", iniFilter, "INI", true, true);
    // The logs are written by the game and the compiler: their names may not exist yet.
    setUpFileBox(GameLog, "Find the game's log file...", logFilter, "LOG", true, false);
    setUpFileBox(CompileLog, "Find the compilers's log file...", logFilter, "LOG", true, false);
    setUpFileBox(VCWorkspace, "File the VC.NET Solution file to use...", QString(), QString(),
                 false, false);
    setUpFileBox(ChangeList, "Select a location and name for the change list...", QString(),
                 QString(), false, false);
    setUpFileBox(VersionDLL, "Find the versioning dll to use...", QString(), QString(), false,
                 false);
}

void TPrefs::connectHandlers()
{
    auto on = [this](QAbstractButton *b, void (TPrefs::*handler)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, handler] { guarded([&] { (this->*handler)(); }); });
    };
    on(BitBtn1, &TPrefs::ImportTokens1Click);
    on(BitBtn2, &TPrefs::ExportTokens1Click);
    on(Add, &TPrefs::AddClick);
    on(Remove, &TPrefs::RemoveClick);
    on(Clear, &TPrefs::ClearClick);
    on(SpeedButton11, &TPrefs::ImportTokens1Click);
    on(SpeedButton12, &TPrefs::ExportTokens1Click);
    on(Button3, &TPrefs::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    connectTokenList();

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
}

// The browse button of a file box opens our dialog with the box's title and filter; a box that
// accepts drops takes the name of a file dropped on it.
void TPrefs::setUpFileBox(TFileNameEdit *box, const QString &title, const QString &filter,
                          const QString &defaultExt, bool acceptDrops, bool mustExist)
{
    browseSetups_.push_back({box, {title, filter.isEmpty() ? QString() : dialogFilter(filter),
                                  defaultExt, mustExist}});
    if (auto *button = box->findChild<QToolButton *>()) {
        disconnect(button, nullptr, box, nullptr);
        connect(button, &QToolButton::clicked, this,
                [this, box] { guarded([&] { browseFileBox(box); }); });
    }
    box->lineEdit()->setAcceptDrops(acceptDrops);
    if (acceptDrops)
        box->lineEdit()->installEventFilter(this);
}

void TPrefs::browseFileBox(TFileNameEdit *box)
{
    for (const auto &[b, setup] : browseSetups_) {
        if (b != box)
            continue;
        // A box without an existence rule takes a new file name too (asking nothing about an
        // existing one: the file is only named here, not written). The logs are files to read,
        // which the game and the compiler write: theirs is an open dialog.
        UserMessages &m = UserMessages::instance();
        QString name =
            setup.mustExist ? m.openFileName(setup.title, box->InitialDir, setup.filter)
            : box == GameLog || box == CompileLog
                ? m.openNewFileName(setup.title, box->InitialDir, setup.filter)
                : m.saveFileName(setup.title, box->InitialDir, setup.filter, false);
        if (name.isEmpty())
            return;
        if (!setup.defaultExt.isEmpty() && QFileInfo(name).suffix().isEmpty() &&
            !FileSystem::exists(name))
            name += "." + setup.defaultExt;
        box->setText(nameForBox(box, name));
        return;
    }
}

// The game's readers take these names inside the game's System folder, so a file chosen there
// keeps its bare name; one from elsewhere keeps its full name.
QString TPrefs::nameForBox(const TFileNameEdit *box, const QString &fileName)
{
    const QFileInfo file(fileName);
    const QString dir = QFileInfo(box->InitialDir).absoluteFilePath();
    if (!box->InitialDir.isEmpty() && QDir::cleanPath(file.absolutePath()) == QDir::cleanPath(dir))
        return file.fileName();
    return fileName;
}

bool TPrefs::eventFilter(QObject *watched, QEvent *e)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return QDialog::eventFilter(watched, e);
    auto droppedFile = [](const QMimeData *m) {
        if (m && m->hasUrls() && !m->urls().isEmpty() && m->urls().first().isLocalFile())
            return m->urls().first().toLocalFile();
        return QString();
    };
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *d = static_cast<QDropEvent *>(e);
        if (droppedFile(d->mimeData()).isEmpty())
            return false; // text drops as the edit handles them
        d->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *d = static_cast<QDropEvent *>(e);
        const QString name = droppedFile(d->mimeData());
        if (name.isEmpty())
            return false;
        for (const auto &[b, setup] : browseSetups_)
            if (b->lineEdit() == edit)
                edit->setText(nameForBox(b, name));
        d->acceptProposedAction();
        return true;
    }
    default:
        return QDialog::eventFilter(watched, e);
    }
}

void TPrefs::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TPrefs::FormShow()
{
    PageControl1->setCurrentIndex(1); // "General"
    Button1->setFocus();
}

void TPrefs::Create()
{
    guarded([this] { FormCreate(); });
    // Start-up is over here, also when the load or a step of it failed: the splash must not
    // stay over the main window for the rest of the run.
    if (Loading)
        Loading->HideSplash();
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
    return LineList::split(AnsiText::toBytes(t));
}

void TPrefs::SetMemoLines(QPlainTextEdit *memo, const std::vector<std::string> &lines)
{
    QStringList l;
    for (const std::string &s : lines)
        l << AnsiText::fromBytes(s);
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

bool TPrefs::MayStore(const QString &text, const QString &where)
{
    int line = 0;
    QString character;
    if (!AnsiText::unstorableAt(text, &line, &character))
        return true;
    return UserMessages::instance().askYesNo(
               AnsiText::unstorableQuestion(where, character, line)) == UserMessages::Yes;
}

void TPrefs::saveMemo(DataFile &file, QPlainTextEdit *memo)
{
    // No leaves the file as it is.
    if (!MayStore(memo->toPlainText(), dataPath(file.name)))
        return;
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

// Section "Preferences", one row per step of loading and saving, in the order of the loads: a
// key with its control, its default (a check box's as "true" or "false") and a check box's
// caption, or a data file beside the ini, loaded and saved at its place among the keys.
struct TPrefs::Setting {
    using Text = QLineEdit *TPrefs::*;
    using File = TFileNameEdit *TPrefs::*;
    using Box = QCheckBox *TPrefs::*;
    using Step = void (*)(TPrefs &);
    struct DataFile {
        Step load, save;
    };
    std::variant<Text, File, Box, DataFile> field;
    const char *key = nullptr;
    const char *def = "";
    const char *caption = nullptr;
    const char *savedAfter = nullptr; // written right after this key instead of in its place
    Step loaded = nullptr;            // runs right after the row is loaded
};

namespace {

// The values the main window works with, each with its control and the key it is stored under
// (none for the values derived at load).
struct MainCopy {
    QString TMain::*value;
    QString (*text)(const TPrefs &);
    const char *key;
};

const MainCopy MainCopies[] = {
    {&TMain::GamePath, [](const TPrefs &p) { return p.GamePath->text(); }, nullptr},
    {&TMain::GameEXE, [](const TPrefs &p) { return p.GameEXE->text(); }, nullptr},
    {&TMain::CompEXE, [](const TPrefs &p) { return p.CompEXE->text(); }, nullptr},
    {&TMain::GameINI, [](const TPrefs &p) { return p.GameINI->text(); }, "GameINI"},
    {&TMain::UserINI, [](const TPrefs &p) { return p.UserINI->text(); }, "UserINI"},
    {&TMain::GameCmd, [](const TPrefs &p) { return p.GameCmd->text(); }, "GameCMD"},
    {&TMain::CompCmd, [](const TPrefs &p) { return p.CompCmd->text(); }, "CompCMD"},
};

} // namespace

const std::vector<TPrefs::Setting> &TPrefs::settings()
{
    using F = Setting::DataFile;
    static const std::vector<Setting> rows = {
        {.field = &TPrefs::GameINI, .key = "GameINI", .def = "Brakmoor.ini"},
        {.field = &TPrefs::UserINI, .key = "UserINI", .def = "User.ini"},
        {.field = &TPrefs::GameLog, .key = "GameLOG", .def = "Brakmoor.log",
         .savedAfter = "CompCMD"},
        {.field = &TPrefs::GameCmd, .key = "GameCMD"},
        {.field = &TPrefs::CompCmd, .key = "CompCMD",
         // The browse dialogs start in the game's SYSTEM folder.
         .loaded =
             [](TPrefs &p) {
                 for (TFileNameEdit *e : {p.GameINI, p.UserINI, p.GameLog, p.CompileLog})
                     e->InitialDir = FileSystem::resolve(p.GamePath->text(), "SYSTEM");
             }},
        {&TPrefs::CheckAll, "CheckAll", "false", "Check All resources for changes"},
        {&TPrefs::PreviewCompile, "PreviewCompile", "false", "Preview Compile Tasklist"},
        {&TPrefs::AutoCloseCompile, "AutoCloseCompile", "true", "Auto Close Compile Window"},
        {&TPrefs::AutoSave, "AutoSave", "true", "Auto-Save workspace and project"},
        {&TPrefs::AutoLoadProject, "AutoLoadProject", "true", "Auto Load Last Opened Project"},
        {&TPrefs::AutoExpand, "AutoExpand", "true", "Auto-Expand Properties List"},
        {&TPrefs::LimitPopups, "LimitPopups", "false", "Limit Non-Critical Popups"},
        {&TPrefs::BeQuiet, "BeQuiet", "false", "Silence Message Sounds"},
        {&TPrefs::MinimizeOnRun, "MinimizeOnRun", "true", "Minimize Editor when running the Game"},
        {&TPrefs::RestrictTolm, "RestrictTolm", "false", "Restrict Tolm to 1 Instance Only"},
        {&TPrefs::AutoExpandClass, "AutoExpandClass", "true", "Find Class in Hierarchy when opening"},
        {&TPrefs::AutoRefreshInspector, "AutoRefreshInspector", "false",
         "Auto-Refresh Inspector When Activated"},
        {F{[](TPrefs &p) {
               p.DefaultPacks->clear();
               p.tryLoadMemo(p.defaultPacksFile_, p.DefaultPacks);
           },
           [](TPrefs &p) { p.saveMemo(p.defaultPacksFile_, p.DefaultPacks); }}},
        {F{[](TPrefs &p) {
               if (!p.tryLoadMemo(p.newClassFile_, p.HeaderTemplate))
                   SetMemoLines(p.HeaderTemplate, DefaultHeaderTemplate());
           },
           [](TPrefs &p) { p.saveMemo(p.newClassFile_, p.HeaderTemplate); }}},
        {F{[](TPrefs &p) {
               try {
                   p.loadTokens();
               } catch (...) {
                   p.noteLoadError();
               }
           },
           [](TPrefs &p) { p.saveTokens(); }}},
        {&TPrefs::PerformPreCompile, "PerformPreCompile", "false", "Perform Pre-Compile Script"},
        {&TPrefs::PerformPostCompile, "PerformPostCompile", "false",
         "Perform Post-Compile Script"},
        // A script box stays checked only while its script file exists.
        {F{[](TPrefs &p) {
               if (!p.tryLoadMemo(p.preCompileFile_, p.PreCompileScript))
                   p.PerformPreCompile->setChecked(false);
           },
           [](TPrefs &p) { p.saveMemo(p.preCompileFile_, p.PreCompileScript); }}},
        {F{[](TPrefs &p) {
               if (!p.tryLoadMemo(p.postCompileFile_, p.PostCompileScript))
                   p.PerformPostCompile->setChecked(false);
           },
           [](TPrefs &p) { p.saveMemo(p.postCompileFile_, p.PostCompileScript); }}},
        {&TPrefs::UseVC, "UseVC", "false", "Open .CPP and .H files in Visual C++ .NET"},
        {.field = &TPrefs::VCWorkspace, .key = "VCWorkspace",
         .loaded = [](TPrefs &p) { p.UseVCClick(); }},
        {&TPrefs::VCUpdatePackage, "VCUpdatePackage", "false",
         "Automatically add new packages to solution"},
        {&TPrefs::VCUpdateClass, "VCUpdateClass", "false",
         "Automatically add new classes to their package's solution"},
        // A versioning box stays checked only while its file name is not empty.
        {&TPrefs::SimpleVersioning, "SimpleVersioning", "false",
         "Enable  Simple Versioning (Text base Change List)"},
        {.field = &TPrefs::ChangeList, .key = "ChangeList",
         .loaded =
             [](TPrefs &p) {
                 if (p.ChangeList->text().isEmpty())
                     p.SimpleVersioning->setChecked(false);
                 p.SimpleVersioningClick();
             }},
        {&TPrefs::ComplexVersioning, "ComplexVersioning", "false", "Enable Versioning DLL"},
        {.field = &TPrefs::VersionDLL, .key = "VersionDLL",
         .loaded =
             [](TPrefs &p) {
                 if (p.VersionDLL->text().isEmpty())
                     p.ComplexVersioning->setChecked(false);
                 p.ComplexVersioningClick();
             }},
    };
    return rows;
}

void TPrefs::setCaptions()
{
    for (const Setting &row : settings())
        if (const auto *box = std::get_if<Setting::Box>(&row.field); box && row.caption)
            (this->*(*box))->setText(row.caption);
}

void TPrefs::noteLoadError()
{
    if (!loadError_)
        loadError_ = std::current_exception();
}

// As loadMemo; a file that cannot be read is noted for the end of the load and counts as
// loaded: the control keeps what it had and no default applies.
bool TPrefs::tryLoadMemo(DataFile &file, QPlainTextEdit *memo)
{
    try {
        return loadMemo(file, memo);
    } catch (...) {
        noteLoadError();
        return true;
    }
}

void TPrefs::loadSetting(const Setting &row)
{
    std::visit(
        [&](auto field) {
            using T = decltype(field);
            if constexpr (std::is_same_v<T, Setting::DataFile>)
                field.load(*this);
            else if constexpr (std::is_same_v<T, Setting::Box>)
                (this->*field)->setChecked(
                    ReadIniBool(kSection, row.key, std::string_view(row.def) == "true"));
            else
                (this->*field)->setText(
                    AnsiText::fromBytes(ReadIniString(kSection, row.key, row.def)));
        },
        row.field);
    if (row.loaded)
        row.loaded(*this);
}

void TPrefs::saveSetting(const Setting &row)
{
    std::visit(
        [&](auto field) {
            using T = decltype(field);
            if constexpr (std::is_same_v<T, Setting::DataFile>)
                field.save(*this);
            else if constexpr (std::is_same_v<T, Setting::Box>)
                WriteIniBool(kSection, row.key, (this->*field)->isChecked());
            else if (MayStore((this->*field)->text(), dataPath("Tolm.ini")))
                WriteIniString(kSection, row.key, AnsiText::toBytes((this->*field)->text()));
        },
        row.field);
    // The main window's copy follows its key as soon as it is written, so a save that fails
    // further on (a data file that cannot be written) leaves the two in step.
    if (row.key)
        copyToMain(row.key);
}

void TPrefs::LoadSettings()
{
    // A data file that cannot be read is reported once the rest is loaded, so every other
    // setting still reaches its control and no later save drops it.
    loadError_ = nullptr;
    // The derived values, never stored.
    GamePath->setText(DeriveGameFolder(QDir::currentPath()));
    GameEXE->setText("Brakmoor.exe");
    CompEXE->setText("Zund.exe");
    CompileLog->setText(compileLog_);
    for (const Setting &row : settings())
        loadSetting(row);
    copyToMain();
    if (const std::exception_ptr error = std::exchange(loadError_, nullptr))
        std::rethrow_exception(error);
}

void TPrefs::copyToMain()
{
    for (const MainCopy &c : MainCopies)
        Main->*c.value = c.text(*this);
}

void TPrefs::copyToMain(const char *key)
{
    for (const MainCopy &c : MainCopies)
        if (key ? c.key && std::string_view(c.key) == key : !c.key)
            Main->*c.value = c.text(*this);
}

void TPrefs::SaveSettings()
{
    // What is stored is what the program works with from now on.
    copyToMain(nullptr);
    compileLog_ = CompileLog->text();
    const std::vector<Setting> &rows = settings();
    // Each row in its place, and after it the rows written right after it.
    std::function<void(const Setting &)> save = [&](const Setting &row) {
        saveSetting(row);
        for (const Setting &next : rows)
            if (next.savedAfter && row.key && std::string_view(next.savedAfter) == row.key)
                save(next);
    };
    for (const Setting &row : rows)
        if (!row.savedAfter)
            save(row);
}

// ---- dependent enables ----------------------------------------------------------------------

void TPrefs::UseVCClick()
{
    const bool on = UseVC->isChecked();
    VCWorkspace->setEnabled(on);
    VCUpdatePackage->setEnabled(on);
    VCUpdateClass->setEnabled(on);
    colourFileBox(VCWorkspace, on);
}

void TPrefs::SimpleVersioningClick()
{
    ChangeList->setEnabled(SimpleVersioning->isChecked());
    colourFileBox(ChangeList, ChangeList->isEnabled());
}

void TPrefs::ComplexVersioningClick()
{
    VersionDLL->setEnabled(ComplexVersioning->isChecked());
    colourFileBox(VersionDLL, VersionDLL->isEnabled());
}

void TPrefs::PerformPreCompileClick()
{
    PreCompileScript->setEnabled(PerformPreCompile->isChecked());
}

void TPrefs::PerformPostCompileClick()
{
    PostCompileScript->setEnabled(PerformPostCompile->isChecked());
}

// ---- commands -------------------------------------------------------------------------------

void TPrefs::Button3Click()
{
    // A plain box: no sound, and shown whatever the message preferences say.
    UserMessages::instance().showMessage("Not Yet Functional");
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
