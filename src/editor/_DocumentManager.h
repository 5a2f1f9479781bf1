#pragma once
// The document manager: the open editor windows and their list, opening, saving and closing
// them, one file tab per editor, the Window menu's list of editors, the list of open files kept
// from one run to the next (Tolm/FileList.tolm) and the backup copies made before a write.
//
// The main window owns it and keeps the file services other windows call on it (Main->OpenFile,
// Main->SaveAll1Click, ...) as forwards to it. It works on the main window's editor area, file
// tabs and Window menu, which the main window builds and hands over as a DocumentFrame.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QMdiArea;
class QMenu;
class QTabBar;
class QWidget;
class TEditor;

// The parts of the main window the document manager works on. The main window builds them
// before it makes the document manager and outlives it.
struct DocumentFrame {
    QWidget *window = nullptr; // held unpainted while many files reopen
    QMdiArea *area = nullptr;
    QTabBar *tabs = nullptr;
    QWidget *tabsPanel = nullptr; // holds the file tabs; its height follows their rows
    QMenu *windowMenu = nullptr;
    QAction *visibleTabs = nullptr, *multilineTabs = nullptr;
    // Saves the main window's settings after a change of the file tabs' layout.
    std::function<void()> saveSettings;
    // Installs the save question that shut-down asks of the modified editors.
    std::function<void(std::function<bool()>)> setCloseQuestion;
};

class TDocumentManager : public QObject {
public:
    TDocumentManager(QObject *owner, DocumentFrame frame);

    // The editor windows, the most recently activated first.
    std::vector<TEditor *> EditorList;
    // The answer "All" of the save question, for the rest of one Close All.
    bool SaveAllChosen = false;
    // Whether start-up got as far as reopening the last run's files. Until then SaveFileList
    // keeps the stored list: it would write back a state that was never restored.
    bool FileListReloaded = false;

    TEditor *ActiveEditor() const;
    // Opens the file in a new editor, or brings forward the editor that shows it already
    // (letter case aside); null when the open failed, which the user has been told.
    TEditor *OpenFile(const QString &fileName);
    void FileNew1Execute();
    void FileOpen1Execute();
    bool FileSaveItemClick();
    bool FileSaveAsItemClick();
    bool SaveAll1Click();
    void CloseAll1Click();
    // Writes the editor's text when modified and writable; false when the write failed or the
    // user chose not to overwrite a file changed outside.
    bool SaveEditor(TEditor *editor);
    // Closes the editor, asking first when it has unsaved changes; true when it stays open.
    bool CloseEditor(TEditor *editor);
    // The save question of a modified editor the user closes; true when it must stay open
    // (cancelled, or the save failed). An answer "All" lasts for this question only.
    bool AskSaveBeforeClose(TEditor *editor);
    // Brings the editor forward and runs its activation.
    void ActivateEditor(TEditor *editor);
    // A closing editor leaves the editor list and the file tabs.
    void RemoveEditor(TEditor *editor);

    bool BackupFile(const QString &fileName);
    bool TryDeleteFile(const QString &fileName);
    qint64 GetFileSize(const QString &fileName);
    void SaveFileList();
    void ReloadFileList();

    // ---- file tabs ---------------------------------------------------------------------------
    void Visible1Click();
    void Multiline1Click();
    void ApplyFileTabsLayout(); // the strip's rows from the setting, the panel height from them
    void UpdateFileTabsHeight();
    void FileTabsChange(int index);

    // The editor options in force (EditorOptions::current()) go to every editor and are saved.
    void ApplyEditorOptions();
    // Connects the editor area, the file tabs, the Window menu and the shut-down question, and
    // reads the editor options; runs once, from the first document-manager call (the windows it
    // hooks exist by then). Later calls do nothing.
    void SetUpDocumentManager();

private:
    // Every editor looks its class up again by file name (after a rebuild, reload or re-link).
    void EditorsClassModelChanged();
    enum class CloseResult { Closed, Cancelled, SaveFailed };

    // A relative name lies in the program folder (the current folder).
    QString pathOf(const QString &name) const;
    int tabRows() const;
    int tabOf(TEditor *e) const;
    TEditor *newEditor(const QString &fileName, bool reopening);
    void showEditor(TEditor *e, bool firstEditor, int slot, bool activate = true);
    int cascadeSlot() const;
    void reopenFiles(const QStringList &names, bool &missing);
    bool overwriteConfirmed(TEditor *e, const QString &caption);
    bool writeEditor(TEditor *e, const QString &caption);
    void afterWrite(TEditor *e);
    TEditor *editorToSave(bool &ok);
    bool saveEditorAs(TEditor *e);
    bool saveForClose(TEditor *e);
    CloseResult askAndClose(TEditor *e, bool close);
    bool queryCloseEditors();
    void fillWindowMenu();

    DocumentFrame frame_;
    bool ready_ = false;
    // Set while the document manager itself activates an editor, which then runs its
    // activation handling once, not again from the editor area's signal.
    bool activating_ = false;
};
