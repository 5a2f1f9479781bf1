// The document manager: the main window's file commands, file tabs and editor list.
#include "shell/_Main.h"

TEditor *TMain::ActiveEditor() const { return nullptr; }
TEditor *TMain::OpenFile(const QString &) { return nullptr; }
void TMain::FileNew1Execute() {}
void TMain::FileOpen1Execute() {}
bool TMain::FileSaveItemClick() { return true; }
bool TMain::FileSaveAsItemClick() { return true; }
bool TMain::SaveAll1Click() { return true; }
void TMain::CloseAll1Click() {}
bool TMain::BackupFile(const QString &) { return true; }
bool TMain::TryDeleteFile(const QString &) { return true; }
void TMain::SaveFileList() {}
void TMain::ReloadFileList() {}
void TMain::Visible1Click() {}
void TMain::Multiline1Click() {}
void TMain::ApplyFileTabsLayout() {}
qint64 TMain::GetFileSize(const QString &) { return 0; }
void TMain::EditorOptions1Click() {}
