#pragma once
// What the area windows need of the shell, so that they include this instead of the main
// window's header. The main window implements it (Shell.cpp); before it exists, or after it is
// gone, each call does nothing and answers empty.
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QMdiArea;
class QTabBar;
class QWidget;
class TDocumentManager;
class TEditor;

namespace Shell {

// The main window, as the parent and the centre of dialogs; null while there is none.
QWidget *Window();
// Start-up is running / has finished; shut-down has begun.
bool Starting();
bool Started();
bool Closing();

// A line in the status bar and the Output window.
void LogStatus(const QString &msg);

// The preferences the program works with.
QString GamePath();
QString GameINI();
QString CompCmd();
// The folder of the program's own files ("." while there is no main window).
QString TolmDir();
// The program's settings file, Tolm.ini in that folder.
QString IniPath();
// The program's settings file.
int ReadIniInt(const std::string &section, const std::string &key, int def);
bool ReadIniBool(const std::string &section, const std::string &key, bool def);
void WriteIniInt(const std::string &section, const std::string &key, int value);
void WriteIniBool(const std::string &section, const std::string &key, bool value);

// The editors.
TEditor *OpenFile(const QString &fileName);
TEditor *ActiveEditor();
std::vector<TEditor *> EditorList();

// Saves every editor; false when the user cancelled.
bool SaveAll();

bool IsDefaultPackage(const std::string &package);

// The compile options of the main window's tool bar: Native Linking checked, and the mode
// ("Release Mode" or "Debug Mode"; release while there is no tool bar).
bool NativeLinking();
QString CompileModeText();
bool DebugMode();
// What ends a running compile before the program closes (null for nothing).
void SetEndRunningWork(std::function<void()> end);

// The main window's document frame, for the editor windows: the program folder, which a bare
// file name is relative to; the frame's MDI area and file tabs; its document manager; whether
// new editors open maximized; a file's size as the document manager sees it.
QString AppDir();
QMdiArea *MdiArea();
QTabBar *FileTabs();
TDocumentManager *Documents();
bool MaximizeChildren();
void SetMaximizeChildren(bool on);
qint64 FileSize(const QString &path);
// The main window's edit commands, which act on the active editor.
enum class EditCommand { Cut, Copy, Paste, Undo, Redo };
void RunEditCommand(EditCommand command);

} // namespace Shell
