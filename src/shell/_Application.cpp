#include "shell/_Application.h"

#include "classtree/_ClassByPackage.h"
#include "classtree/_Hierarchy.h"
#include "classtree/_NewClsDlg.h"
#include "classtree/_SystemPackages.h"
#include "compile/_Compile.h"
#include "compile/_Errors.h"
#include "compile/_GameLog.h"
#include "compile/_rebuild.h"
#include "editor/_FindInFiles.h"
#include "editor/_ObjectBrowser.h"
#include "editor/_SearchLog.h"
#include "platform/ImageList.h"
#include "platform/InputHold.h"
#include "platform/UserMessages.h"
#include "shell/_About.h"
#include "shell/_Browser.h"
#include "shell/_Loading.h"
#include "shell/_Main.h"
#include "shell/_OutputLog.h"
#include "shell/_Prefs.h"

#include <QApplication>

#include <memory>

std::function<void(const QString &)> StartupTrace;

void TraceStartup(const QString &step)
{
    if (StartupTrace)
        StartupTrace(step);
}

void CreateWindows()
{
    // Input given while the windows are created (start-up pumps messages, and the main window
    // is on screen) waits until every window exists: a command must never run against a window
    // that is not there yet.
    auto hold = std::make_unique<InputHold>();
    // An error in a window's creation handler ends that handler only: the window exists and
    // the creation of the others goes on.
    new TMain();
    guarded([] { Main->FormCreate(); });
    TraceStartup("Main");
    new TBrowser();
    Browser->Create();
    TraceStartup("Browser");
    (new THierarchy())->Create();
    TraceStartup("Hierarchy");
    (new TClassByPackage())->Create();
    TraceStartup("ClassByPackage");
    (new TSystemPackages())->Create();
    TraceStartup("SystemPackages");
    (new TObjectBrowser())->Create();
    TraceStartup("ObjectBrowser");
    (new TErrors())->Create();
    TraceStartup("Errors");
    (new TGameLog())->Create();
    TraceStartup("GameLog");
    (new TSearchLog())->Create();
    TraceStartup("SearchLog");
    (new TOutputLog())->Create();
    TraceStartup("OutputLog");
    new TLoading();
    Loading->ShowSplash();
    TraceStartup("Loading");
    new TAbout();
    TraceStartup("About");
    new TPrefs();
    Prefs->Create();
    TraceStartup("Prefs");
    new TFindInFiles();
    TraceStartup("FindInFiles");
    new TCompile();
    TraceStartup("Compile");
    new Trebuild();
    TraceStartup("rebuild");
    new TNewClsDlg();
    TraceStartup("NewClsDlg");
    // A main window whose creation handler failed is still shown when the message loop starts.
    if (!Main->isVisible())
        Main->show();
    Main->FitPanelsToWindow();
    hold.reset();
}

namespace {
template <typename T>
void destroy(T *&global)
{
    T *w = global;
    global = nullptr;
    delete w;
}
} // namespace

void DestroyWindows()
{
    destroy(NewClsDlg);
    destroy(rebuild);
    destroy(Compile);
    destroy(FindInFiles);
    destroy(Prefs);
    destroy(About);
    destroy(Loading);
    destroy(OutputLog);
    destroy(SearchLog);
    destroy(GameLog);
    destroy(Errors);
    destroy(ObjectBrowser);
    destroy(SystemPackages);
    destroy(ClassByPackage);
    destroy(Hierarchy);
    destroy(Browser);
    destroy(Main);
}

int RunTolm(int argc, char **argv)
{
    // Wayland does not let a program place its own windows; take X11 where both are offered.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    // The title only: a display name would be appended to every window title.
    QCoreApplication::setApplicationName("Veltor Development Environment");
    app.setQuitOnLastWindowClosed(false);
    CreateWindows();
    if (Main->ImageList1)
        QApplication::setWindowIcon(Main->ImageList1->icon(TImageList::Object));
    return app.exec();
}
