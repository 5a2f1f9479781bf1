#include "shell/_Main.h"

#include "classtree/_ClassByPackage.h"
#include "classtree/_Hierarchy.h"
#include "classtree/_NewClsDlg.h"
#include "classtree/_SystemPackages.h"
#include "compile/_Errors.h"
#include "compile/_GameLog.h"
#include "editor/_FindInFiles.h"
#include "editor/_ObjectBrowser.h"
#include "editor/_SearchLog.h"
#include "platform/Docking.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/ImageList.h"
#include "platform/IniFile.h"
#include "platform/InputHold.h"
#include "platform/TabStrip.h"
#include "platform/UserMessages.h"
#include "shell/_About.h"
#include "shell/_Application.h"
#include "shell/_Browser.h"
#include "shell/_Loading.h"
#include "shell/_OutputLog.h"
#include "shell/_Prefs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLocale>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTime>
#include <QVBoxLayout>

TMain *Main = nullptr;
QString TMain::ProgramFolderOverride;

namespace {

// Runs a function when the scope ends, on every path (errors included).
template <typename Fn>
struct AtExit {
    Fn fn;
    ~AtExit() { fn(); }
};
template <typename Fn>
AtExit(Fn) -> AtExit<Fn>;

QString longTime()
{
    // The user's long time format, without a time-zone part.
    QString fmt = QLocale::system().timeFormat(QLocale::LongFormat);
    fmt.remove(QLatin1Char('t'));
    return QLocale::system().toString(QTime::currentTime(), fmt.trimmed());
}

} // namespace

TMain::TMain()
{
    Main = this;
    TDockForm::FloatingOwner = this;
    setObjectName("Main");
    setWindowTitle("Veltor Development Environment - Alpha");
    buildFrame();
    buildMenusAndToolBars();
    SetupDockSites();
    assignImages();
    resize(700, 500);
}

TMain::~TMain()
{
    delete ImageList1;
    ImageList1 = nullptr;
    if (Main == this)
        Main = nullptr;
}

// ---- frame ------------------------------------------------------------------------------------

void TMain::buildFrame()
{
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    LeftDockPanel = new TDragPanel(TDragPanel::SizeRight, central);
    LeftDockPanel->setObjectName("LeftDockPanel");
    LeftDock = new TDockSite(1, LeftDockPanel);
    LeftDock->setObjectName("LeftDock");
    LeftDockPanel->setContent(LeftDock);

    MdiArea = new QMdiArea(central);
    MdiArea->setObjectName("MdiArea");
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    RightDockPanel = new TDragPanel(TDragPanel::SizeLeft, central);
    RightDockPanel->setObjectName("RightDockPanel");
    RightDock = new TDockSite(2, RightDockPanel);
    RightDock->setObjectName("RightDock");
    RightDockPanel->setContent(RightDock);

    middle->addWidget(LeftDockPanel);
    middle->addWidget(MdiArea, 1);
    middle->addWidget(RightDockPanel);
    outer->addLayout(middle, 1);

    TabsPanel = new QWidget(central);
    TabsPanel->setObjectName("TabsPanel");
    auto *tabsLay = new QVBoxLayout(TabsPanel);
    tabsLay->setContentsMargins(0, 0, 0, 0);
    FileTabs = new TabStrip(TabsPanel);
    FileTabs->setObjectName("FileTabs");
    FileTabs->setExpanding(false);
    FileTabs->setDrawBase(true);
    tabsLay->addWidget(FileTabs);
    TabsPanel->setFixedHeight(24);
    outer->addWidget(TabsPanel);

    BottomDockPanel = new TDragPanel(TDragPanel::SizeTop, central);
    BottomDockPanel->setObjectName("BottomDockPanel");
    auto *bottom = new QWidget(BottomDockPanel);
    auto *bottomLay = new QVBoxLayout(bottom);
    bottomLay->setContentsMargins(0, 0, 0, 0);
    bottomLay->setSpacing(0);
    OutputTabs = new TDockSite(3, bottom);
    OutputTabs->setObjectName("OutputTabs");
    OutputTabs->setTabPosition(QTabWidget::South);
    OutputTabs->ShowImages = false;
    StatusBar1 = new QStatusBar(bottom);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    bottomLay->addWidget(OutputTabs, 1);
    bottomLay->addWidget(StatusBar1);
    BottomDockPanel->setContent(bottom);
    outer->addWidget(BottomDockPanel);

    setCentralWidget(central);
}

// ---- settings file ----------------------------------------------------------------------------

QString TMain::TolmDir() const
{
    return AppDir + "/Tolm";
}

QString TMain::IniPath() const
{
    return AppDir + "/Tolm/Tolm.ini";
}

int TMain::ReadIniInt(const std::string &section, const std::string &key, int def)
{
    return IniFile(IniPath()).readInt(section, key, def);
}

bool TMain::ReadIniBool(const std::string &section, const std::string &key, bool def)
{
    return IniFile(IniPath()).readBool(section, key, def);
}

void TMain::WriteIniInt(const std::string &section, const std::string &key, int value)
{
    IniFile(IniPath()).writeInt(section, key, value);
}

void TMain::WriteIniBool(const std::string &section, const std::string &key, bool value)
{
    IniFile(IniPath()).writeBool(section, key, value);
}

void TMain::LoadMainSettings()
{
    const std::string s = "Main";
    // Applying sizes must not save them again; the handler is attached again on every path,
    // also when a value below is not a valid integer.
    resizeHandlerAttached_ = false;
    AtExit reattach{[this] { resizeHandlerAttached_ = true; }};

    BottomDockPanel->SetPanelSize(ReadIniInt(s, "BottomDockHeight", 1));
    LeftDockPanel->SetPanelSize(ReadIniInt(s, "LeftDockWidth", 1));
    RightDockPanel->SetPanelSize(ReadIniInt(s, "RightDockWidth", 1));
    const int left = ReadIniInt(s, "Left", -1);
    const int top = ReadIniInt(s, "Top", -1);
    if (left != -1)
        move(left, frameGeometry().top());
    if (top != -1)
        move(frameGeometry().left(), top);
    const int w = ReadIniInt(s, "Width", 700);
    const int h = ReadIniInt(s, "Height", 500);
    resize(w, h);
    FileTabs->setProperty("MultiLine", ReadIniBool(s, "MultiLineFileTabs", false));
    TabsPanel->setVisible(ReadIniBool(s, "VisibleFileTabs", true));
    TabsPanel->setProperty("VisibleSetting", TabsPanel->isVisibleTo(this));
    Lock1->setChecked(ReadIniBool(s, "LockWindows", false));
    Multiline1->setChecked(FileTabs->property("MultiLine").toBool());
    Visible1->setChecked(TabsPanel->property("VisibleSetting").toBool());
    ApplyFileTabsLayout();
    if (ReadIniBool(s, "Maximized", false))
        setWindowState(windowState() | Qt::WindowMaximized);
    // (The resize handler is attached again here by the scope guard's end; the keys below are
    // no window sizes.)
    MaximizeChildren = ReadIniBool(s, "MaximizeChildren", false);
    ClassInspector1->setChecked(ReadIniBool(s, "ObjectInspector", false));
    InspectorSize = ReadIniInt(s, "InspectorSize", 200);
}

void TMain::SaveMainSettings()
{
    if (!Started || Closing)
        return;
    const std::string s = "Main";
    const QRect g = geometry();
    const QRect f = frameGeometry();
    WriteIniInt(s, "Left", f.left());
    WriteIniInt(s, "Top", f.top());
    WriteIniInt(s, "Width", g.width());
    WriteIniInt(s, "Height", g.height());
    WriteIniInt(s, "BottomDockHeight", BottomDockPanel->PanelSize());
    WriteIniInt(s, "LeftDockWidth", LeftDockPanel->PanelSize());
    WriteIniInt(s, "RightDockWidth", RightDockPanel->PanelSize());
    WriteIniBool(s, "MultiLineFileTabs", FileTabs->property("MultiLine").toBool());
    WriteIniBool(s, "VisibleFileTabs", TabsPanel->property("VisibleSetting").toBool());
    WriteIniBool(s, "LockWindows", Lock1->isChecked());
    WriteIniBool(s, "ObjectInspector", ClassInspector1->isChecked());
    WriteIniBool(s, "Maximized", isMaximized());
    WriteIniBool(s, "MaximizeChildren", MaximizeChildren);
    WriteIniInt(s, "InspectorSize", InspectorSize);
}

void TMain::FormResize()
{
    SaveMainSettings();
}

void TMain::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    if (resizeHandlerAttached_)
        FormResize();
}

void TMain::moveEvent(QMoveEvent *e)
{
    QMainWindow::moveEvent(e);
}

void TMain::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
}

void TMain::LoadDockFormLayout(const std::string &section, int slot, TDockForm *form,
                               QAction *menuItem)
{
    const int left = ReadIniInt(section, "Left", -1);
    const int top = ReadIniInt(section, "Top", -1);
    form->StoredLeft = left;
    form->StoredTop = top;
    if (left != -1)
        form->SetLeft(left);
    if (top != -1)
        form->SetTop(top);
    form->SetWidth(ReadIniInt(section, "Width", 375));
    form->SetHeight(ReadIniInt(section, "Height", 675));
    form->UndockWidth = ReadIniInt(section, "UnDockWidth,", form->Width());
    form->UndockHeight = ReadIniInt(section, "UnDockHeight", form->Height());
    form->LRDockWidth = ReadIniInt(section, "LRDockWidth,", form->Width());
    form->TBDockHeight = ReadIniInt(section, "TBDockHeight", form->Height());
    const bool visible = ReadIniBool(section, "Visible", false);
    if (slot >= 0 && slot < int(DockVisible.size()))
        DockVisible[size_t(slot)] = visible;
    if (menuItem)
        menuItem->setChecked(visible);
    TDockSite *site = nullptr;
    switch (ReadIniInt(section, "DockSite", -1)) {
    case 0:
        site = Browser ? Browser->BrowserTabs : nullptr;
        break;
    case 1:
        site = LeftDock;
        break;
    case 2:
        site = RightDock;
        break;
    case 3:
        site = OutputTabs;
        break;
    default:
        break;
    }
    if (site) {
        // Lock Windows holds back the user's docking, not the restore of the saved layout.
        restoringLayout_ = true;
        AtExit restored{[this] { restoringLayout_ = false; }};
        form->ManualDock(site);
        if (menuItem)
            menuItem->setChecked(true);
    }
}

void TMain::SaveDockFormLayout(const std::string &section, TDockForm *form)
{
    WriteIniInt(section, "Left", form->LeftToSave());
    WriteIniInt(section, "Top", form->TopToSave());
    WriteIniInt(section, "Width", form->Width());
    WriteIniInt(section, "Height", form->Height());
    WriteIniInt(section, "UnDockWidth,", form->undockWidthOrFallback());
    WriteIniInt(section, "UnDockHeight", form->undockHeightOrFallback());
    WriteIniInt(section, "LRDockWidth,", form->lrDockWidthOrFallback());
    WriteIniInt(section, "TBDockHeight", form->tbDockHeightOrFallback());
    if (DockVisibleApplied)
        WriteIniBool(section, "Visible", form->FormVisible());
    WriteIniInt(section, "DockSite", form->HostDockSite() ? form->HostDockSite()->Tag : -1);
}

// ---- life cycle ---------------------------------------------------------------------------------

void TMain::FormCreate()
{
    // 1-5: the program folder becomes the current folder, with its settings folder.
    QString dir = ProgramFolderOverride.isEmpty() ? QCoreApplication::applicationDirPath()
                                                  : ProgramFolderOverride;
    // Set before anything can fail: every settings path is built on it, and an empty one
    // would put them at the root of the file system.
    AppDir = dir;
    if (!QDir::setCurrent(dir))
        throw EFileError("Cannot change to the folder " + QFile::encodeName(dir).toStdString());
    while (dir.size() > 1 && dir.endsWith('/'))
        dir.chop(1);
    AppDir = dir;
    if (!QDir(dir + "/Tolm").exists() && !QDir::current().mkdir("Tolm")) {
        std::string msg = "Cannot create the folder " + QFile::encodeName(dir + "/Tolm").toStdString();
        if (QFileInfo(dir + "/Tolm").isFile())
            msg += ": a file of that name is in the way. Install the program under another "
                   "name, such as \"tolm\".";
        throw EFileError(msg);
    }
    AppDir = QDir::currentPath();
    // 6-9.
    LeftDockPanel->SetPanelSize(1);
    RightDockPanel->SetPanelSize(1);
    Starting = true;
    LoadMainSettings();
    show();
}

void TMain::StartUp()
{
    Started = true;
    // Input given while start-up pumps messages waits until start-up is done; nothing may run
    // against a window that does not exist yet.
    InputHold hold;
    AtExit hideSplash{[] {
        if (Loading)
            Loading->HideSplash();
    }};

    struct Slot {
        TDockForm *form;
        QAction *item;
    };
    const Slot remembered[9] = {
        {Browser, FloatingBrowser1},       {Hierarchy, Hierarchy1},
        {ClassByPackage, ClassbyPackages1}, {SystemPackages, SystemPackages1},
        {OutputLog, OutputLog1},           {GameLog, GameLog1},
        {SearchLog, SearchResults1},       {Errors, ErrorsandWarnings1},
        {ObjectBrowser, ClassInspector1},
    };
    for (size_t i = 0; i < 9; ++i) {
        if (DockVisible[i] && remembered[i].form) {
            remembered[i].form->ShowForm();
            remembered[i].item->setChecked(true);
        }
    }
    DockVisibleApplied = true;
    Starting = false;
    TraceStartup("shown remembered windows");

    Loading->ShowSplash();
    for (int round = 0; round < 8; ++round)
        Loading->PaintRound(25);

    TraceStartup("splash painted");
    const bool rebuild = SystemPackages->LoadPackages();
    TraceStartup("packages loaded");
    const QString cache = TolmDir() + "/ClassHierarchy.tolm";
    if (FileSystem::exists(cache) && !rebuild) {
        LogStatus("Loading Hierarchy");
        Hierarchy->LoadFromFile(cache);
        Hierarchy->BuildView();
        ClassByPackage->FillFromTree(Hierarchy->ClassTree);
    } else {
        // A cache left from another package list must not survive a rebuild that fails.
        if (FileSystem::exists(cache))
            QFile::remove(cache);
        LogStatus("Rebuilding Hierarchy Started at " + longTime());
        Hierarchy->RebuildHierarchy();
        LogStatus("Rebuild Finished at " + longTime());
    }
    TraceStartup("class model ready");
    ReloadFileList();
    FileListReloaded = true;
    TraceStartup("files reopened");
}

void TMain::LogStatus(const QString &msg)
{
    if (!Started)
        return;
    if (Loading)
        Loading->SetStatus(msg);
    if (OutputLog)
        OutputLog->AppendLine(msg);
}

bool TMain::FormCloseQuery()
{
    // The save questions come first: a Cancel there leaves a running compile alone.
    if (QueryCloseEditors && !QueryCloseEditors())
        return false;
    if (EndRunningWork)
        EndRunningWork();
    try {
        Prefs->SaveSettings();
        SaveMainSettings();
        SaveFileList();
        Browser->SaveLayout();
        SaveDockFormLayout("Hierarchy", Hierarchy);
        SaveDockFormLayout("ClassByPackage", ClassByPackage);
        SaveDockFormLayout("SystemPackages", SystemPackages);
        SaveDockFormLayout("OutputLog", OutputLog);
        SaveDockFormLayout("GameLog", GameLog);
        SaveDockFormLayout("SearchLog", SearchLog);
        SaveDockFormLayout("Errors", Errors);
    } catch (const std::exception &e) {
        showDefaultError(e);
        // An unwritable settings folder must not trap the user in the program.
        if (UserMessages::instance().askYesNo("Tolm could not save its settings. Close anyway?") !=
            UserMessages::Yes)
            return false;
    }
    Closing = true;
    return true;
}

void TMain::FormClose()
{
    QCoreApplication::quit();
}

void TMain::closeEvent(QCloseEvent *e)
{
    bool mayClose = false;
    guarded([&] { mayClose = FormCloseQuery(); });
    if (!mayClose) {
        e->ignore();
        return;
    }
    e->accept();
    FormClose();
}

void TMain::FileExit1Execute()
{
    close();
}

void TMain::HelpAbout1Execute()
{
    About->exec();
}

bool TMain::IsDefaultPackage(const std::string &name)
{
    const std::string want = FileSystem::upperAscii(name);
    for (const std::string &line : TPrefs::MemoLines(Prefs->DefaultPacks))
        if (FileSystem::upperAscii(line) == want)
            return true;
    return false;
}

// ---- commands whose windows come later --------------------------------------------------------

void TMain::CreateaSubclass1Click()
{
    RunCreateSubclass();
}

void TMain::Preferences1Click()
{
    // Accepted: the settings are stored; otherwise the stored state comes back.
    if (Prefs->exec() == QDialog::Accepted)
        Prefs->SaveSettings();
    else
        Prefs->LoadSettings();
}

void TMain::ToolButton13Click()
{
    RunFindInFiles();
}
