#include "shell/_Main.h"

#include "classtree/_ClassByPackage.h"
#include "classtree/_Hierarchy.h"
#include "classtree/_NewClsDlg.h"
#include "classtree/_SystemPackages.h"
#include "editor/_FindInFiles.h"
#include "editor/_ObjectBrowser.h"
#include "editor/_SearchLog.h"
#include "build/_Errors.h"
#include "build/_GameLog.h"
#include "platform/Docking.h"
#include "platform/ImageList.h"
#include "platform/TabStrip.h"
#include "platform/FileSystem.h"
#include "platform/InputHold.h"
#include "platform/IniFile.h"
#include "platform/Errors.h"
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
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTime>
#include <QToolBar>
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
    buildMenus();
    buildToolBars();
    SetupDockSites();
    assignImages();
    resize(700, 500);
}

void TMain::assignImages()
{
    if (!ImageList1)
        return;
    using I = TImageList;
    const std::pair<const char *, int> images[] = {
        {"FileNewItem", I::New}, {"FileOpenItem", I::Open}, {"FileSaveItem", I::Save},
        {"FileSaveAsItem", I::SaveAs}, {"SaveAll1", I::SaveAll}, {"FileCloseItem", I::Close},
        {"Revert1", I::Revert}, {"FileExitItem", I::Exit}, {"UnDo1", I::Undo}, {"ReDo1", I::Redo},
        {"CutItem", I::Cut}, {"CopyItem", I::Copy}, {"PasteItem", I::Paste},
        {"SelectAll1", I::SelectAll}, {"Find1", I::Find}, {"FindandReplace1", I::FindReplace},
        {"FindAgain1", I::FindAgain}, {"FindInFiles1", I::FindInFiles}, {"GotoLine1", I::GotoLine},
        {"Compile1", I::Compile}, {"CompileRun1", I::CompileRun}, {"Run1", I::Run},
        {"CleanRebuild1", I::CleanRebuild}, {"ProjectSettings1", I::ProjectSettings},
        {"PerformPreBatch1", I::PreBatch}, {"CreateaSubclass1", I::NewClass},
        {"DeleteClass1", I::DeleteClass}, {"MovetoNewPackage1", I::MoveToPackage},
        {"DefaultProperties1", I::DefaultProperties}, {"RebuildClassTree1", I::RebuildTree},
        {"Preferences1", I::Preferences}, {"EditorOptions1", I::EditorSettings},
        {"FloatingBrowser1", I::FloatingBrowser}, {"Hierarchy1", I::Object},
        {"ClassbyPackages1", I::Package}, {"SystemPackages1", I::System},
        {"OutputLog1", I::OutputLog}, {"ErrorsandWarnings1", I::Errors},
        {"SearchResults1", I::SearchResults}, {"GameLog1", I::GameLog},
        {"ClassInspector1", I::ClassInspector}, {"Lock1", I::LockWindows},
        {"GorseIni1", I::IniFile}, {"UserIni1", I::IniFile}, {"Cascade1", I::Cascade},
        {"TileHorizontally1", I::TileHorizontally}, {"TileVertically1", I::TileVertically},
        {"MinimizeAll1", I::MinimizeAll}, {"ArrangeAll1", I::ArrangeAll},
        {"CloseAll2", I::CloseAll}, {"HelpAboutItem", I::About},
        {"ToolButton9", I::New}, {"ToolButton1", I::Open}, {"ToolButton2", I::Save},
        {"ToolButton4", I::Cut}, {"ToolButton5", I::Copy}, {"ToolButton6", I::Paste},
        {"ToolButton8", I::Cascade}, {"ToolButton10", I::TileHorizontally},
        {"ToolButton11", I::TileVertically}, {"ToolButton12", I::Find},
        {"ToolButton13", I::FindInFiles}, {"ToolButton14", I::SearchResults},
        {"NoBind", I::ProjectSettings}, {"ToolButton18", I::Compile},
        {"ToolButton19", I::CompileRun}, {"ToolButton20", I::Run}, {"ToolButton22", I::Errors},
    };
    for (const auto &[name, index] : images)
        for (QAction *a : findChildren<QAction *>(QString::fromLatin1(name)))
            a->setIcon(ImageList1->icon(index));
    for (QToolBar *t : {ToolBar2, FindToolBar, CompToolBar})
        t->setToolButtonStyle(Qt::ToolButtonIconOnly);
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

namespace {
QAction *item(QMenu *menu, const char *name, const QString &caption,
              const QKeySequence &key = QKeySequence())
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}
} // namespace

void TMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName("MainMenu1");

    FileMenu = bar->addMenu("&File");
    FileMenu->setObjectName("File1");
    FileNewItem = item(FileMenu, "FileNewItem", "&New...", QKeySequence("Ctrl+N"));
    FileMenu->addSeparator();
    FileOpenItem = item(FileMenu, "FileOpenItem", "&Open", QKeySequence("Ctrl+O"));
    FileMenu->addSeparator();
    FileSaveItem = item(FileMenu, "FileSaveItem", "&Save", QKeySequence("Ctrl+S"));
    FileSaveAsItem = item(FileMenu, "FileSaveAsItem", "Save &As...", QKeySequence("Ctrl+Alt+S"));
    SaveProject1 = item(FileMenu, "SaveProject1", "Save Project");
    SaveAll1 = item(FileMenu, "SaveAll1", "Save All", QKeySequence("Ctrl+Alt+A"));
    FileMenu->addSeparator();
    FileCloseItem = item(FileMenu, "FileCloseItem", "&Close");
    item(FileMenu, "N1", "");
    Revert1 = item(FileMenu, "Revert1", "Revert", QKeySequence("Ctrl+Alt+R"));
    FileMenu->addSeparator();
    FileExitItem = item(FileMenu, "FileExitItem", "E&xit");

    EditMenu = bar->addMenu("&Edit");
    EditMenu->setObjectName("Edit1");
    UnDo1 = item(EditMenu, "UnDo1", "Undo", QKeySequence("Ctrl+Z"));
    ReDo1 = item(EditMenu, "ReDo1", "Redo", QKeySequence("Ctrl+Y"));
    EditMenu->addSeparator();
    CutItem = item(EditMenu, "CutItem", "Cu&t", QKeySequence("Ctrl+X"));
    CopyItem = item(EditMenu, "CopyItem", "&Copy", QKeySequence("Ctrl+C"));
    PasteItem = item(EditMenu, "PasteItem", "&Paste", QKeySequence("Ctrl+V"));
    EditMenu->addSeparator();
    SelectAll1 = item(EditMenu, "SelectAll1", "Select All", QKeySequence("Ctrl+A"));

    SearchMenu = bar->addMenu("Search");
    SearchMenu->setObjectName("Search1");
    Find1 = item(SearchMenu, "Find1", "Find", QKeySequence("Ctrl+F"));
    FindandReplace1 = item(SearchMenu, "FindandReplace1", "Find and Replace", QKeySequence("Ctrl+R"));
    FindAgain1 = item(SearchMenu, "FindAgain1", "Find Again", QKeySequence("F3"));
    SearchMenu->addSeparator();
    FindInFiles1 = item(SearchMenu, "FindInFiles1", "Find In Files");
    SearchMenu->addSeparator();
    GotoLine1 = item(SearchMenu, "GotoLine1", "Goto Line...");

    ProjectMenu = bar->addMenu("Project");
    ProjectMenu->setObjectName("Project1");
    Compile1 = item(ProjectMenu, "Compile1", "Compile", QKeySequence("F7"));
    CompileRun1 = item(ProjectMenu, "CompileRun1", "Compile && Run", QKeySequence("Ctrl+F7"));
    Run1 = item(ProjectMenu, "Run1", "Run", QKeySequence("F5"));
    ProjectMenu->addSeparator();
    CleanRebuild1 = item(ProjectMenu, "CleanRebuild1", "Clean && Rebuild", QKeySequence("Shift+Ctrl+F7"));
    ProjectMenu->addSeparator();
    ProjectSettings1 = item(ProjectMenu, "ProjectSettings1", "Project Settings...");
    ProjectMenu->addSeparator();
    PerformPreBatch1 = item(ProjectMenu, "PerformPreBatch1", "Perform PreBatch");
    QMenu *post = ProjectMenu->addMenu("Perform Postbatch");
    post->setObjectName("PerformPostbatch1");
    SimulateGoodCompile1 = item(post, "SimulateGoodCompile1", "Simulate Good Compile");
    SimulateBadCompile1 = item(post, "SimulateBadCompile1", "Simulate Bad Compile");

    ClassMenu = bar->addMenu("Class");
    ClassMenu->setObjectName("Class1");
    // Ctrl+N is shown here too, but the key belongs to File > New, the first item carrying it.
    CreateaSubclass1 = item(ClassMenu, "CreateaSubclass1", "Create a Subclass\tCtrl+N");
    DeleteClass1 = item(ClassMenu, "DeleteClass1", "Delete Class");
    ClassMenu->addSeparator();
    MovetoNewPackage1 = item(ClassMenu, "MovetoNewPackage1", "Move to New Package");
    ClassMenu->addSeparator();
    DefaultProperties1 = item(ClassMenu, "DefaultProperties1", "Default Properties");
    ClassMenu->addSeparator();
    RebuildClassTree1 = item(ClassMenu, "RebuildClassTree1", "Rebuild Class Tree");

    ToolsMenu = bar->addMenu("Tools");
    ToolsMenu->setObjectName("Tools1");
    Preferences1 = item(ToolsMenu, "Preferences1", "Preferences");
    EditorOptions1 = item(ToolsMenu, "EditorOptions1", "Editor Settings");

    ViewMenu = bar->addMenu("&View");
    ViewMenu->setObjectName("View1");
    FloatingBrowser1 = item(ViewMenu, "FloatingBrowser1", "Floating Browser");
    ViewMenu->addSeparator();
    Hierarchy1 = item(ViewMenu, "Hierarchy1", "Hierarchy");
    ClassbyPackages1 = item(ViewMenu, "ClassbyPackages1", "Class by Packages");
    SystemPackages1 = item(ViewMenu, "SystemPackages1", "System Packages");
    ViewMenu->addSeparator();
    OutputLog1 = item(ViewMenu, "OutputLog1", "Output Log");
    ErrorsandWarnings1 = item(ViewMenu, "ErrorsandWarnings1", "Errors and Warnings");
    SearchResults1 = item(ViewMenu, "SearchResults1", "Search Results");
    GameLog1 = item(ViewMenu, "GameLog1", "Game Log");
    ViewMenu->addSeparator();
    ClassInspector1 = item(ViewMenu, "ClassInspector1", "Class Inspector");
    ViewMenu->addSeparator();
    Lock1 = item(ViewMenu, "Lock1", "Lock Windows");
    ViewMenu->addSeparator();
    GorseIni1 = item(ViewMenu, "GorseIni1", "Gorse.ini");
    UserIni1 = item(ViewMenu, "UserIni1", "User.ini");
    ViewMenu->addSeparator();
    FileTabsMenu = ViewMenu->addMenu("File Tabs");
    FileTabsMenu->setObjectName("FileTabs1");
    Visible1 = item(FileTabsMenu, "Visible1", "Visible");
    Multiline1 = item(FileTabsMenu, "Multiline1", "Multiline");
    for (QAction *a : {FloatingBrowser1, Hierarchy1, ClassbyPackages1, SystemPackages1, OutputLog1,
                       ErrorsandWarnings1, SearchResults1, GameLog1, ClassInspector1, Lock1,
                       Visible1, Multiline1})
        a->setCheckable(true);
    Visible1->setChecked(true);

    WindowMenu = bar->addMenu("&Window");
    WindowMenu->setObjectName("Window1");
    Cascade1 = item(WindowMenu, "Cascade1", "&Cascade");
    TileHorizontally1 = item(WindowMenu, "TileHorizontally1", "Tile &Horizontally");
    TileVertically1 = item(WindowMenu, "TileVertically1", "Tile &Vertically");
    MinimizeAll1 = item(WindowMenu, "MinimizeAll1", "&Minimize All");
    ArrangeAll1 = item(WindowMenu, "ArrangeAll1", "&Arrange All");
    WindowMenu->addSeparator();
    CloseAll2 = item(WindowMenu, "CloseAll2", "Close All");

    HelpMenu = bar->addMenu("&Help");
    HelpMenu->setObjectName("Help1");
    HelpAboutItem = item(HelpMenu, "HelpAboutItem", "&About...");

    // Every command runs under the error guard: an error reaches the default error box and the
    // program goes on.
    auto bind = [this](QAction *a, auto method) {
        connect(a, &QAction::triggered, this, [this, method] { guarded([&] { (this->*method)(); }); });
    };
    bind(FileNewItem, &TMain::FileNew1Execute);
    bind(FileOpenItem, &TMain::FileOpen1Execute);
    bind(FileSaveItem, &TMain::FileSaveItemClick);
    bind(FileSaveAsItem, &TMain::FileSaveAsItemClick);
    bind(SaveAll1, &TMain::SaveAll1Click);
    bind(FileExitItem, &TMain::FileExit1Execute);
    bind(UnDo1, &TMain::UnDo1Click);
    bind(ReDo1, &TMain::ReDo1Click);
    bind(CutItem, &TMain::EditCut1Execute);
    bind(CopyItem, &TMain::EditCopy1Execute);
    bind(PasteItem, &TMain::EditPaste1Execute);
    bind(SelectAll1, &TMain::SelectAll1Click);
    bind(Find1, &TMain::Find1Click);
    bind(FindandReplace1, &TMain::FindandReplace1Click);
    bind(FindAgain1, &TMain::FindAgain1Click);
    bind(Compile1, &TMain::Compile1Click);
    bind(CreateaSubclass1, &TMain::CreateaSubclass1Click);
    bind(RebuildClassTree1, &TMain::RebuildClassTree1Click);
    bind(Preferences1, &TMain::Preferences1Click);
    bind(EditorOptions1, &TMain::EditorOptions1Click);
    bind(FloatingBrowser1, &TMain::FloatingBrowser1Click);
    bind(Hierarchy1, &TMain::Hierarchy1Click);
    bind(ClassbyPackages1, &TMain::ClassbyPackages1Click);
    bind(SystemPackages1, &TMain::SystemPackages1Click);
    bind(OutputLog1, &TMain::OutputLog1Click);
    bind(ErrorsandWarnings1, &TMain::ErrorsandWarnings1Click);
    bind(SearchResults1, &TMain::SearchResults1Click);
    bind(GameLog1, &TMain::GameLog1Click);
    bind(ClassInspector1, &TMain::ClassInspector1Click);
    bind(Lock1, &TMain::Lock1Click);
    bind(Visible1, &TMain::Visible1Click);
    bind(Multiline1, &TMain::Multiline1Click);
    bind(CloseAll2, &TMain::CloseAll1Click);
    bind(HelpAboutItem, &TMain::HelpAbout1Execute);
}

namespace {
QAction *button(QToolBar *bar, const char *name, const QString &hint)
{
    // The text before "|" is the tool tip; the rest is shown nowhere.
    QString tip = hint.section('|', 0, 0);
    QAction *a = bar->addAction(tip);
    a->setObjectName(name);
    a->setToolTip(tip);
    return a;
}
} // namespace

void TMain::buildToolBars()
{
    ToolBar2 = addToolBar("ToolBar2");
    ToolBar2->setObjectName("ToolBar2");
    FindToolBar = addToolBar("FindToolBar");
    FindToolBar->setObjectName("FindToolBar");
    CompToolBar = addToolBar("CompToolBar");
    CompToolBar->setObjectName("CompToolBar");
    for (QToolBar *t : {ToolBar2, FindToolBar, CompToolBar}) {
        t->setMovable(false);
        t->setIconSize(QSize(16, 16));
        t->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }

    auto run = [this](QAction *a, void (TMain::*method)()) {
        connect(a, &QAction::triggered, this, [this, method] { guarded([&] { (this->*method)(); }); });
    };
    run(button(ToolBar2, "ToolButton9", "New|Create a new file"), &TMain::FileNew1Execute);
    run(button(ToolBar2, "ToolButton1", "Open|Open a file"), &TMain::FileOpen1Execute);
    connect(button(ToolBar2, "ToolButton2", "Save|Save current file"), &QAction::triggered, this,
            [this] { guarded([&] { FileSaveItemClick(); }); });
    ToolBar2->addSeparator();
    run(button(ToolBar2, "ToolButton4", "Cut|Cuts the selection and puts it on the Clipboard"),
        &TMain::EditCut1Execute);
    run(button(ToolBar2, "ToolButton5", "Copy|Copies the selection and puts it on the Clipboard"),
        &TMain::EditCopy1Execute);
    run(button(ToolBar2, "ToolButton6", "Paste|Inserts Clipboard contents"), &TMain::EditPaste1Execute);
    ToolBar2->addSeparator();
    button(ToolBar2, "ToolButton8", "Cascade");
    button(ToolBar2, "ToolButton10", "Tile Horizontally");
    button(ToolBar2, "ToolButton11", "Tile Vertically");

    ComboBox1 = new QComboBox(FindToolBar);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumWidth(140);
    FindToolBar->addWidget(ComboBox1);
    // Enter searches; the text is never added to the list.
    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { guarded([&] { ComboBox1Enter(); }); });
    run(button(FindToolBar, "ToolButton12", "Find"), &TMain::Find1Click);
    run(button(FindToolBar, "ToolButton13", "Find in Files"), &TMain::ToolButton13Click);
    button(FindToolBar, "ToolButton14", "Find Reference");

    CompileMode = new QComboBox(CompToolBar);
    CompileMode->setObjectName("CompileMode");
    CompileMode->setToolTip("Compile Mode");
    CompileMode->setEditable(true);
    CompileMode->addItems({"Release Mode", "Debug Mode"});
    CompileMode->setCurrentIndex(-1);
    CompileMode->setEditText("Release Mode");
    CompToolBar->addWidget(CompileMode);
    CompToolBar->addSeparator();
    NoBind = button(CompToolBar, "NoBind", "Native Linking");
    NoBind->setCheckable(true);
    CompToolBar->addSeparator();
    CompToolBar->addSeparator();
    button(CompToolBar, "ToolButton18", "Compile");
    button(CompToolBar, "ToolButton19", "Compile && Run");
    button(CompToolBar, "ToolButton20", "Run");
    CompToolBar->addSeparator();
    CompToolBar->addSeparator();
    button(CompToolBar, "ToolButton22", "Toggle Breakpoint");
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
