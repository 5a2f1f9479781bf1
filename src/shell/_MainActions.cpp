// The main window's menus and tool bars, declared as one table of rows in the order they appear.
// The builder walks the table once to make the menus, items, separators, tool bars, tool buttons
// and tool bar boxes and to bind the handlers; the images are put on afterwards, when the shared
// image list exists.
#include "shell/_Main.h"

#include "platform/ImageList.h"
#include "platform/UserMessages.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <array>

namespace {

using I = TImageList;

// The containers a row can go in: the menu bar, a menu, or a tool bar.
enum class In {
    // The values index the two arrays in buildMenusAndToolBars, and Count gives their size. Count
    // must therefore stay last, and no enumerator may get a value of its own that reaches beyond
    // it.
    Bar, File, Edit, Search, Project, Postbatch, Class, Tools, View, FileTabs, Window, Help,
    ToolBar2, FindToolBar, CompToolBar,
    Count
};

// Each kind has its case in the builder's switch. Only Item and Button produce an action there;
// the other kinds skip the shared steps for flags, field and handler.
enum class Kind { Menu, Item, Separator, ToolBar, Button, Box };

// Each flag is one bit, so a row can combine them: the Visible item of the File Tabs menu uses
// Checkable | Checked, which is 3. A new flag needs the next free bit, 8.
enum Flags : unsigned {
    Checkable = 1,
    Checked = 2,      // checked at start
    ShowKeyOnly = 4,  // the shortcut is written beside the caption but not bound
};

using Handler = void (*)(TMain &);
// A box of a tool bar, made with the tool bar as its parent; the builder adds it.
using BoxMaker = QWidget *(*)(TMain &, QToolBar *);

// Turns a member function into a plain function, so that all handlers fit one pointer type and can
// stand in a constexpr table. The result is dropped, which lets methods returning bool, such as
// FileSaveItemClick, be used beside those returning void.
template <auto Method>
void call(TMain &m)
{
    (m.*Method)();
}

// One row describes one thing to build. The helper functions below fill just the members their
// kind uses and leave the rest at the defaults here, and the builder reads those defaults as "not
// given". The helpers use designated initialisers, so their members must be named in the order
// declared here.
struct Row {
    Kind kind;
    In in;                           // where the row goes
    // Also the key by which assignImages finds the action again, so a row with an image needs a
    // name, and one shared by two actions gives both the same icon.
    const char *name = nullptr;      // object name
    const char *caption = nullptr;   // menu caption
    const char *key = nullptr;       // shortcut
    // -1 means no image, and assignImages passes such rows over.
    int image = -1;                  // index in the image list
    const char *hint = nullptr;      // tool tip before "|"; the rest is shown nowhere
    Handler run = nullptr;           // runs under the error guard when triggered
    unsigned flags = 0;
    // The main window's member that receives the action. It is null where no member keeps it, as
    // for most tool buttons; the action then lives on in its tool bar or menu.
    QAction *TMain::*action = nullptr;
    // Menu and tool bar rows: the place their own rows name, and the field they fill.
    In opens = In::Bar;
    QMenu *TMain::*menu = nullptr;
    QToolBar *TMain::*toolBar = nullptr;
    BoxMaker box = nullptr;
};

// Takes the parent place first and the new place second. The field may be null, as for the Perform
// Postbatch submenu, whose items are reached through its place alone.
constexpr Row menu(In in, In opens, QMenu *TMain::*field, const char *name, const char *caption)
{
    return {.kind = Kind::Menu, .in = in, .name = name, .caption = caption, .opens = opens,
            .menu = field};
}

// Key, image, handler and flags are optional. An item without a handler is still built, but the
// builder connects nothing to it.
constexpr Row item(In in, QAction *TMain::*field, const char *name, const char *caption,
                   const char *key = nullptr, int image = -1, Handler run = nullptr,
                   unsigned flags = 0)
{
    return {.kind = Kind::Item, .in = in, .name = name, .caption = caption, .key = key,
            .image = image, .run = run, .flags = flags, .action = field};
}

constexpr Row separator(In in)
{
    return {.kind = Kind::Separator, .in = in};
}

// The place named here is the one the bar opens for its own rows. Unlike in a menu row the field
// is required, because the builder writes through it without a test.
constexpr Row toolBar(In self, QToolBar *TMain::*field, const char *name)
{
    return {.kind = Kind::ToolBar, .in = In::Bar, .name = name, .opens = self, .toolBar = field};
}

// A button has no caption of its own: the hint supplies both its text and its tool tip. The
// handler comes before the field, so a button with a field but no handler, like NoBind, has to
// pass nullptr for the handler.
constexpr Row button(In in, const char *name, const char *hint, int image, Handler run = nullptr,
                     QAction *TMain::*field = nullptr, unsigned flags = 0)
{
    return {.kind = Kind::Button, .in = in, .name = name, .image = image, .hint = hint,
            .run = run, .flags = flags, .action = field};
}

// Boxes have neither name nor action in the table. The maker function sets the object name and
// fills the main window's field itself.
constexpr Row box(In in, BoxMaker make, const char *hint = nullptr)
{
    return {.kind = Kind::Box, .in = in, .hint = hint, .box = make};
}

QWidget *searchBox(TMain &m, QToolBar *bar)
{
    // An editable box whose list stays empty: Enter searches for its text, which is never
    // added to the list.
    m.ComboBox1 = new QComboBox(bar);
    m.ComboBox1->setObjectName("ComboBox1");
    m.ComboBox1->setEditable(true);
    m.ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    m.ComboBox1->setMinimumWidth(140);
    // The line edit exists only once the box is editable, so this has to follow setEditable. The
    // main window is the context object, which ends the connection when the window goes, and the
    // search runs under the error guard like the table's handlers.
    QObject::connect(m.ComboBox1->lineEdit(), &QLineEdit::returnPressed, &m,
                     [&m] { guarded([&] { m.ComboBox1Enter(); }); });
    return m.ComboBox1;
}

QWidget *compileModeBox(TMain &m, QToolBar *bar)
{
    m.CompileMode = new QComboBox(bar);
    m.CompileMode->setObjectName("CompileMode");
    m.CompileMode->setEditable(true);
    m.CompileMode->addItems({"Release Mode", "Debug Mode"});
    // Selecting index -1 also clears the edit text, so the text must be set afterwards. At start
    // the box thus reads "Release Mode" while no list entry is selected: code that needs the mode
    // has to go by the text, not by the index.
    m.CompileMode->setCurrentIndex(-1);
    m.CompileMode->setEditText("Release Mode");
    return m.CompileMode;
}

using M = TMain;
using enum In;
// A field of the main window and the object name it carries, which is the field's name.
#define FIELD(name) &M::name, #name

// Every menu, item, separator, tool bar and tool button, in the order they appear.
// The View toggles set their own check marks: SetupDockSites binds them again through a
// wrapper that undoes the menu's own toggle first.
constexpr Row kRows[] = {
    menu(Bar, File, &M::FileMenu, "File1", "&File"),
    item(File, FIELD(FileNewItem), "&New...", "Ctrl+N", I::New, call<&M::FileNew1Execute>),
    separator(File),
    item(File, FIELD(FileOpenItem), "&Open", "Ctrl+O", I::Open, call<&M::FileOpen1Execute>),
    separator(File),
    item(File, FIELD(FileSaveItem), "&Save", "Ctrl+S", I::Save, call<&M::FileSaveItemClick>),
    item(File, FIELD(FileSaveAsItem), "Save &As...", "Ctrl+Alt+S", I::SaveAs,
         call<&M::FileSaveAsItemClick>),
    item(File, FIELD(SaveProject1), "Save Project"),
    item(File, FIELD(SaveAll1), "Save All", "Ctrl+Alt+A", I::SaveAll, call<&M::SaveAll1Click>),
    separator(File),
    item(File, FIELD(FileCloseItem), "&Close", nullptr, I::Close),
    item(File, nullptr, "N1", ""),
    item(File, FIELD(Revert1), "Revert", "Ctrl+Alt+R", I::Revert),
    separator(File),
    item(File, FIELD(FileExitItem), "E&xit", nullptr, I::Exit, call<&M::FileExit1Execute>),

    menu(Bar, Edit, &M::EditMenu, "Edit1", "&Edit"),
    item(Edit, FIELD(UnDo1), "Undo", "Ctrl+Z", I::Undo, call<&M::UnDo1Click>),
    item(Edit, FIELD(ReDo1), "Redo", "Ctrl+Y", I::Redo, call<&M::ReDo1Click>),
    separator(Edit),
    item(Edit, FIELD(CutItem), "Cu&t", "Ctrl+X", I::Cut, call<&M::EditCut1Execute>),
    item(Edit, FIELD(CopyItem), "&Copy", "Ctrl+C", I::Copy, call<&M::EditCopy1Execute>),
    item(Edit, FIELD(PasteItem), "&Paste", "Ctrl+V", I::Paste, call<&M::EditPaste1Execute>),
    separator(Edit),
    item(Edit, FIELD(SelectAll1), "Select All", "Ctrl+A", I::SelectAll, call<&M::SelectAll1Click>),

    menu(Bar, Search, &M::SearchMenu, "Search1", "Search"),
    item(Search, FIELD(Find1), "Find", "Ctrl+F", I::Find, call<&M::Find1Click>),
    item(Search, FIELD(FindandReplace1), "Find and Replace", "Ctrl+R", I::FindReplace,
         call<&M::FindandReplace1Click>),
    item(Search, FIELD(FindAgain1), "Find Again", "F3", I::FindAgain, call<&M::FindAgain1Click>),
    separator(Search),
    item(Search, FIELD(FindInFiles1), "Find In Files", nullptr, I::FindInFiles),
    separator(Search),
    item(Search, FIELD(GotoLine1), "Goto Line...", nullptr, I::GotoLine),

    menu(Bar, Project, &M::ProjectMenu, "Project1", "Project"),
    item(Project, FIELD(Compile1), "Compile", "F7", I::Compile, call<&M::Compile1Click>),
    item(Project, FIELD(CompileRun1), "Compile && Run", "Ctrl+F7", I::CompileRun),
    item(Project, FIELD(Run1), "Run", "F5", I::Run),
    separator(Project),
    item(Project, FIELD(CleanRebuild1), "Clean && Rebuild", "Shift+Ctrl+F7", I::CleanRebuild),
    separator(Project),
    item(Project, FIELD(ProjectSettings1), "Project Settings...", nullptr, I::ProjectSettings),
    separator(Project),
    item(Project, FIELD(PerformPreBatch1), "Perform PreBatch", nullptr, I::PreBatch),
    menu(Project, Postbatch, nullptr, "PerformPostbatch1", "Perform Postbatch"),
    item(Postbatch, FIELD(SimulateGoodCompile1), "Simulate Good Compile"),
    item(Postbatch, FIELD(SimulateBadCompile1), "Simulate Bad Compile"),

    menu(Bar, Class, &M::ClassMenu, "Class1", "Class"),
    // Ctrl+N is shown here too, but the key belongs to File > New, the first item carrying it.
    item(Class, FIELD(CreateaSubclass1), "Create a Subclass", "Ctrl+N", I::NewClass,
         call<&M::CreateaSubclass1Click>, ShowKeyOnly),
    item(Class, FIELD(DeleteClass1), "Delete Class", nullptr, I::DeleteClass),
    separator(Class),
    item(Class, FIELD(MovetoNewPackage1), "Move to New Package", nullptr, I::MoveToPackage),
    separator(Class),
    item(Class, FIELD(DefaultProperties1), "Default Properties", nullptr, I::DefaultProperties),
    separator(Class),
    item(Class, FIELD(RebuildClassTree1), "Rebuild Class Tree", nullptr, I::RebuildTree,
         call<&M::RebuildClassTree1Click>),

    menu(Bar, Tools, &M::ToolsMenu, "Tools1", "Tools"),
    item(Tools, FIELD(Preferences1), "Preferences", nullptr, I::Preferences,
         call<&M::Preferences1Click>),
    item(Tools, FIELD(EditorOptions1), "Editor Settings", nullptr, I::EditorSettings,
         call<&M::EditorOptions1Click>),

    menu(Bar, View, &M::ViewMenu, "View1", "&View"),
    item(View, FIELD(FloatingBrowser1), "Floating Browser", nullptr, I::FloatingBrowser,
         call<&M::FloatingBrowser1Click>, Checkable),
    separator(View),
    item(View, FIELD(Hierarchy1), "Hierarchy", nullptr, I::Object,
         call<&M::Hierarchy1Click>, Checkable),
    item(View, FIELD(ClassbyPackages1), "Class by Packages", nullptr, I::Package,
         call<&M::ClassbyPackages1Click>, Checkable),
    item(View, FIELD(SystemPackages1), "System Packages", nullptr, I::System,
         call<&M::SystemPackages1Click>, Checkable),
    separator(View),
    item(View, FIELD(OutputLog1), "Output Log", nullptr, I::OutputLog,
         call<&M::OutputLog1Click>, Checkable),
    item(View, FIELD(ErrorsandWarnings1), "Errors and Warnings", nullptr, I::Errors,
         call<&M::ErrorsandWarnings1Click>, Checkable),
    item(View, FIELD(SearchResults1), "Search Results", nullptr, I::SearchResults,
         call<&M::SearchResults1Click>, Checkable),
    item(View, FIELD(GameLog1), "Game Log", nullptr, I::GameLog,
         call<&M::GameLog1Click>, Checkable),
    separator(View),
    item(View, FIELD(ClassInspector1), "Class Inspector", nullptr, I::ClassInspector,
         call<&M::ClassInspector1Click>, Checkable),
    separator(View),
    item(View, FIELD(Lock1), "Lock Windows", nullptr, I::LockWindows,
         call<&M::Lock1Click>, Checkable),
    separator(View),
    item(View, FIELD(GorseIni1), "Gorse.ini", nullptr, I::IniFile),
    item(View, FIELD(UserIni1), "User.ini", nullptr, I::IniFile),
    separator(View),
    menu(View, FileTabs, &M::FileTabsMenu, "FileTabs1", "File Tabs"),
    item(FileTabs, FIELD(Visible1), "Visible", nullptr, -1,
         call<&M::Visible1Click>, Checkable | Checked),
    item(FileTabs, FIELD(Multiline1), "Multiline", nullptr, -1,
         call<&M::Multiline1Click>, Checkable),

    // The document manager appends the list of open editor windows to this menu.
    menu(Bar, Window, &M::WindowMenu, "Window1", "&Window"),
    item(Window, FIELD(Cascade1), "&Cascade", nullptr, I::Cascade),
    item(Window, FIELD(TileHorizontally1), "Tile &Horizontally", nullptr, I::TileHorizontally),
    item(Window, FIELD(TileVertically1), "Tile &Vertically", nullptr, I::TileVertically),
    item(Window, FIELD(MinimizeAll1), "&Minimize All", nullptr, I::MinimizeAll),
    item(Window, FIELD(ArrangeAll1), "&Arrange All", nullptr, I::ArrangeAll),
    separator(Window),
    item(Window, FIELD(CloseAll2), "Close All", nullptr, I::CloseAll, call<&M::CloseAll1Click>),

    menu(Bar, Help, &M::HelpMenu, "Help1", "&Help"),
    item(Help, FIELD(HelpAboutItem), "&About...", nullptr, I::About, call<&M::HelpAbout1Execute>),

    toolBar(ToolBar2, FIELD(ToolBar2)),
    toolBar(FindToolBar, FIELD(FindToolBar)),
    toolBar(CompToolBar, FIELD(CompToolBar)),

    button(ToolBar2, "ToolButton9", "New|Create a new file", I::New, call<&M::FileNew1Execute>),
    button(ToolBar2, "ToolButton1", "Open|Open a file", I::Open, call<&M::FileOpen1Execute>),
    button(ToolBar2, "ToolButton2", "Save|Save current file", I::Save, call<&M::FileSaveItemClick>),
    separator(ToolBar2),
    button(ToolBar2, "ToolButton4", "Cut|Cuts the selection and puts it on the Clipboard", I::Cut,
           call<&M::EditCut1Execute>),
    button(ToolBar2, "ToolButton5", "Copy|Copies the selection and puts it on the Clipboard",
           I::Copy, call<&M::EditCopy1Execute>),
    button(ToolBar2, "ToolButton6", "Paste|Inserts Clipboard contents", I::Paste,
           call<&M::EditPaste1Execute>),
    separator(ToolBar2),
    button(ToolBar2, "ToolButton8", "Cascade", I::Cascade),
    button(ToolBar2, "ToolButton10", "Tile Horizontally", I::TileHorizontally),
    button(ToolBar2, "ToolButton11", "Tile Vertically", I::TileVertically),

    box(FindToolBar, searchBox),
    button(FindToolBar, "ToolButton12", "Find", I::Find, call<&M::Find1Click>),
    button(FindToolBar, "ToolButton13", "Find in Files", I::FindInFiles,
           call<&M::ToolButton13Click>),
    button(FindToolBar, "ToolButton14", "Find Reference", I::SearchResults),

    // The two compile settings, read by the compile run.
    box(CompToolBar, compileModeBox, "Compile Mode"),
    separator(CompToolBar),
    button(CompToolBar, "NoBind", "Native Linking", I::ProjectSettings, nullptr, &M::NoBind,
           Checkable),
    separator(CompToolBar),
    separator(CompToolBar),
    button(CompToolBar, "ToolButton18", "Compile", I::Compile),
    button(CompToolBar, "ToolButton19", "Compile && Run", I::CompileRun),
    button(CompToolBar, "ToolButton20", "Run", I::Run),
    separator(CompToolBar),
    separator(CompToolBar),
    button(CompToolBar, "ToolButton22", "Toggle Breakpoint", I::Errors),
};
#undef FIELD

} // namespace

// Works in a single pass, so a menu or tool bar row must stand before the rows placed in it. For
// example, the Project row fills that entry of menus; the Perform Postbatch row finds its parent
// there, adds a submenu and fills the Postbatch entry; the next row, Simulate Good Compile, then
// lands in that submenu. A row placed too early would meet a null pointer.
void TMain::buildMenusAndToolBars()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName("MainMenu1");
    // Both arrays start out null, and a place is entered in just one of them. The separator case
    // relies on this to tell a menu from a tool bar.
    std::array<QMenu *, size_t(In::Count)> menus{};
    std::array<QToolBar *, size_t(In::Count)> toolBars{};

    for (const Row &r : kRows) {
        QMenu *inMenu = menus[size_t(r.in)];
        QToolBar *inBar = toolBars[size_t(r.in)];
        QAction *a = nullptr;
        switch (r.kind) {
        case Kind::Menu: {
            // The menu bar is not in the array, so top-level menus are recognised by their place
            // and added to the bar directly.
            QMenu *m = r.in == In::Bar ? bar->addMenu(r.caption) : inMenu->addMenu(r.caption);
            m->setObjectName(r.name);
            menus[size_t(r.opens)] = m;
            if (r.menu)
                this->*r.menu = m;
            break;
        }
        case Kind::Item: {
            QString caption = r.caption;
            // Qt shows the text after a tab in a menu caption in the shortcut column without
            // binding it. "Create a Subclass" thus shows Ctrl+N while File > New keeps the key;
            // binding it twice would make it ambiguous and neither item would be triggered by it.
            if (r.key && (r.flags & ShowKeyOnly))
                caption += '\t' + QString(r.key);
            a = inMenu->addAction(caption);
            a->setObjectName(r.name);
            if (r.key && !(r.flags & ShowKeyOnly))
                a->setShortcut(QKeySequence(r.key));
            break;
        }
        case Kind::Separator:
            // A place with no menu is taken to be a tool bar, so its row must have come before.
            if (inMenu)
                inMenu->addSeparator();
            else
                inBar->addSeparator();
            break;
        case Kind::ToolBar: {
            QToolBar *t = addToolBar(r.name);
            t->setObjectName(r.name);
            t->setMovable(false);
            t->setIconSize(QSize(I::Size, I::Size));
            // The buttons show their text until assignImages has icons to put on them and switches
            // the style.
            t->setToolButtonStyle(Qt::ToolButtonTextOnly);
            toolBars[size_t(r.opens)] = t;
            this->*r.toolBar = t;
            break;
        }
        case Kind::Button: {
            // Takes the part before the bar: "New|Create a new file" gives "New". A hint without a
            // bar, such as "Cascade", comes back whole.
            const QString tip = QString(r.hint).section('|', 0, 0);
            a = inBar->addAction(tip);
            a->setObjectName(r.name);
            a->setToolTip(tip);
            break;
        }
        case Kind::Box: {
            // The maker gets the tool bar as parent and hands back the finished widget. The action
            // made by addWidget is not kept, so flags and a handler on a box row would have no
            // effect.
            QWidget *w = r.box(*this, inBar);
            if (r.hint)
                w->setToolTip(r.hint);
            inBar->addWidget(w);
            break;
        }
        }
        // Menus, separators, tool bars and boxes end here; what follows needs an action.
        if (!a)
            continue;
        // Checkable is applied before the check mark, which belongs to a checkable action. Setting
        // the mark from code emits toggled but not triggered, so an item checked at start does not
        // run its command while the menus are being built.
        if (r.flags & Checkable)
            a->setCheckable(true);
        if (r.flags & Checked)
            a->setChecked(true);
        if (r.action)
            this->*r.action = a;
        // Every command runs under the error guard: an error reaches the default error box and
        // the program goes on.
        if (Handler run = r.run)
            connect(a, &QAction::triggered, this, [this, run] { guarded([&] { run(*this); }); });
    }
}

// Needs the menus and tool bars already built, since it looks up their actions by object name
// among the window's descendants, at any depth.
void TMain::assignImages()
{
    // Without an image list nothing changes, and the tool bars go on showing text.
    if (!ImageList1)
        return;
    // The test on the image also protects the lookup: separators and boxes have a null name, and
    // findChildren with a null name matches every action, which would put one icon on all of them.
    for (const Row &r : kRows)
        if (r.image >= 0)
            for (QAction *a : findChildren<QAction *>(QString::fromLatin1(r.name)))
                a->setIcon(ImageList1->icon(r.image));
    // Done after the icons are set, as this style hides the text that identified the buttons until
    // now; the tool tips still name them.
    for (QToolBar *t : {ToolBar2, FindToolBar, CompToolBar})
        t->setToolButtonStyle(Qt::ToolButtonIconOnly);
}
