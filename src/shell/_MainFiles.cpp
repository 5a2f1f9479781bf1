// The main window's file services and commands, carried out by its document manager, and the
// Editor Settings command, which opens the active editor's dialog.
#include "editor/_DocumentManager.h"
#include "editor/_Editor.h"
#include "shell/_Main.h"

// The forwards here use documents_ without a test, and it starts as null, so none of them may run
// before the document manager has been created.
TDocumentManager &TMain::Documents() const { return *documents_; }
// This is the manager's own list, not a copy. Activating or closing editors can reorder or shorten
// it, so a loop that does either should run over a copy.
const std::vector<TEditor *> &TMain::EditorList() const { return documents_->EditorList; }
// Null when no editor is active; callers must test it.
TEditor *TMain::ActiveEditor() const { return documents_->ActiveEditor(); }
TEditor *TMain::OpenFile(const QString &fileName) { return documents_->OpenFile(fileName); }
void TMain::FileNew1Execute() { documents_->FileNew1Execute(); }
void TMain::FileOpen1Execute() { documents_->FileOpen1Execute(); }
bool TMain::FileSaveItemClick() { return documents_->FileSaveItemClick(); }
bool TMain::FileSaveAsItemClick() { return documents_->FileSaveAsItemClick(); }
bool TMain::SaveAll1Click() { return documents_->SaveAll1Click(); }
void TMain::CloseAll1Click() { documents_->CloseAll1Click(); }
bool TMain::SaveEditor(TEditor *editor) { return documents_->SaveEditor(editor); }
bool TMain::CloseEditor(TEditor *editor) { return documents_->CloseEditor(editor); }
void TMain::ActivateEditor(TEditor *editor) { documents_->ActivateEditor(editor); }
bool TMain::BackupFile(const QString &fileName) { return documents_->BackupFile(fileName); }
bool TMain::TryDeleteFile(const QString &fileName) { return documents_->TryDeleteFile(fileName); }
qint64 TMain::GetFileSize(const QString &fileName) { return documents_->GetFileSize(fileName); }
void TMain::SaveFileList() { documents_->SaveFileList(); }
void TMain::ReloadFileList() { documents_->ReloadFileList(); }
void TMain::Visible1Click() { documents_->Visible1Click(); }
void TMain::Multiline1Click() { documents_->Multiline1Click(); }
void TMain::ApplyFileTabsLayout() { documents_->ApplyFileTabsLayout(); }
void TMain::UpdateFileTabsHeight() { documents_->UpdateFileTabsHeight(); }
// The index goes on without a range test. A QTabBar reports -1 when it has no current tab, so the
// manager has to cope with that value.
void TMain::FileTabsChange(int index) { documents_->FileTabsChange(index); }

void TMain::EditorOptions1Click()
{
    // Without an active editor there is no dialog to open, and the command ends silently.
    if (TEditor *e = ActiveEditor())
        e->ShowEditorOptions();
}
