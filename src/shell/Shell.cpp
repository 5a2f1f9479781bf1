/*
 * Passes each call on to the main window through the global pointer Main, which is looked at
 * afresh every time, so no state is held here. Where a call has to go through Main, the pointer is
 * tested first, and a fixed fallback answers when it is null. IniPath builds on TolmDir, so both
 * change together once Main is set.
 */
#include "shell/Shell.h"

#include "platform/FileSystem.h"
#include "shell/_Main.h"

#include <QAction>
#include <QComboBox>

namespace Shell {

QWidget *Window() { return Main; }
bool Starting() { return Main && Main->Starting; }
bool Started() { return Main && Main->Started; }
bool Closing() { return Main && Main->Closing; }

void LogStatus(const QString &msg)
{
    if (Main)
        Main->LogStatus(msg);
}

QString GamePath() { return Main ? Main->GamePath : QString(); }
QString GameINI() { return Main ? Main->GameINI : QString(); }
QString CompCmd() { return Main ? Main->CompCmd : QString(); }
// The fallback makes IniPath "./Tolm.ini", relative to the current working directory.
QString TolmDir() { return Main ? Main->TolmDir() : QString("."); }
QString IniPath() { return TolmDir() + "/Tolm.ini"; }

int ReadIniInt(const std::string &section, const std::string &key, int def)
{
    return Main ? Main->ReadIniInt(section, key, def) : def;
}

bool ReadIniBool(const std::string &section, const std::string &key, bool def)
{
    return Main ? Main->ReadIniBool(section, key, def) : def;
}

void WriteIniInt(const std::string &section, const std::string &key, int value)
{
    if (Main)
        Main->WriteIniInt(section, key, value);
}

void WriteIniBool(const std::string &section, const std::string &key, bool value)
{
    if (Main)
        Main->WriteIniBool(section, key, value);
}

TEditor *OpenFile(const QString &fileName) { return Main ? Main->OpenFile(fileName) : nullptr; }
TEditor *ActiveEditor() { return Main ? Main->ActiveEditor() : nullptr; }
std::vector<TEditor *> EditorList() { return Main ? Main->EditorList() : std::vector<TEditor *>(); }

// True without a main window, so a caller that stops on false can go on.
bool SaveAll() { return !Main || Main->SaveAll1Click(); }

bool IsDefaultPackage(const std::string &package)
{
    return Main && Main->IsDefaultPackage(package);
}

bool NativeLinking() { return Main && Main->NoBind && Main->NoBind->isChecked(); }

QString CompileModeText()
{
    // Both pointers are tested, since the window can exist while its combo box is null.
    return Main && Main->CompileMode ? Main->CompileMode->currentText() : QString("Release Mode");
}

// Goes by position, not text: the second entry must stay the debug mode. An empty box has index -1
// and counts as release.
bool DebugMode() { return Main && Main->CompileMode && Main->CompileMode->currentIndex() == 1; }

void SetEndRunningWork(std::function<void()> end)
{
    // Without a main window, end is discarded unrun.
    if (Main)
        Main->EndRunningWork = std::move(end);
}

QString AppDir() { return Main ? Main->AppDir : QString(); }
QMdiArea *MdiArea() { return Main ? Main->MdiArea : nullptr; }
QTabBar *FileTabs() { return Main ? Main->FileTabs : nullptr; }
TDocumentManager *Documents() { return Main ? &Main->Documents() : nullptr; }

bool MaximizeChildren() { return Main && Main->MaximizeChildren; }

void SetMaximizeChildren(bool on)
{
    if (Main)
        Main->MaximizeChildren = on;
}

qint64 FileSize(const QString &path)
{
    // The fallback here is a real answer from the file system, not an empty one.
    return Main ? Main->GetFileSize(path) : FileSystem::fileSize(path);
}

void RunEditCommand(EditCommand command)
{
    if (!Main)
        return;
    // A new EditCommand needs its own case, or it silently does nothing.
    switch (command) {
    case EditCommand::Cut: Main->EditCut1Execute(); break;
    case EditCommand::Copy: Main->EditCopy1Execute(); break;
    case EditCommand::Paste: Main->EditPaste1Execute(); break;
    case EditCommand::Undo: Main->UnDo1Click(); break;
    case EditCommand::Redo: Main->ReDo1Click(); break;
    }
}

} // namespace Shell
