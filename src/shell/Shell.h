#pragma once
// What the area windows need of the shell, so that they include this instead of the main
// window's header. The main window implements it (Shell.cpp); before it exists, or after it is
// gone, each call does nothing and answers empty.
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QWidget;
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

} // namespace Shell
