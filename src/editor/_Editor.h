#pragma once
// The editor window: one per open file, a child of the main window's MDI area. It holds the
// file's text in Source, shows the file's state in a five-panel status bar, watches the file's
// folder for outside changes and decides the protected / read-only / writable state.
#include "editor/EditorLogic.h"
#include "platform/StatusPanel.h"

#include <QMdiSubWindow>
#include <QString>

#include <string>

class FolderWatch;
class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class SchemeLexer;
class TextComponent;

class TEditor : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TEditor(const QString &caption);
    ~TEditor() override;

    TextComponent *Source = nullptr;
    QStatusBar *EditStatus = nullptr;
    TStatusPanel *StatusPanel[5] = {};
    FolderWatch *DirMon = nullptr;
    // The context menu and its actions, built by ContextMenu() on first use.
    QMenu *PopupMenu1 = nullptr;
    QAction *C1 = nullptr, *Copy1 = nullptr, *Paste1 = nullptr;
    QMenu *ContextMenu();
    // The title-bar menu's Close. Its keys (Ctrl+F4) are on it only while the menu is open: the
    // editor area gives them to the editor that has the focus the rest of the time.
    QAction *CloseAction() const { return closeAction_; }
    SchemeLexer *SyntaxParser() const;

    // The class's position in the class model, -1 for no known class.
    int ClassIndex = -1;
    bool IsProtected = false;
    // The file's size and last-write time as last seen (-1 when it did not exist).
    qint64 KnownFileSize = -1;
    qint64 KnownFileTime = -1;
    // The line breaks the file had when it was loaded; a save gives them back.
    EditorLogic::TextLayout Layout;

    // The caption: the file's path as opened, or an untitled name.
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &caption);
    // The caption as a path: a relative caption lies in the program folder.
    QString FilePath() const;

    // The text as the member scan and find in files read it: lines joined by CR LF.
    std::string Text() const;
    // The bytes a save writes.
    std::string FileBytes() const;
    // Loads the file's text; on failure the text is kept and error holds the system's message.
    bool LoadText(const QString &path, QString *error);
    // Remembers the file's size and time as the program's own.
    void NoteFileState();
    // Points the folder watch at the file's folder and starts it.
    void StartWatch();

    void SourceControlCommand(const QString &FileName, const QString &Command, const QString &Param,
                              QString &Output);
    void GotoLine(int Line);
    void ShowEditorOptions();
    // Fills the class inspector from this editor's text (the inspector comes later).
    void RefreshInspector();
    void SourceStateChange();
    void DirMonDirectoryChanged();
    void FormActivate();
    void FormResize();

    // Closes the window without the save question (the caller has asked it).
    void CloseApproved();
    QString PanelText(int panel) const;

    // Set while the program itself changes window states, so they are not taken as the user's.
    static bool ProgramStateChange;

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    void HandleSysCommand(int code);
    void FormClose();
    void checkOutsideChange(bool recheck);
    void setPanel(int panel, const QString &text);

    QAction *closeAction_ = nullptr;
    // Set while a double-click on the caption changes the window's state.
    bool captionDoubleClick_ = false;
    bool closeApproved_ = false;
    bool closed_ = false;
    bool reloadAsking_ = false;
    bool reloadPending_ = false;
    qint64 askedSize_ = -1, askedTime_ = -1;
};

// The class model as the editors see it.
namespace EditorClassModel {
int FindClassByFile(const QString &path);
QString DescribeClass(int position);
bool InDefaultPackage(int position);
// Re-reads a saved class; errors reach the default error box.
void ReparseClass(int position);
} // namespace EditorClassModel

// The file's last-write time in nanoseconds, -1 when it does not exist.
qint64 FileWriteTime(const QString &path);
