#pragma once
// The main window: the MDI frame for the editor windows, its menus and tool bars, the three dock
// panels and the file-tab panel, the settings-file accessors, and the program's start-up and
// shut-down.
//
// Its methods live in several units by subject: _Main.cpp (settings, start-up and shut-down, and
// the forwards to the window-layout store TLayoutStore of _LayoutStore.h), _MainActions.cpp (the
// table of menus and tool bars), _MainDock.cpp (dock sites, panels, View toggles), _MainFiles.cpp
// (the file services, forwarded to the document manager TDocumentManager of
// src/editor/_DocumentManager.h, which owns the editor list, the file tabs' behaviour and the
// list of open files), _MainCommands.cpp (the command routing to editors) and
// _MainClassTree.cpp and _MainCompile.cpp (the commands of those areas). The area windows reach
// the shell through Shell.h, not through this header.
#include <QMainWindow>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QTabBar;
class QToolBar;
class QToolButton;
class QWidget;
class TDockForm;
class TDockSite;
class TDocumentManager;
class TDragPanel;
class TEditor;
class TImageList;
class TLayoutStore;

class TMain : public QMainWindow {
    Q_OBJECT
public:
    TMain();
    ~TMain() override;

    // ---- fields ----------------------------------------------------------------------------
    QString AppDir;          // the program folder, also the current folder
    // Tests start the program in a folder of their own instead of the executable's.
    static QString ProgramFolderOverride;
    bool Starting = false;
    bool Started = false;
    bool Closing = false;
    std::array<bool, 9> DockVisible{};
    // Whether start-up got as far as showing the remembered tool windows. Until then the
    // shut-down saves keep the stored visibility: they would write back a state that was never
    // restored.
    bool DockVisibleApplied = false;
    bool MaximizeChildren = false;
    int InspectorSize = 200;

    // Copies of the central preferences, refreshed by TPrefs.LoadSettings and SaveSettings.
    QString GamePath, GameEXE, CompEXE, GameINI, UserINI, GameCmd, CompCmd;

    // ---- settings file ---------------------------------------------------------------------
    QString IniPath() const;     // AppDir + "/Tolm/Tolm.ini"
    QString TolmDir() const;     // AppDir + "/Tolm"
    int ReadIniInt(const std::string &section, const std::string &key, int def);
    bool ReadIniBool(const std::string &section, const std::string &key, bool def);
    void WriteIniInt(const std::string &section, const std::string &key, int value);
    void WriteIniBool(const std::string &section, const std::string &key, bool value);

    void LoadMainSettings();
    void SaveMainSettings();
    // Gives a dock panel the size asked for, less what would push the window's minimum size
    // past `window`: a stored or dropped size never grows the main window.
    void FitPanelSize(TDragPanel *panel, int size, QSize window);
    // Shrinks the dock panels that would push the window past the size it was restored to;
    // run again once every window is docked and the bars have their real sizes.
    void FitPanelsToWindow();
    void LoadDockFormLayout(const std::string &section, int slot, TDockForm *form, QAction *menuItem);
    void SaveDockFormLayout(const std::string &section, TDockForm *form);

    // ---- life cycle ------------------------------------------------------------------------
    void FormCreate();
    void StartUp();
    void LogStatus(const QString &msg);
    // Runs the shut-down saves; true when the window may close.
    bool FormCloseQuery();
    void FormClose();
    void FileExit1Execute();
    void HelpAbout1Execute();
    // Unsaved editors at shut-down: the document manager installs the save question here.
    // Returns false when the user cancelled the close.
    std::function<bool()> QueryCloseEditors;
    // A running compile is ended before the program closes (installed by the compile run).
    std::function<void()> EndRunningWork;
    bool IsDefaultPackage(const std::string &name);

    // ---- frame -----------------------------------------------------------------------------
    QMdiArea *MdiArea = nullptr;
    TDragPanel *LeftDockPanel = nullptr;
    TDragPanel *RightDockPanel = nullptr;
    TDragPanel *BottomDockPanel = nullptr;
    TDockSite *LeftDock = nullptr;
    TDockSite *RightDock = nullptr;
    TDockSite *OutputTabs = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QWidget *TabsPanel = nullptr;
    QTabBar *FileTabs = nullptr;
    TImageList *ImageList1 = nullptr;

    // ---- docking (_MainDock.cpp) ----------------------------------------------------------
    bool TabsDockOver(TDockSite *site, TDockForm *form);
    void TabsDockDrop(TDockSite *site, TDockForm *form);
    bool TabsUnDock(TDockSite *site, TDockForm *form);
    int LeftDockGetImageIndex(TDockSite *site, int tabIndex);
    void LeftDockPanelResize();
    void RightDockPanelResize();
    void BottomDockPanelResize();
    void FloatDockForm(TDockForm *form);
    void Lock1Click();
    void Hierarchy1Click();
    void ClassbyPackages1Click();
    void SystemPackages1Click();
    void OutputLog1Click();
    void ErrorsandWarnings1Click();
    void SearchResults1Click();
    void GameLog1Click();
    void ClassInspector1Click();
    void FloatingBrowser1Click();
    bool LockWindows() const;
    // Wires the dock sites and panels (built by buildFrame) to the handlers above.
    void SetupDockSites();

    // ---- document manager (_MainFiles.cpp) ------------------------------------------------
    // The named file services and commands; TDocumentManager says what each does.
    TDocumentManager &Documents() const;
    // The editor windows, the most recently activated first.
    const std::vector<TEditor *> &EditorList() const;
    TEditor *ActiveEditor() const;
    TEditor *OpenFile(const QString &fileName);
    void FileNew1Execute();
    void FileOpen1Execute();
    bool FileSaveItemClick();
    bool FileSaveAsItemClick();
    bool SaveAll1Click();
    void CloseAll1Click();
    bool SaveEditor(TEditor *editor);
    bool CloseEditor(TEditor *editor);
    void ActivateEditor(TEditor *editor);
    bool BackupFile(const QString &fileName);
    bool TryDeleteFile(const QString &fileName);
    qint64 GetFileSize(const QString &fileName);
    void SaveFileList();
    void ReloadFileList();
    void Visible1Click();
    void Multiline1Click();
    void ApplyFileTabsLayout();
    void UpdateFileTabsHeight();
    void FileTabsChange(int index);

    // ---- command routing (_MainCommands.cpp) ----------------------------------------------
    void UnDo1Click();
    void ReDo1Click();
    void EditCut1Execute();
    void EditCopy1Execute();
    void EditPaste1Execute();
    void SelectAll1Click();
    void Find1Click();
    void FindandReplace1Click();
    void FindAgain1Click();
    void ComboBox1Enter();

    // ---- commands of other windows ----------------------------------------------------------
    void Compile1Click();
    void RebuildClassTree1Click();
    void CreateaSubclass1Click();
    void Preferences1Click();
    void EditorOptions1Click();
    void ToolButton13Click();

    // ---- menus and tool bars (filled from the table in _MainActions.cpp) --------------------
    QMenu *FileMenu = nullptr, *EditMenu = nullptr, *SearchMenu = nullptr, *ProjectMenu = nullptr,
          *ClassMenu = nullptr, *ToolsMenu = nullptr, *ViewMenu = nullptr, *WindowMenu = nullptr,
          *HelpMenu = nullptr, *FileTabsMenu = nullptr;
    QAction *FileNewItem = nullptr, *FileOpenItem = nullptr, *FileSaveItem = nullptr,
            *FileSaveAsItem = nullptr, *SaveProject1 = nullptr, *SaveAll1 = nullptr,
            *FileCloseItem = nullptr, *Revert1 = nullptr, *FileExitItem = nullptr;
    QAction *UnDo1 = nullptr, *ReDo1 = nullptr, *CutItem = nullptr, *CopyItem = nullptr,
            *PasteItem = nullptr, *SelectAll1 = nullptr;
    QAction *Find1 = nullptr, *FindandReplace1 = nullptr, *FindAgain1 = nullptr,
            *FindInFiles1 = nullptr, *GotoLine1 = nullptr;
    QAction *Compile1 = nullptr, *CompileRun1 = nullptr, *Run1 = nullptr, *CleanRebuild1 = nullptr,
            *ProjectSettings1 = nullptr, *PerformPreBatch1 = nullptr,
            *SimulateGoodCompile1 = nullptr, *SimulateBadCompile1 = nullptr;
    QAction *CreateaSubclass1 = nullptr, *DeleteClass1 = nullptr, *MovetoNewPackage1 = nullptr,
            *DefaultProperties1 = nullptr, *RebuildClassTree1 = nullptr;
    QAction *Preferences1 = nullptr, *EditorOptions1 = nullptr;
    QAction *FloatingBrowser1 = nullptr, *Hierarchy1 = nullptr, *ClassbyPackages1 = nullptr,
            *SystemPackages1 = nullptr, *OutputLog1 = nullptr, *ErrorsandWarnings1 = nullptr,
            *SearchResults1 = nullptr, *GameLog1 = nullptr, *ClassInspector1 = nullptr,
            *Lock1 = nullptr, *GorseIni1 = nullptr, *UserIni1 = nullptr, *Visible1 = nullptr,
            *Multiline1 = nullptr;
    QAction *Cascade1 = nullptr, *TileHorizontally1 = nullptr, *TileVertically1 = nullptr,
            *MinimizeAll1 = nullptr, *ArrangeAll1 = nullptr, *CloseAll2 = nullptr;
    QAction *HelpAboutItem = nullptr;

    QToolBar *ToolBar2 = nullptr, *FindToolBar = nullptr, *CompToolBar = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *CompileMode = nullptr;   // "Release Mode" / "Debug Mode", read by the compile run
    QAction *NoBind = nullptr;          // check button "Native Linking"

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildFrame();
    // Builds the menus and tool bars from the table in _MainActions.cpp; the images follow
    // once the image list exists.
    void buildMenusAndToolBars();
    void assignImages();
    void FormResize();
    bool resizeHandlerAttached_ = false;
    std::unique_ptr<TLayoutStore> layouts_;
    TDocumentManager *documents_ = nullptr; // a child of the window
    QRect normalGeometry_;
    QSize restoredSize_; // the window's size as restored, brought within the screen
};

extern TMain *Main;
