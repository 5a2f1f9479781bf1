#include "editor/_DocumentManager.h"

#include "classtree/_Hierarchy.h"
#include "editor/EditorLogic.h"
#include "editor/FileBackup.h"
#include "editor/_Editor.h"
#include "platform/AnsiText.h"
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
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScopeGuard>
#include <QStyle>
#include <QTabBar>

using namespace EditorLogic;

namespace {

const char *const kFileFilter =
    "VeltorScript Source (*.vsc);;C++ Source Files (*.cpp);;C++ Header Files (*.h);;"
    "Initialization Files (*.ini);;Localization Files (*.int);;All Files (*.*)";

// The main window's drawing is held back until the open ends, on every path. It is let go
// before a message box, which must not leave the window behind it unpainted.
// The file tabs need several rows: the main window's panel holds the strip that has them.
TabStrip *tabStrip(const TMain *m)
{
    return qobject_cast<TabStrip *>(m->FileTabs);
}

QString writeError(const QString &path, const QString &reason)
{
    return "Cannot create file \"" + path + "\". " + reason;
}

} // namespace

TDocumentManager::TDocumentManager(TMain *main) : QObject(main), main_(main) {}

QString TDocumentManager::pathOf(const QString &name) const
{
    if (name.startsWith('/') || main_->AppDir.isEmpty())
        return name;
    return main_->AppDir + "/" + name;
}

int TDocumentManager::tabRows() const
{
    if (TabStrip *t = tabStrip(main_))
        return t->rowCount();
    return main_->FileTabs->count() ? 1 : 0;
}

int TDocumentManager::tabOf(TEditor *e) const
{
    for (int i = 0; i < main_->FileTabs->count(); ++i)
        if (main_->FileTabs->tabData(i).value<void *>() == e)
            return i;
    return -1;
}

// Writes the editor's text to path: the backup copy, the status line, the watch stopped around
// the write. The editor stays modified, its watch running, when the write fails.
bool TDocumentManager::writeEditor(TEditor *e, const QString &caption)
{
    // A character the file cannot hold is never turned into '?' unasked; No writes nothing.
    int line = 0;
    QString character;
    if (e->Source->firstUnstorable(&line, &character) &&
        UserMessages::instance().askYesNo(
            AnsiText::unstorableQuestion(caption, character, line + 1)) != UserMessages::Yes)
        return false;
    const QString path = pathOf(caption);
    BackupFile(caption);
    main_->LogStatus("Saving " + caption);
    e->DirMon->stop();
    QString reason;
    if (!FileSystem::writeFileAtomic(path, e->FileBytes(), true, &reason)) {
        e->StartWatch();
        UserMessages::instance().showError(writeError(path, reason));
        return false;
    }
    return true;
}

void TDocumentManager::afterWrite(TEditor *e)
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
}

// Saves before a close: a read-only editor's text goes through Save As.
bool TDocumentManager::saveForClose(TEditor *e)
{
    if (e->Source->isReadOnly())
        return saveEditorAs(e);
    return SaveEditor(e);
}

TDocumentManager::CloseResult TDocumentManager::askAndClose(TEditor *e, bool close)
{
    switch (closeStep(e->Source->isReadOnly(), e->Source->isModified(), SaveAllChosen)) {
    case CloseStep::CloseNow:
        break;
    case CloseStep::SaveThenClose:
        if (!SaveEditor(e))
            return CloseResult::SaveFailed;
        break;
    case CloseStep::Ask:
        switch (closeAnswer(UserMessages::instance().askYesNoCancelAll(saveQuestion(e->Caption())))) {
        case CloseAnswer::KeepOpen:
            return CloseResult::Cancelled;
        case CloseAnswer::CloseWithoutSave:
            break;
        case CloseAnswer::SaveAllThenClose:
            SaveAllChosen = true;
            [[fallthrough]];
        case CloseAnswer::SaveThenClose:
            if (!saveForClose(e))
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
bool TDocumentManager::queryCloseEditors()
{
    const std::vector<TEditor *> editors = EditorList;
    SaveAllChosen = false;
    bool ok = true;
    for (auto it = editors.rbegin(); it != editors.rend() && ok; ++it)
        ok = askAndClose(*it, false) == CloseResult::Closed;
    SaveAllChosen = false;
    return ok;
}

void TDocumentManager::fillWindowMenu()
{
    QMenu *menu = main_->WindowMenu;
    for (QAction *a : menu->actions())
        if (a->property("editorEntry").toBool()) {
            menu->removeAction(a);
            a->deleteLater();
        }
    const QList<QMdiSubWindow *> windows = main_->MdiArea->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    QAction *sep = menu->addSeparator();
    sep->setProperty("editorEntry", true);
    TEditor *active = ActiveEditor();
    int n = 0;
    for (QMdiSubWindow *w : windows) {
        auto *e = qobject_cast<TEditor *>(w);
        if (!e)
            continue;
        ++n;
        const QString text = (n < 10 ? "&" + QString::number(n) : QString::number(n)) + " " +
                             QString(e->Caption()).replace("&", "&&");
        QAction *a = menu->addAction(text);
        a->setProperty("editorEntry", true);
        a->setCheckable(true);
        a->setChecked(e == active);
        QPointer<TEditor> target(e);
        QObject::connect(a, &QAction::triggered, this, [this, target] {
            if (target)
                ActivateEditor(target);
        });
    }
}

void TDocumentManager::SetUpDocumentManager()
{
    if (ready_)
        return;
    ready_ = true;
    if (TabStrip *t = tabStrip(main_))
        t->setMultiLine(main_->FileTabs->property("MultiLine").toBool());
    connect(main_->MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
        auto *e = qobject_cast<TEditor *>(w);
        if (!e || activating_)
            return;
        activateInList(EditorList, e);
        guarded([&] { e->FormActivate(); });
    });
    connect(main_->FileTabs, &QTabBar::currentChanged, this,
            [this](int index) { guarded([&] { FileTabsChange(index); }); });
    if (main_->WindowMenu)
        connect(main_->WindowMenu, &QMenu::aboutToShow, this, [this] { fillWindowMenu(); });
    main_->QueryCloseEditors = [this] { return queryCloseEditors(); };
    if (Hierarchy) {
        auto previous = Hierarchy->onModelChanged;
        Hierarchy->onModelChanged = [this, previous] {
            if (previous)
                previous();
            EditorsClassModelChanged();
        };
    }
    if (!main_->AppDir.isEmpty())
        EditorOptions::current() = EditorOptions::load(main_->IniPath());
}

TEditor *TDocumentManager::ActiveEditor() const
{
    return EditorList.empty() ? nullptr : EditorList.front();
}

void TDocumentManager::ActivateEditor(TEditor *editor)
{
    SetUpDocumentManager();
    {
        const QScopedValueRollback<bool> activating(activating_, true);
        TEditor::ProgramStateChange = true;
        if (editor->isMinimized())
            editor->showNormal();
        main_->MdiArea->setActiveSubWindow(editor);
        editor->raise();
        TEditor::ProgramStateChange = false;
    }
    activateInList(EditorList, editor);
    editor->Source->setFocus();
    editor->FormActivate();
}

TEditor *TDocumentManager::OpenFile(const QString &fileName)
{
    SetUpDocumentManager();
    for (TEditor *e : EditorList)
        if (sameDocument(e->Caption(), fileName)) {
            ActivateEditor(e);
            return e;
        }
    const QString path = pathOf(fileName);
    const bool onDisk = FileSystem::exists(path);
    // A FIFO or a device would block the read; a folder has no text.
    if (onDisk && !FileSystem::isFile(path)) {
        UserMessages::instance().showError("Cannot open file \"" + path + "\". It is not a regular file.");
        return nullptr;
    }

    // The window does not repaint while the editor is put together; an error box lets it.
    const auto restoreUpdates = [this, was = main_->updatesEnabled()] {
        main_->setUpdatesEnabled(was);
    };
    main_->setUpdatesEnabled(false);
    auto lock = qScopeGuard(restoreUpdates);
    // The window joins the editor area only once its scheme and text are in, so a failed open
    // leaves nothing behind.
    auto editor = std::make_unique<TEditor>(fileName);
    const QString scheme = FileSystem::resolve(main_->AppDir.isEmpty() ? QString(".") : main_->AppDir,
                                               schemeFileName(fileName));
    if (FileSystem::isFile(scheme)) {
        SyntaxScheme s;
        if (!loadSchemeFile(scheme, s)) {
            lock.dismiss();
            restoreUpdates();
            UserMessages::instance().showError(schemeReadError(scheme));
            return nullptr;
        }
        editor->Source->setScheme(s);
    }
    if (onDisk) {
        QString error;
        if (!editor->LoadText(path, &error)) {
            lock.dismiss();
            restoreUpdates();
            UserMessages::instance().showError(error);
            return nullptr;
        }
    }

    QMdiArea *area = main_->MdiArea;
    QTabBar *tabs = main_->FileTabs;
    TEditor *e = editor.release();
    const bool firstEditor = EditorList.empty();
    EditorList.insert(EditorList.begin(), e);
    area->addSubWindow(e);
    const int rowsBefore = tabRows();
    {
        const QSignalBlocker block(tabs);
        const int tab = tabs->addTab(baseName(fileName));
        tabs->setTabData(tab, QVariant::fromValue<void *>(e));
        tabs->setCurrentIndex(tab);
    }
    if (tabRows() != rowsBefore)
        UpdateFileTabsHeight();
    {
        const QScopedValueRollback<bool> activating(activating_, true);
        TEditor::ProgramStateChange = true;
        if (main_->MaximizeChildren && firstEditor) {
            e->showMaximized();
        } else {
            // The frame places a new child; its size is a good part of the editor area.
            if (area->width() > 200 && area->height() > 150)
                e->resize(area->width() * 3 / 4, area->height() * 3 / 4);
            e->show();
            // New children cascade from the top left, so each one opens in reach.
            const int k = int(area->subWindowList().size() - 1) % 8;
            const int step = e->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
            e->move(k * step, k * step);
        }
        area->setActiveSubWindow(e);
        TEditor::ProgramStateChange = false;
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

void TDocumentManager::FileNew1Execute()
{
    OpenFile(untitledName(int(EditorList.size())));
}

void TDocumentManager::FileOpen1Execute()
{
    const QString name = UserMessages::instance().openFileName("Open", main_->GamePath, kFileFilter);
    if (!name.isEmpty())
        OpenFile(name);
}

bool TDocumentManager::SaveEditor(TEditor *editor)
{
    if (!editor || !editor->Source->isModified() || editor->Source->isReadOnly())
        return true;
    if (!writeEditor(editor, editor->Caption()))
        return false;
    afterWrite(editor);
    return true;
}

// The active editor when it may be saved; a read-only one is refused with its message. ok is
// what the command answers when there is nothing to save.
TEditor *TDocumentManager::editorToSave(bool &ok)
{
    TEditor *e = ActiveEditor();
    ok = true;
    if (e && e->Source->isReadOnly()) {
        UserMessages::instance().showMessage("Can't save a read-only file");
        ok = false;
        return nullptr;
    }
    return e;
}

bool TDocumentManager::FileSaveItemClick()
{
    bool ok;
    TEditor *e = editorToSave(ok);
    if (!e)
        return ok;
    return SaveEditor(e);
}

bool TDocumentManager::FileSaveAsItemClick()
{
    bool ok;
    TEditor *e = editorToSave(ok);
    if (!e)
        return ok;
    return saveEditorAs(e);
}

// Save As for one editor; false when the dialog is cancelled or the write fails.
bool TDocumentManager::saveEditorAs(TEditor *e)
{
    const QString folder = folderOf(e->Caption());
    // An existing file is replaced without a question: its backup copy is made first.
    const QString name =
        UserMessages::instance().saveFileName("Save As", folder, kFileFilter, false);
    if (name.isEmpty())
        return false;
    for (TEditor *other : EditorList)
        if (other != e && sameDocument(other->Caption(), name)) {
            UserMessages::instance().showMessage("The file " + name +
                                                 " is already open in another editor.");
            return false;
        }
    // Save As always writes, also a text without changes.
    if (!writeEditor(e, name))
        return false;
    e->SetCaption(name);
    const int tab = tabOf(e);
    if (tab >= 0)
        main_->FileTabs->setTabText(tab, baseName(name));
    afterWrite(e);
    QString output;
    e->SourceControlCommand(name, "GET_STATUS", QString(), output);
    return true;
}

bool TDocumentManager::SaveAll1Click()
{
    const std::vector<TEditor *> editors = EditorList;
    for (TEditor *e : editors)
        if (!SaveEditor(e))
            return false;
    return true;
}

bool TDocumentManager::AskSaveBeforeClose(TEditor *editor)
{
    // Outside Close All, "All" has no other editor to go on to.
    const auto reset = qScopeGuard([this] { SaveAllChosen = false; });
    return askAndClose(editor, false) != CloseResult::Closed;
}

bool TDocumentManager::CloseEditor(TEditor *editor)
{
    return askAndClose(editor, true) != CloseResult::Closed;
}

void TDocumentManager::CloseAll1Click()
{
    if (EditorList.empty())
        return;
    std::vector<QPointer<TEditor>> editors(EditorList.begin(), EditorList.end());
    SaveAllChosen = false;
    for (auto it = editors.rbegin(); it != editors.rend(); ++it) {
        if (!*it)
            continue;
        // A save that fails stops the command; a cancelled question only keeps that editor.
        if (askAndClose(*it, true) == CloseResult::SaveFailed)
            break;
    }
    SaveAllChosen = false;
}

void TDocumentManager::RemoveEditor(TEditor *editor)
{
    removeFromList(EditorList, editor);
    QTabBar *tabs = main_->FileTabs;
    if (!tabs)
        return;
    const int tab = tabOf(editor);
    if (tab >= 0) {
        const QSignalBlocker block(tabs);
        tabs->removeTab(tab);
    }
    UpdateFileTabsHeight();
    // The tab of the editor that comes forward now.
    if (TEditor *next = ActiveEditor()) {
        const int t = tabOf(next);
        const QSignalBlocker block(tabs);
        if (t >= 0)
            tabs->setCurrentIndex(t);
    }
}

bool TDocumentManager::BackupFile(const QString &fileName)
{
    main_->LogStatus("Backing up file: " + fileName);
    return FileBackup::backUp(pathOf(fileName));
}

bool TDocumentManager::TryDeleteFile(const QString &fileName)
{
    if (!FileBackup::remove(pathOf(fileName))) {
        const QString msg = FileBackup::removeFailedText(fileName);
        if (Prefs)
            Prefs->ShowError(msg);
        else
            UserMessages::instance().showError(msg);
        return false;
    }
    return true;
}

qint64 TDocumentManager::GetFileSize(const QString &fileName)
{
    return FileBackup::size(pathOf(fileName));
}

void TDocumentManager::SaveFileList()
{
    if (!FileListReloaded)
        return; // start-up stopped before reopening them: the stored list is still the one
    const QString path = main_->TolmDir() + "/FileList.tolm";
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

void TDocumentManager::ReloadFileList()
{
    SetUpDocumentManager();
    const QString path = main_->TolmDir() + "/FileList.tolm";
    if (FileSystem::exists(path)) {
        std::string bytes;
        if (!FileSystem::readFile(path, bytes))
            throw EFileError(("Cannot open file \"" + path + "\".").toStdString());
        bool missing = false;
        for (const QString &name : readFileList(bytes)) {
            if (FileSystem::isFile(pathOf(name)))
                OpenFile(name);
            else
                missing = true;
        }
        if (missing)
            UserMessages::instance().showMessage("Not all files could be reloaded.");
    }
    FileListReloaded = true;
}

void TDocumentManager::Visible1Click()
{
    QWidget *panel = main_->TabsPanel;
    const bool visible = !panel->property("VisibleSetting").toBool();
    panel->setVisible(visible);
    panel->setProperty("VisibleSetting", visible);
    main_->Visible1->setChecked(visible);
    main_->SaveMainSettings();
    if (visible)
        UpdateFileTabsHeight();
}

void TDocumentManager::Multiline1Click()
{
    const bool multi = !main_->FileTabs->property("MultiLine").toBool();
    main_->FileTabs->setProperty("MultiLine", multi);
    if (TabStrip *t = tabStrip(main_))
        t->setMultiLine(multi);
    main_->Multiline1->setChecked(multi);
    main_->SaveMainSettings();
}

void TDocumentManager::ApplyFileTabsLayout()
{
    if (TabStrip *t = tabStrip(main_))
        t->setMultiLine(main_->FileTabs->property("MultiLine").toBool());
    UpdateFileTabsHeight();
}

void TDocumentManager::UpdateFileTabsHeight()
{
    if (!main_->FileTabs || !main_->TabsPanel || !main_->FileTabs->property("MultiLine").toBool())
        return;
    main_->TabsPanel->setFixedHeight(TabStrip::RowHeight * std::max(1, tabRows()));
}

void TDocumentManager::FileTabsChange(int index)
{
    if (index < 0)
        return;
    auto *e = static_cast<TEditor *>(main_->FileTabs->tabData(index).value<void *>());
    if (!e || std::find(EditorList.begin(), EditorList.end(), e) == EditorList.end())
        return;
    ActivateEditor(e);
}

void TDocumentManager::ApplyEditorOptions()
{
    for (TEditor *e : EditorList)
        e->Source->applyOptions(EditorOptions::current());
    if (!main_->AppDir.isEmpty())
        EditorOptions::current().save(main_->IniPath());
}

void TDocumentManager::EditorsClassModelChanged()
{
    for (TEditor *e : EditorList) {
        e->ClassIndex = EditorClassModel::FindClassByFile(e->Caption());
        QString output;
        e->SourceControlCommand(e->Caption(), "GET_STATUS", QString(), output);
    }
}
