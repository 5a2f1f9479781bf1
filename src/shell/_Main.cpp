/*
 * Builds the main window, carries the program through start-up and shuts it down. The constructor
 * makes the docks, the document area and the tabs; FormCreate then settles the program folder,
 * loads the settings and shows the window. StartUp needs the other windows to exist: it shows the
 * remembered ones, loads or rebuilds the class model and reopens the files. Closing goes from
 * closeEvent through FormCloseQuery to FormClose. Starting, Started and DockVisibleApplied record
 * how far start-up has come, and layout saving and status logging depend on them.
 */
#include "shell/_Main.h"

#include "classtree/_ClassByPackage.h"
#include "classtree/_Hierarchy.h"
#include "classtree/_NewClsDlg.h"
#include "classtree/_SystemPackages.h"
#include "compile/_Errors.h"
#include "compile/_GameLog.h"
#include "editor/_DocumentManager.h"
#include "editor/_FindInFiles.h"
#include "editor/_ObjectBrowser.h"
#include "editor/_SearchLog.h"
#include "platform/AnsiText.h"
#include "platform/AsciiCase.h"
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
#include "shell/_LayoutStore.h"
#include "shell/_Loading.h"
#include "shell/_OutputLog.h"
#include "shell/_Prefs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QThread>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLocale>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabBar>
#include <QTime>
#include <QVBoxLayout>

TMain *Main = nullptr;
QString TMain::ProgramFolderOverride;

namespace {

QString longTime()
{
    // The user's long time format, without a time-zone part.
    QString fmt = QLocale::system().timeFormat(QLocale::LongFormat);
    // A format such as "HH:mm:ss t" becomes "HH:mm:ss ", and the trim below takes off the space
    // left behind.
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
    // The frame copies these pointers as they stand now, so the widgets and menu items it hands to
    // the document manager must be built before this point.
    DocumentFrame frame;
    frame.window = this;
    frame.area = MdiArea;
    frame.tabs = FileTabs;
    frame.tabsPanel = TabsPanel;
    frame.windowMenu = WindowMenu;
    frame.visibleTabs = Visible1;
    frame.multilineTabs = Multiline1;
    frame.saveSettings = [this] { SaveMainSettings(); };
    // The document manager hands over its save question here; FormCloseQuery calls it before
    // anything else, and a false answer keeps the program open.
    frame.setCloseQuestion = [this](std::function<bool()> ask) { QueryCloseEditors = std::move(ask); };
    documents_ = new TDocumentManager(this, std::move(frame));
    layouts_ = std::make_unique<TLayoutStore>(this);
    SetupDockSites();
    assignImages();
    resize(700, 500);
}

// The browser's tab site borrows ImageList1, so the browser has to be deleted before the main
// window; DestroyWindows keeps that order. Main is cleared only if it still points here, which
// leaves a newer main window's pointer alone.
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
    // The site numbers, 1 and 2 for the sides and 3 for OutputTabs, are stored as "DockSite" and
    // looked up by TLayoutStore::siteOf. Renumbering them would send windows from existing
    // settings to the wrong site.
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
    // The output tabs and the status bar share one plain widget, which goes into the panel as its
    // single content; the stretch gives the tabs all the height the bar leaves.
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

void TMain::FormResize()
{
    SaveMainSettings();
}

void TMain::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    // Until this flag is set a resize only lays out the window and saves no settings.
    if (resizeHandlerAttached_)
        FormResize();
}

void TMain::LoadDockFormLayout(const std::string &section, int slot, TDockForm *form,
                               QAction *menuItem)
{
    layouts_->LoadDockFormLayout(section, slot, form, menuItem);
}

void TMain::SaveDockFormLayout(const std::string &section, TDockForm *form)
{
    layouts_->SaveDockFormLayout(section, form);
}

// ---- life cycle ---------------------------------------------------------------------------------

void TMain::FormCreate()
{
    // The program folder becomes the current folder, with its settings folder beside it.
    QString dir = ProgramFolderOverride.isEmpty() ? QCoreApplication::applicationDirPath()
                                                  : ProgramFolderOverride;
    // Set before anything can fail: every settings path is built on it, and an empty one
    // would put them at the root of the file system.
    AppDir = dir;
    if (!QDir::setCurrent(dir))
        throw EFileError("Cannot change to the folder " + AnsiText::nameToBytes(dir));
    // "/opt/tolm/" becomes "/opt/tolm", so the paths built below get a single slash. The size test
    // keeps a bare "/" from becoming empty.
    while (dir.size() > 1 && dir.endsWith('/'))
        dir.chop(1);
    AppDir = dir;
    // mkdir works on the current folder, so it relies on setCurrent above having succeeded. A
    // plain file named Tolm does not count as an existing folder: mkdir is tried, fails, and the
    // isFile test picks the longer message.
    if (!QDir(dir + "/Tolm").exists() && !QDir::current().mkdir("Tolm")) {
        std::string msg = "Cannot create the folder " + AnsiText::nameToBytes(dir + "/Tolm");
        if (QFileInfo(dir + "/Tolm").isFile())
            msg += ": a file of that name is in the way. Install the program under another "
                   "name, such as \"tolm\".";
        throw EFileError(msg);
    }
    // The current path is absolute, so a relative override still gives settings paths that hold if
    // the current folder changes later.
    AppDir = QDir::currentPath();
    // The side panels start at their smallest until tool windows dock into them; then the
    // window takes its saved place and shows.
    LeftDockPanel->SetPanelSize(1);
    RightDockPanel->SetPanelSize(1);
    // Set before the settings are applied and the window shows; StartUp clears it once the
    // remembered windows are on screen.
    Starting = true;
    LoadMainSettings();
    show();
}

// Runs once every window of CreateWindows exists: the splash, the package list and both class
// trees are used here without a null test. An error part-way leaves the later steps undone, but
// the splash is still hidden and the input hold still ends.
void TMain::StartUp()
{
    Started = true;
    // Input given while start-up pumps messages waits until start-up is done; nothing may run
    // against a window that does not exist yet.
    InputHold hold;
    const auto hideSplash = qScopeGuard([] {
        if (Loading)
            Loading->HideSplash();
    });

    struct Slot {
        TDockForm *form;
        QAction *item;
    };
    // The index in this table is the slot in DockVisible. The browser loads its visibility into
    // slot 0 and so stands first; moving a row would show one window by another's remembered
    // state.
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
    // Set only after the loop, because from here on SaveSection writes "Visible". A save made
    // during the loop would otherwise store 0 for a window whose turn had not come yet.
    DockVisibleApplied = true;
    Starting = false;
    TraceStartup("shown remembered windows");

    Loading->ShowSplash();
    // Eight rounds of 25 ms keep the splash painting for at least 200 ms before the long work
    // starts.
    for (int round = 0; round < 8; ++round)
        Loading->PaintRound(25);

    TraceStartup("splash painted");
    const bool rebuild = SystemPackages->LoadPackages();
    TraceStartup("packages loaded");
    const QString cache = TolmDir() + "/ClassHierarchy.tolm";
    // The cache is used only if it exists and LoadPackages did not ask for a rebuild; a true
    // result rebuilds even with a cache present. ClassByPackage is filled from the hierarchy's
    // tree, so it has to come after the load.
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
    TraceStartup("files reopened");
}

// Messages before StartUp are dropped. After that the splash and the log each get the text if they
// exist, so the log keeps what the splash shows only briefly.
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
    // The saves share one try block: the first that throws skips those after it, and the user is
    // asked once whether to close without them.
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
    // quit() asks every window in turn and gives up at the first that refuses; the settings are
    // saved and running work is ended, so the program ends whatever its windows say. Outside an
    // event loop there is nothing to leave.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
    else
        QCoreApplication::quit();
}

// mayClose starts false, so an error caught by guarded during the query keeps the window open.
// Accepting the event only closes the window; RunTolm turns off quitting with the last window, so
// FormClose has to end the message loop.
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

// Goes through closeEvent, so the menu command asks the same questions and makes the same saves as
// the window's close button.
void TMain::FileExit1Execute()
{
    close();
}

void TMain::HelpAbout1Execute()
{
    About->exec();
}

// Compares whole lines without regard to ASCII case, so "core" matches a line "Core" but not
// "CoreExtra". The list is read from the preferences window at each call, so a change there counts
// at once.
bool TMain::IsDefaultPackage(const std::string &name)
{
    const std::string want = upperAscii(name);
    for (const std::string &line : TPrefs::MemoLines(Prefs->DefaultPacks))
        if (upperAscii(line) == want)
            return true;
    return false;
}

// ---- commands whose windows come later --------------------------------------------------------

void TMain::CreateaSubclass1Click()
{
    RunCreateSubclass();
}

// The reload after a Cancel matters beyond the dialog: FormCloseQuery calls Prefs->SaveSettings at
// shut-down, and rejected edits left in the window would be stored then.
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
