#pragma once
// The shared image list of the main window: 52 images of 16 x 16 pixels, used by the menus, the
// tool bars and the tabs of the dock sites. Each is an SVG file in resources/images/, built into
// the program as a Qt resource and rendered once when the list is made.
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <vector>

class TImageList {
public:
    // The glyphs by index. The dock tabs rely on System, Package, Object and ToolWindow.
    enum Index {
        New = 0, Open = 1, Save = 2, SaveAs = 3, SaveAll = 4, Close = 5, Revert = 6, Exit = 7,
        Undo = 8, Redo = 9, Cut = 10, Copy = 11, Paste = 12, SelectAll = 13,
        Find = 14, FindReplace = 15, FindAgain = 16, FindInFiles = 17, GotoLine = 18,
        Compile = 19, CompileRun = 20, Run = 21, CleanRebuild = 22, ProjectSettings = 23,
        Cascade = 24, TileHorizontally = 25, TileVertically = 26, MinimizeAll = 27,
        System = 28, Package = 29, Object = 30,
        ArrangeAll = 31, CloseAll = 32, NewClass = 33, DeleteClass = 34, MoveToPackage = 35,
        DefaultProperties = 36, RebuildTree = 37, Preferences = 38, EditorSettings = 39,
        FloatingBrowser = 40, OutputLog = 41, Errors = 42, SearchResults = 43, GameLog = 44,
        ClassInspector = 45, LockWindows = 46, IniFile = 47, FileTabs = 48, About = 49,
        PreBatch = 50, ToolWindow = 51,
    };
    static constexpr int Count = 52;
    static constexpr int Size = 16;

    TImageList();

    // An empty pixmap / icon for an index outside the list.
    QPixmap pixmap(int index) const;
    QIcon icon(int index) const;

    // The resource path of an image (":/images/<name>.svg"); empty outside the list.
    static QString resourcePath(int index);

private:
    std::vector<QPixmap> images_;
};
