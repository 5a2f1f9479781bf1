#pragma once
// What the area windows need of the shell, so that they include this instead of the main
// window's header. The main window implements it (Shell.cpp); before it exists, or after it is
// gone, each call does nothing and answers empty.
#include <QString>

#include <string>
#include <vector>

class QWidget;
class TEditor;

namespace Shell {

// The main window, as the parent and the centre of dialogs; null while there is none.
QWidget *Window();
// Start-up is running / has finished.
bool Starting();
bool Started();

// A line in the status bar and the Output window.
void LogStatus(const QString &msg);

// The preferences the program works with.
QString GamePath();
QString GameINI();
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

bool IsDefaultPackage(const std::string &package);

} // namespace Shell
