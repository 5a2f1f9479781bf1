// The document manager: the main window's file commands, file tabs and editor list.
#include "classtree/_Hierarchy.h"
#include "editor/EditorLogic.h"
#include "editor/_Editor.h"
#include "platform/EditorOptions.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/FolderWatch.h"
#include "platform/SchemeLexer.h"
#include "platform/TabStrip.h"
#include "platform/TextComponent.h"
#include "platform/UserMessages.h"
#include "shell/_Main.h"
#include "shell/_Prefs.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <sys/stat.h>

using namespace EditorLogic;

namespace {

const char *const kFileFilter =
    "VeltorScript Source (*.vsc);;C++ Source Files (*.cpp);;C++ Header Files (*.h);;"
    "Initialization Files (*.ini);;Localization Files (*.int);;All Files (*.*)";

// Set while the document manager itself activates an editor, which then runs its activation
// handling once, not again from the area's signal.
bool g_activating = false;

// A relative name lies in the program folder (the current folder).
QString pathOf(const TMain *m, const QString &name)
{
    if (name.startsWith('/') || m->AppDir.isEmpty())
        return name;
    return m->AppDir + "/" + name;
}

// The main window's drawing is held back until the open ends, on every path. It is let go
// before a message box, which must not leave the window behind it unpainted.
struct UpdatesLock {
    QWidget *w;
    bool was;
    bool held = true;
    explicit UpdatesLock(QWidget *widget) : w(widget), was(widget->updatesEnabled())
    {
        w->setUpdatesEnabled(false);
    }
    void release()
    {
        if (held)
            w->setUpdatesEnabled(was);
        held = false;
    }
    ~UpdatesLock() { release(); }
};

enum class CloseResult { Closed, Cancelled, SaveFailed };

TabStrip *tabStrip(TMain *m)
{
    return qobject_cast<TabStrip *>(m->FileTabs);
}

int tabRows(TMain *m)
{
    if (TabStrip *t = tabStrip(m))
        return t->rowCount();
    return m->FileTabs->count() ? 1 : 0;
}

int tabOf(TMain *m, TEditor *e)
{
    for (int i = 0; i < m->FileTabs->count(); ++i)
        if (m->FileTabs->tabData(i).value<void *>() == e)
            return i;
    return -1;
}

// The file tabs need several rows: a plain tab bar left in the panel is replaced by the strip.

QString writeError(const QString &path, const QString &reason)
{
    return "Cannot create file \"" + path + "\". " + reason;
}

// Writes the editor's text to path: the backup copy, the status line, the watch stopped around
// the write. The editor stays modified, its watch running, when the write fails.
bool writeEditor(TMain *m, TEditor *e, const QString &caption)
{
    const QString path = pathOf(m, caption);
    m->BackupFile(caption);
    m->LogStatus("Saving " + caption);
    e->DirMon->stop();
    QString reason;
    if (!FileSystem::writeFileAtomic(path, e->FileBytes(), true, &reason)) {
        e->StartWatch();
        UserMessages::instance().showError(writeError(path, reason));
        return false;
    }
    return true;
}

void afterWrite(TMain *m, TEditor *e)
{
    e->NoteFileState();
    e->Source->setModified(false);
    e->StartWatch();
    const int pos = EditorClassModel::FindClassByFile(e->Caption());
    if (pos >= 0)
        EditorClassModel::ReparseClass(pos);
    // A re-link moves positions; this editor's class is looked up again either way.
    e->ClassIndex = EditorClassModel::FindClassByFile(e->Caption());
    e->SourceStateChange();
    (void)m;
}

bool saveEditorAs(TMain *m, TEditor *e);

// Saves before a close: a read-only editor's text goes through Save As.
bool saveForClose(TMain *m, TEditor *e)
{
    if (e->Source->isReadOnly())
        return saveEditorAs(m, e);
    return m->SaveEditor(e);
}

CloseResult askAndClose(TMain *m, TEditor *e, bool close)
{
    switch (closeStep(e->Source->isReadOnly(), e->Source->isModified(), m->SaveAllChosen)) {
    case CloseStep::CloseNow:
        break;
    case CloseStep::SaveThenClose:
        if (!m->SaveEditor(e))
            return CloseResult::SaveFailed;
        break;
    case CloseStep::Ask:
        switch (closeAnswer(UserMessages::instance().askYesNoCancelAll(saveQuestion(e->Caption())))) {
        case CloseAnswer::KeepOpen:
            return CloseResult::Cancelled;
        case CloseAnswer::CloseWithoutSave:
            break;
        case CloseAnswer::SaveAllThenClose:
            m->SaveAllChosen = true;
            [[fallthrough]];
        case CloseAnswer::SaveThenClose:
            if (!saveForClose(m, e))
                return CloseResult::SaveFailed;
            break;
        }
        break;
    }
    if (close)
        e->CloseApproved();
    return CloseResult::Closed;
}

// The shut-down question: every modified editor, from the last of the list to the first, as
// Close All asks; the editors stay open (they are listed in FileList.tolm and freed at the end).
bool queryCloseEditors(TMain *m)
{
    const std::vector<TEditor *> editors = m->EditorList;
    m->SaveAllChosen = false;
    bool ok = true;
    for (auto it = editors.rbegin(); it != editors.rend() && ok; ++it)
        ok = askAndClose(m, *it, false) == CloseResult::Closed;
    m->SaveAllChosen = false;
    return ok;
}

void fillWindowMenu(TMain *m)
{
    for (QAction *a : m->WindowMenu->actions())
        if (a->property("editorEntry").toBool()) {
            m->WindowMenu->removeAction(a);
            a->deleteLater();
        }
    const QList<QMdiSubWindow *> windows = m->MdiArea->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    QAction *sep = m->WindowMenu->addSeparator();
    sep->setProperty("editorEntry", true);
    TEditor *active = m->ActiveEditor();
    int n = 0;
    for (QMdiSubWindow *w : windows) {
        auto *e = qobject_cast<TEditor *>(w);
        if (!e)
            continue;
        ++n;
        const QString text = (n < 10 ? "&" + QString::number(n) : QString::number(n)) + " " +
                             QString(e->Caption()).replace("&", "&&");
        QAction *a = m->WindowMenu->addAction(text);
        a->setProperty("editorEntry", true);
        a->setCheckable(true);
        a->setChecked(e == active);
        QPointer<TEditor> target(e);
        QObject::connect(a, &QAction::triggered, m, [m, target] {
            if (target)
                m->ActivateEditor(target);
        });
    }
}

} // namespace

void TMain::SetUpDocumentManager()
{
    if (property("documentManagerReady").toBool())
        return;
    setProperty("documentManagerReady", true);
    if (TabStrip *t = tabStrip(this))
        t->setMultiLine(FileTabs->property("MultiLine").toBool());
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
        auto *e = qobject_cast<TEditor *>(w);
        if (!e || g_activating)
            return;
        activateInList(EditorList, e);
        guarded([&] { e->FormActivate(); });
    });
    connect(FileTabs, &QTabBar::currentChanged, this,
            [this](int index) { guarded([&] { FileTabsChange(index); }); });
    if (WindowMenu)
        connect(WindowMenu, &QMenu::aboutToShow, this, [this] { fillWindowMenu(this); });
    QueryCloseEditors = [this] { return queryCloseEditors(this); };
    if (Hierarchy) {
        auto previous = Hierarchy->onModelChanged;
        Hierarchy->onModelChanged = [this, previous] {
            if (previous)
                previous();
            EditorsClassModelChanged();
        };
    }
    if (!AppDir.isEmpty())
        EditorOptions::current() = EditorOptions::load(IniPath());
}

TEditor *TMain::ActiveEditor() const
{
    return EditorList.empty() ? nullptr : EditorList.front();
}

void TMain::ActivateEditor(TEditor *editor)
{
    SetUpDocumentManager();
    {
        const bool was = g_activating;
        g_activating = true;
        TEditor::ProgramStateChange = true;
        if (editor->isMinimized())
            editor->showNormal();
        MdiArea->setActiveSubWindow(editor);
        editor->raise();
        TEditor::ProgramStateChange = false;
        g_activating = was;
    }
    activateInList(EditorList, editor);
    editor->Source->setFocus();
    editor->FormActivate();
}

TEditor *TMain::OpenFile(const QString &fileName)
{
    SetUpDocumentManager();
    for (TEditor *e : EditorList)
        if (sameDocument(e->Caption(), fileName)) {
            ActivateEditor(e);
            return e;
        }
    const QString path = pathOf(this, fileName);
    const QFileInfo info(path);
    // A FIFO or a device would block the read; a folder has no text.
    if (info.exists() && !info.isFile()) {
        UserMessages::instance().showError("Cannot open file \"" + path + "\". It is not a regular file.");
        return nullptr;
    }

    UpdatesLock lock(this);
    // The window joins the editor area only once its scheme and text are in, so a failed open
    // leaves nothing behind.
    auto editor = std::make_unique<TEditor>(fileName);
    const QString scheme = FileSystem::resolve(AppDir.isEmpty() ? QString(".") : AppDir,
                                               schemeFileName(fileName));
    if (FileSystem::isFile(scheme)) {
        SyntaxScheme s;
        if (!loadSchemeFile(scheme, s)) {
            lock.release();
            UserMessages::instance().showError(schemeReadError(scheme));
            return nullptr;
        }
        editor->Source->setScheme(s);
    }
    if (info.exists()) {
        QString error;
        if (!editor->LoadText(path, &error)) {
            lock.release();
            UserMessages::instance().showError(error);
            return nullptr;
        }
    }

    TEditor *e = editor.release();
    const bool firstEditor = EditorList.empty();
    EditorList.insert(EditorList.begin(), e);
    MdiArea->addSubWindow(e);
    const int rowsBefore = tabRows(this);
    {
        const QSignalBlocker block(FileTabs);
        const int tab = FileTabs->addTab(baseName(fileName));
        FileTabs->setTabData(tab, QVariant::fromValue<void *>(e));
        FileTabs->setCurrentIndex(tab);
    }
    if (tabRows(this) != rowsBefore)
        UpdateFileTabsHeight();
    {
        const bool was = g_activating;
        g_activating = true;
        TEditor::ProgramStateChange = true;
        if (MaximizeChildren && firstEditor) {
            e->showMaximized();
        } else {
            // The frame places a new child; its size is a good part of the editor area.
            if (MdiArea->width() > 200 && MdiArea->height() > 150)
                e->resize(MdiArea->width() * 3 / 4, MdiArea->height() * 3 / 4);
            e->show();
            // New children cascade from the top left, so each one opens in reach.
            const int k = int(MdiArea->subWindowList().size() - 1) % 8;
            const int step = e->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
            e->move(k * step, k * step);
        }
        MdiArea->setActiveSubWindow(e);
        TEditor::ProgramStateChange = false;
        g_activating = was;
    }
    e->Source->setFocus();

    e->ClassIndex = EditorClassModel::FindClassByFile(fileName);
    QString output;
    e->SourceControlCommand(fileName, "GET_STATUS", QString(), output);
    e->RefreshInspector();
    e->StartWatch();
    e->NoteFileState();
    e->FormActivate();
    return e;
}

void TMain::FileNew1Execute()
{
    OpenFile(untitledName(int(EditorList.size())));
}

void TMain::FileOpen1Execute()
{
    const QString name = UserMessages::instance().openFileName("Open", GamePath, kFileFilter);
    if (!name.isEmpty())
        OpenFile(name);
}

bool TMain::SaveEditor(TEditor *editor)
{
    if (!editor || !editor->Source->isModified() || editor->Source->isReadOnly())
        return true;
    if (!writeEditor(this, editor, editor->Caption()))
        return false;
    afterWrite(this, editor);
    return true;
}

namespace {
// The active editor when it may be saved; a read-only one is refused with its message. ok is
// what the command answers when there is nothing to save.
TEditor *editorToSave(TMain *m, bool &ok)
{
    TEditor *e = m->ActiveEditor();
    ok = true;
    if (e && e->Source->isReadOnly()) {
        UserMessages::instance().showMessage("Can't save a read-only file");
        ok = false;
        return nullptr;
    }
    return e;
}
} // namespace

bool TMain::FileSaveItemClick()
{
    bool ok;
    TEditor *e = editorToSave(this, ok);
    if (!e)
        return ok;
    return SaveEditor(e);
}

bool TMain::FileSaveAsItemClick()
{
    bool ok;
    TEditor *e = editorToSave(this, ok);
    if (!e)
        return ok;
    return saveEditorAs(this, e);
}

namespace {
// Save As for one editor; false when the dialog is cancelled or the write fails.
bool saveEditorAs(TMain *m, TEditor *e)
{
    const QString folder = folderOf(e->Caption());
    // An existing file is replaced without a question: its backup copy is made first.
    const QString name =
        UserMessages::instance().saveFileName("Save As", folder, kFileFilter, false);
    if (name.isEmpty())
        return false;
    for (TEditor *other : m->EditorList)
        if (other != e && sameDocument(other->Caption(), name)) {
            UserMessages::instance().showMessage("The file " + name +
                                                 " is already open in another editor.");
            return false;
        }
    // Save As always writes, also a text without changes.
    if (!writeEditor(m, e, name))
        return false;
    e->SetCaption(name);
    const int tab = tabOf(m, e);
    if (tab >= 0)
        m->FileTabs->setTabText(tab, baseName(name));
    afterWrite(m, e);
    QString output;
    e->SourceControlCommand(name, "GET_STATUS", QString(), output);
    return true;
}
} // namespace

bool TMain::SaveAll1Click()
{
    const std::vector<TEditor *> editors = EditorList;
    for (TEditor *e : editors)
        if (!SaveEditor(e))
            return false;
    return true;
}

bool TMain::AskSaveBeforeClose(TEditor *editor)
{
    return askAndClose(this, editor, false) != CloseResult::Closed;
}

bool TMain::CloseEditor(TEditor *editor)
{
    return askAndClose(this, editor, true) != CloseResult::Closed;
}

void TMain::CloseAll1Click()
{
    if (EditorList.empty())
        return;
    std::vector<QPointer<TEditor>> editors(EditorList.begin(), EditorList.end());
    SaveAllChosen = false;
    for (auto it = editors.rbegin(); it != editors.rend(); ++it) {
        if (!*it)
            continue;
        // A save that fails stops the command; a cancelled question only keeps that editor.
        if (askAndClose(this, *it, true) == CloseResult::SaveFailed)
            break;
    }
    SaveAllChosen = false;
}

void TMain::RemoveEditor(TEditor *editor)
{
    removeFromList(EditorList, editor);
    if (!FileTabs)
        return;
    const int tab = tabOf(this, editor);
    if (tab >= 0) {
        const QSignalBlocker block(FileTabs);
        FileTabs->removeTab(tab);
    }
    UpdateFileTabsHeight();
    // The tab of the editor that comes forward now.
    if (TEditor *next = ActiveEditor()) {
        const int t = tabOf(this, next);
        const QSignalBlocker block(FileTabs);
        if (t >= 0)
            FileTabs->setCurrentIndex(t);
    }
}

bool TMain::BackupFile(const QString &fileName)
{
    LogStatus("Backing up file: " + fileName);
    const QString path = pathOf(this, fileName);
    if (!FileSystem::isFile(path))
        return false;
    return FileSystem::copyKeepTime(path, backupFileName(path));
}

bool TMain::TryDeleteFile(const QString &fileName)
{
    const QString path = pathOf(this, fileName);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    // A read-only file is not deleted, as on the game's home system.
    if (FileSystem::isReadOnly(path) || !QFile::remove(path)) {
        const QString msg = "Could not delete " + fileName + "!  File is read-only or locked.";
        if (Prefs)
            Prefs->ShowError(msg);
        else
            UserMessages::instance().showError(msg);
        return false;
    }
    return true;
}

void TMain::SaveFileList()
{
    if (!FileListReloaded)
        return; // start-up stopped before reopening them: the stored list is still the one
    const QString path = TolmDir() + "/FileList.tolm";
    if (EditorList.empty()) {
        if (FileSystem::exists(path))
            QFile::remove(path);
        return;
    }
    QStringList captions;
    for (TEditor *e : EditorList)
        captions << e->Caption();
    QString reason;
    if (!FileSystem::writeFileAtomic(path, writeFileList(captions), false, &reason))
        throw EFileError(writeError(path, reason).toStdString());
}

void TMain::ReloadFileList()
{
    SetUpDocumentManager();
    const QString path = TolmDir() + "/FileList.tolm";
    if (!FileSystem::exists(path))
        return;
    std::string bytes;
    if (!FileSystem::readFile(path, bytes))
        throw EFileError(("Cannot open file \"" + path + "\".").toStdString());
    bool missing = false;
    for (const QString &name : readFileList(bytes)) {
        if (FileSystem::isFile(pathOf(this, name)))
            OpenFile(name);
        else
            missing = true;
    }
    if (missing)
        UserMessages::instance().showMessage("Not all files could be reloaded.");
}

void TMain::Visible1Click()
{
    const bool visible = !TabsPanel->property("VisibleSetting").toBool();
    TabsPanel->setVisible(visible);
    TabsPanel->setProperty("VisibleSetting", visible);
    Visible1->setChecked(visible);
    SaveMainSettings();
    if (visible)
        UpdateFileTabsHeight();
}

void TMain::Multiline1Click()
{
    const bool multi = !FileTabs->property("MultiLine").toBool();
    FileTabs->setProperty("MultiLine", multi);
    if (TabStrip *t = tabStrip(this))
        t->setMultiLine(multi);
    Multiline1->setChecked(multi);
    SaveMainSettings();
}

void TMain::ApplyFileTabsLayout()
{
    if (TabStrip *t = tabStrip(this))
        t->setMultiLine(FileTabs->property("MultiLine").toBool());
    UpdateFileTabsHeight();
}

void TMain::UpdateFileTabsHeight()
{
    if (!FileTabs || !TabsPanel || !FileTabs->property("MultiLine").toBool())
        return;
    const int rows = tabRows(this);
    TabsPanel->setFixedHeight(TabStrip::RowHeight * std::max(1, rows));
}

void TMain::FileTabsChange(int index)
{
    if (index < 0)
        return;
    auto *e = static_cast<TEditor *>(FileTabs->tabData(index).value<void *>());
    if (!e || std::find(EditorList.begin(), EditorList.end(), e) == EditorList.end())
        return;
    ActivateEditor(e);
}

qint64 TMain::GetFileSize(const QString &fileName)
{
    struct stat st;
    if (::stat(QFile::encodeName(pathOf(this, fileName)).constData(), &st) != 0)
        return -1;
    return qint64(st.st_size);
}

// Does nothing when no editor is active, because the dialog is opened through an editor.
void TMain::EditorOptions1Click()
{
    if (TEditor *e = ActiveEditor())
        e->ShowEditorOptions();
}

void TMain::ApplyEditorOptions()
{
    for (TEditor *e : EditorList)
        e->Source->applyOptions(EditorOptions::current());
    if (!AppDir.isEmpty())
        EditorOptions::current().save(IniPath());
}

void TMain::EditorsClassModelChanged()
{
    for (TEditor *e : EditorList) {
        e->ClassIndex = EditorClassModel::FindClassByFile(e->Caption());
        QString output;
        e->SourceControlCommand(e->Caption(), "GET_STATUS", QString(), output);
    }
}
