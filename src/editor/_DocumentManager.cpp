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
#include "shell/Shell.h"
#include "shell/_Prefs.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSet>
#include <QScopeGuard>
#include <QStyle>
#include <QTabBar>

using namespace EditorLogic;

namespace {

// While many files reopen, the main window is painted about this often, and what the new
// windows posted is delivered more often still, so that it does not delay a paint.
constexpr qint64 kReopenPaintMs = 70;
constexpr qint64 kReopenDeliverMs = 10;

const char *const kFileFilter =
    "VeltorScript Source (*.vsc);;C++ Source Files (*.cpp);;C++ Header Files (*.h);;"
    "Initialization Files (*.ini);;Localization Files (*.int);;All Files (*.*)";

// The main window's drawing is held back until the open ends, on every path. It is let go
// before a message box, which must not leave the window behind it unpainted.
// The file tabs need several rows: the main window's panel holds the strip that has them.
TabStrip *tabStrip(QTabBar *tabs)
{
    return qobject_cast<TabStrip *>(tabs);
}

QString writeError(const QString &path, const QString &reason)
{
    return "Cannot create file \"" + path + "\". " + reason;
}

} // namespace

TDocumentManager::TDocumentManager(QObject *owner, DocumentFrame frame)
    : QObject(owner), frame_(std::move(frame))
{
}

QString TDocumentManager::pathOf(const QString &name) const
{
    if (name.startsWith('/') || Shell::AppDir().isEmpty())
        return name;
    return Shell::AppDir() + "/" + name;
}

int TDocumentManager::tabRows() const
{
    if (TabStrip *t = tabStrip(frame_.tabs))
        return t->rowCount();
    return frame_.tabs->count() ? 1 : 0;
}

int TDocumentManager::tabOf(TEditor *e) const
{
    for (int i = 0; i < frame_.tabs->count(); ++i)
        if (frame_.tabs->tabData(i).value<void *>() == e)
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
    Shell::LogStatus("Saving " + caption);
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
    // SaveEditor answers true for a read-only editor without writing anything, so going there
    // would let the editor close with its changes lost.
    if (e->Source->isReadOnly())
        return saveEditorAs(e);
    return SaveEditor(e);
}

// Settles one editor: asks if needed, saves if wanted and, with close on, lets it go through
// CloseApproved. With close off only the question and the save take place, for callers that keep
// the editor open or close it themselves. Cancelled and SaveFailed both return before
// CloseApproved.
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
            // Remembered for closeStep, which receives it with the editors that follow; this
            // editor is saved just as for a plain yes.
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
    // A copy, because a message box lets events through, and an activation meanwhile would reorder
    // EditorList under the loop.
    const std::vector<TEditor *> editors = EditorList;
    SaveAllChosen = false;
    bool ok = true;
    // Any result but Closed ends the round, a cancelled question included, where Close All would
    // go on to the next editor.
    for (auto it = editors.rbegin(); it != editors.rend() && ok; ++it)
        ok = askAndClose(*it, false) == CloseResult::Closed;
    SaveAllChosen = false;
    return ok;
}

void TDocumentManager::fillWindowMenu()
{
    QMenu *menu = frame_.windowMenu;
    for (QAction *a : menu->actions())
        if (a->property("editorEntry").toBool()) {
            menu->removeAction(a);
            a->deleteLater();
        }
    const QList<QMdiSubWindow *> windows = frame_.area->subWindowList(QMdiArea::CreationOrder);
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
    if (TabStrip *t = tabStrip(frame_.tabs))
        t->setMultiLine(frame_.tabs->property("MultiLine").toBool());
    connect(frame_.area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
        auto *e = qobject_cast<TEditor *>(w);
        if (!e || activating_)
            return;
        activateInList(EditorList, e);
        guarded([&] { e->FormActivate(); });
    });
    connect(frame_.tabs, &QTabBar::currentChanged, this,
            [this](int index) { guarded([&] { FileTabsChange(index); }); });
    if (frame_.windowMenu)
        connect(frame_.windowMenu, &QMenu::aboutToShow, this, [this] { fillWindowMenu(); });
    // The keys of the editors' title-bar menus' Close (TEditor::CloseAction), for the editor
    // that has the focus, as they were on each editor.
    auto *closeKeys = new QAction(frame_.area);
    closeKeys->setShortcuts(QKeySequence::Close);
    closeKeys->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    frame_.area->addAction(closeKeys);
    connect(closeKeys, &QAction::triggered, this, [] {
        if (QApplication::activePopupWidget())
            return; // an open menu has the keys
        QWidget *w = QApplication::focusWidget();
        while (w && !w->isWindow() && !qobject_cast<QMdiSubWindow *>(w))
            w = w->parentWidget();
        auto *e = qobject_cast<TEditor *>(w);
        QAction *close = e ? e->CloseAction() : nullptr;
        if (close && e->isVisible() && e->isEnabled() && close->isVisible() && close->isEnabled())
            close->trigger();
    });
    frame_.setCloseQuestion([this] { return queryCloseEditors(); });
    if (Hierarchy) {
        auto previous = Hierarchy->onModelChanged;
        Hierarchy->onModelChanged = [this, previous] {
            if (previous)
                previous();
            EditorsClassModelChanged();
        };
    }
    if (!Shell::AppDir().isEmpty())
        EditorOptions::current() = EditorOptions::load(Shell::IniPath());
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
        frame_.area->setActiveSubWindow(editor);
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
    const bool firstEditor = EditorList.empty();
    TEditor *e = newEditor(fileName, false);
    if (!e)
        return nullptr;
    showEditor(e, firstEditor, cascadeSlot());
    e->Source->setFocus();
    e->RefreshInspector();
    e->FormActivate();
    return e;
}

int TDocumentManager::cascadeSlot() const
{
    return int(frame_.area->subWindowList().size() - 1) % 8;
}

// The editor for a file that no editor shows: in the editor area (not shown yet), with its file
// tab, class position, status and folder watch; null when the open failed, which the user has
// been told. While files reopen, the tab panel's height is fitted once after them all.
TEditor *TDocumentManager::newEditor(const QString &fileName, bool reopening)
{
    const QString path = pathOf(fileName);
    const bool onDisk = FileSystem::exists(path);
    // A FIFO or a device would block the read; a folder has no text.
    if (onDisk && !FileSystem::isFile(path)) {
        UserMessages::instance().showError("Cannot open file \"" + path + "\". It is not a regular file.");
        return nullptr;
    }

    // The window does not repaint while the editor is put together; an error box lets it.
    const auto restoreUpdates = [this, was = frame_.window->updatesEnabled()] {
        frame_.window->setUpdatesEnabled(was);
    };
    frame_.window->setUpdatesEnabled(false);
    auto lock = qScopeGuard(restoreUpdates);
    // The window joins the editor area only once its scheme and text are in, so a failed open
    // leaves nothing behind.
    auto editor = std::make_unique<TEditor>(fileName);
    const QString scheme = FileSystem::resolve(Shell::AppDir().isEmpty() ? QString(".") : Shell::AppDir(),
                                               schemeFileName(fileName));
    if (FileSystem::isFile(scheme)) {
        SyntaxScheme s;
        if (!loadSchemeFile(scheme, s)) {
            lock.dismiss();
            frame_.window->setUpdatesEnabled(true);
            UserMessages::instance().showError(schemeReadError(scheme));
            return nullptr;
        }
        editor->Source->setScheme(s);
    }
    if (onDisk) {
        QString error;
        if (!editor->LoadText(path, &error)) {
            lock.dismiss();
            frame_.window->setUpdatesEnabled(true);
            UserMessages::instance().showError(error);
            return nullptr;
        }
    }

    QMdiArea *area = frame_.area;
    QTabBar *tabs = frame_.tabs;
    TEditor *e = editor.release();
    EditorList.insert(EditorList.begin(), e);
    // Held on its own, an editor is passed over when the main window's drawing is let go and
    // held again while more files reopen.
    if (reopening)
        e->setUpdatesEnabled(false);
    // The area restacks a new window against every window it holds, at a cost that grows with
    // the square of their number, unless the new one stays on top: it joins as one and becomes
    // an ordinary window at once.
    const Qt::WindowFlags flags = e->windowFlags();
    area->addSubWindow(e, flags | Qt::WindowStaysOnTopHint);
    e->setWindowFlags(flags);
    const int rowsBefore = reopening ? 0 : tabRows();
    {
        const QSignalBlocker block(tabs);
        const int tab = tabs->addTab(baseName(fileName));
        tabs->setTabData(tab, QVariant::fromValue<void *>(e));
        // Each change of the current tab lays out every tab: the front editor's tab is made
        // current once the reopening is done.
        if (!reopening)
            tabs->setCurrentIndex(tab);
    }
    if (!reopening && tabRows() != rowsBefore)
        UpdateFileTabsHeight();

    e->ClassIndex = EditorClassModel::FindClassByFile(fileName);
    QString output;
    e->SourceControlCommand(fileName, "GET_STATUS", QString(), output);
    e->StartWatch();
    e->NoteFileState();
    return e;
}

// Shows a new editor: maximized when it is the only one and editors were last maximized, else
// at a good part of the area's size, cascading from the top left. activate: it becomes the
// active editor.
void TDocumentManager::showEditor(TEditor *e, bool firstEditor, int slot, bool activate)
{
    QMdiArea *area = frame_.area;
    const QScopedValueRollback<bool> activating(activating_, true);
    TEditor::ProgramStateChange = true;
    if (Shell::MaximizeChildren() && firstEditor) {
        e->showMaximized();
    } else {
        if (area->width() > 200 && area->height() > 150)
            e->resize(area->width() * 3 / 4, area->height() * 3 / 4);
        // New children cascade from the top left, so each one opens in reach. Moved before it is
        // shown, a window does not work out what of it the others cover.
        const int step = e->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
        e->move(slot * step, slot * step);
        e->show();
    }
    if (activate)
        area->setActiveSubWindow(e);
    TEditor::ProgramStateChange = false;
}

void TDocumentManager::FileNew1Execute()
{
    OpenFile(untitledName(int(EditorList.size())));
}

void TDocumentManager::FileOpen1Execute()
{
    const QString name = UserMessages::instance().openFileName("Open", Shell::GamePath(), kFileFilter);
    if (!name.isEmpty())
        OpenFile(name);
}

// A file that is no longer as the editor last read or wrote it (its size or last-write time
// differ) was changed outside: it is overwritten only when the user says so. A file removed
// outside loses nothing by the write, and what is no file is reported by the write.
bool TDocumentManager::overwriteConfirmed(TEditor *e, const QString &caption)
{
    if (!sameDocument(caption, e->Caption()))
        return true;
    const QString path = pathOf(caption);
    if (!FileSystem::isFile(path) ||
        (GetFileSize(path) == e->KnownFileSize && FileWriteTime(path) == e->KnownFileTime))
        return true;
    // The watch would ask to reload while this question is open.
    e->DirMon->stop();
    const bool yes = UserMessages::instance().askYesNo(
                         baseName(caption) + " has been changed outside of Tolm. Overwrite it?") ==
                     UserMessages::Yes;
    e->StartWatch();
    return yes;
}

bool TDocumentManager::SaveEditor(TEditor *editor)
{
    if (!editor || !editor->Source->isModified() || editor->Source->isReadOnly())
        return true;
    if (!overwriteConfirmed(editor, editor->Caption()))
        return false;
    if (!writeEditor(editor, editor->Caption()))
        return false;
    afterWrite(editor);
    return true;
}

// The active editor when it may be saved; a read-only one is refused with its message. ok is
// what the command answers when there is nothing to save.
TEditor *TDocumentManager::editorToSave(bool &ok)
{
    // Null with ok true means that no editor is open; null with ok false means that the active one
    // was refused.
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
    if (!overwriteConfirmed(e, name) || !writeEditor(e, name))
        return false;
    e->SetCaption(name);
    const int tab = tabOf(e);
    if (tab >= 0)
        frame_.tabs->setTabText(tab, baseName(name));
    afterWrite(e);
    QString output;
    e->SourceControlCommand(name, "GET_STATUS", QString(), output);
    return true;
}

bool TDocumentManager::SaveAll1Click()
{
    const std::vector<TEditor *> editors = EditorList;
    // The first failed write stops the command; editors written before it stay saved.
    for (TEditor *e : editors)
        if (!SaveEditor(e))
            return false;
    return true;
}

// True means the editor has to stay open, after a cancel or a failed save. Closing is left to the
// caller, hence false for close.
bool TDocumentManager::AskSaveBeforeClose(TEditor *editor)
{
    // Outside Close All, "All" has no other editor to go on to.
    const auto reset = qScopeGuard([this] { SaveAllChosen = false; });
    return askAndClose(editor, false) != CloseResult::Closed;
}

// Answers in the same sense as AskSaveBeforeClose: true when the editor was not closed.
bool TDocumentManager::CloseEditor(TEditor *editor)
{
    return askAndClose(editor, true) != CloseResult::Closed;
}

void TDocumentManager::CloseAll1Click()
{
    if (EditorList.empty())
        return;
    // Closing takes editors off EditorList, so the loop needs its own copy, and the weak pointers
    // let it skip an editor destroyed in the meantime. It runs from the back, so the active editor
    // comes last.
    std::vector<QPointer<TEditor>> editors(EditorList.begin(), EditorList.end());
    // An "All" given earlier must not answer for this round; the reset at the end does the same
    // for the next one.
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
    QTabBar *tabs = frame_.tabs;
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
    Shell::LogStatus("Backing up file: " + fileName);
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
    const QString path = Shell::TolmDir() + "/FileList.tolm";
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
    const QString path = Shell::TolmDir() + "/FileList.tolm";
    if (FileSystem::exists(path)) {
        std::string bytes;
        if (!FileSystem::readFile(path, bytes))
            throw EFileError(("Cannot open file \"" + path + "\".").toStdString());
        bool missing = false;
        reopenFiles(readFileList(bytes), missing);
        if (missing)
            UserMessages::instance().showMessage("Not all files could be reloaded.");
    }
    FileListReloaded = true;
}

// Opens the files as OpenFile would one after the other, in a time that grows with their
// number only. The main window's drawing is held once for all of them: letting it go visits
// every editor opened so far. The editors are shown, and the front one activated, once all are
// in, as each activation visits every other editor; and the file tabs are laid out once. The
// window is painted now and then meanwhile, so that it does not look frozen.
void TDocumentManager::reopenFiles(const QStringList &names, bool &missing)
{
    const bool painting = frame_.window->updatesEnabled();
    const auto restore = qScopeGuard([this, painting] { frame_.window->setUpdatesEnabled(painting); });
    QTabBar *tabs = frame_.tabs;
    const bool tabsShown = !tabs->isHidden();
    tabs->hide();
    const auto showTabs = qScopeGuard([tabs, tabsShown] { tabs->setVisible(tabsShown); });
    TabStrip *strip = tabStrip(frame_.tabs);
    if (strip)
        strip->setAppending(true);
    const auto endAppending = qScopeGuard([strip] {
        if (strip)
            strip->setAppending(false);
    });
    // The area fits its scroll bars to all its windows each time one moves or is resized.
    QMdiArea *area = frame_.area;
    const Qt::ScrollBarPolicy hbar = area->horizontalScrollBarPolicy();
    const Qt::ScrollBarPolicy vbar = area->verticalScrollBarPolicy();
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const auto restoreBars = qScopeGuard([area, hbar, vbar] {
        area->setHorizontalScrollBarPolicy(hbar);
        area->setVerticalScrollBarPolicy(vbar);
    });
    QElapsedTimer sincePaint, sinceDelivery;
    sincePaint.start();
    sinceDelivery.start();
    const auto paintNowAndThen = [&](bool now = false) {
        if (!painting)
            return;
        // What the new editors posted is delivered: each post searches the whole queue.
        if (now || sinceDelivery.elapsed() >= kReopenDeliverMs) {
            QCoreApplication::sendPostedEvents();
            sinceDelivery.start();
        }
        if (now || sincePaint.elapsed() >= kReopenPaintMs) {
            const bool held = !frame_.window->updatesEnabled();
            frame_.window->setUpdatesEnabled(true);
            frame_.window->repaint();
            if (held)
                frame_.window->setUpdatesEnabled(false);
            sincePaint.start();
        }
    };
    struct Opened {
        QPointer<TEditor> editor;
        bool first;
        int slot;
    };
    std::vector<Opened> opened;
    // The area's window list is copied to be counted.
    int windows = int(frame_.area->subWindowList().size());
    QSet<QString> open; // the captions shown, case folded
    for (TEditor *e : EditorList)
        open.insert(e->Caption().toCaseFolded());
    for (const QString &name : names) {
        // An error box on the way lets the window paint; it is held again here.
        frame_.window->setUpdatesEnabled(false);
        if (!FileSystem::isFile(pathOf(name))) {
            missing = true;
        } else if (open.contains(name.toCaseFolded())) {
            for (TEditor *e : EditorList)
                if (sameDocument(e->Caption(), name)) {
                    activateInList(EditorList, e);
                    break;
                }
        } else {
            const bool first = EditorList.empty();
            if (TEditor *e = newEditor(name, true)) {
                open.insert(name.toCaseFolded());
                opened.push_back({e, first, windows++ % 8});
            }
        }
        paintNowAndThen();
    }
    if (opened.empty())
        return;
    for (const Opened &o : opened) {
        if (!o.editor)
            continue;
        // Shown disabled, an editor does not take the activation from the others.
        o.editor->setEnabled(false);
        showEditor(o.editor, o.first, o.slot, false);
        o.editor->setEnabled(true);
        paintNowAndThen();
    }
    paintNowAndThen(true);
    if (strip)
        strip->setAppending(false);
    tabs->setVisible(tabsShown);
    area->setHorizontalScrollBarPolicy(hbar);
    area->setVerticalScrollBarPolicy(vbar);
    UpdateFileTabsHeight();
    // The activation redraws the title bar of every window: done while they are held.
    if (TEditor *front = ActiveEditor()) {
        front->RefreshInspector();
        ActivateEditor(front);
    }
    frame_.window->setUpdatesEnabled(painting);
    // An editor let go is drawn after a look at every window above it: a few at a time, with
    // paints between.
    for (const Opened &o : opened) {
        if (o.editor)
            o.editor->setUpdatesEnabled(true); // from now on as the main window's
        paintNowAndThen();
    }
    if (painting) {
        QCoreApplication::sendPostedEvents();
        frame_.window->repaint();
    }
}

void TDocumentManager::Visible1Click()
{
    QWidget *panel = frame_.tabsPanel;
    const bool visible = !panel->property("VisibleSetting").toBool();
    panel->setVisible(visible);
    panel->setProperty("VisibleSetting", visible);
    frame_.visibleTabs->setChecked(visible);
    frame_.saveSettings();
    if (visible)
        UpdateFileTabsHeight();
}

void TDocumentManager::Multiline1Click()
{
    const bool multi = !frame_.tabs->property("MultiLine").toBool();
    frame_.tabs->setProperty("MultiLine", multi);
    if (TabStrip *t = tabStrip(frame_.tabs))
        t->setMultiLine(multi);
    frame_.multilineTabs->setChecked(multi);
    frame_.saveSettings();
}

void TDocumentManager::ApplyFileTabsLayout()
{
    if (TabStrip *t = tabStrip(frame_.tabs))
        t->setMultiLine(frame_.tabs->property("MultiLine").toBool());
    UpdateFileTabsHeight();
}

void TDocumentManager::UpdateFileTabsHeight()
{
    if (!frame_.tabs || !frame_.tabsPanel || !frame_.tabs->property("MultiLine").toBool())
        return;
    frame_.tabsPanel->setFixedHeight(TabStrip::RowHeight * std::max(1, tabRows()));
}

void TDocumentManager::FileTabsChange(int index)
{
    if (index < 0)
        return;
    auto *e = static_cast<TEditor *>(frame_.tabs->tabData(index).value<void *>());
    if (!e || std::find(EditorList.begin(), EditorList.end(), e) == EditorList.end())
        return;
    ActivateEditor(e);
}

void TDocumentManager::ApplyEditorOptions()
{
    for (TEditor *e : EditorList)
        e->Source->applyOptions(EditorOptions::current());
    if (!Shell::AppDir().isEmpty())
        EditorOptions::current().save(Shell::IniPath());
}

void TDocumentManager::EditorsClassModelChanged()
{
    for (TEditor *e : EditorList) {
        // A change of the model can move class positions, so the old index may name another class.
        // The status is asked again afterwards because it depends on the class's package.
        e->ClassIndex = EditorClassModel::FindClassByFile(e->Caption());
        QString output;
        e->SourceControlCommand(e->Caption(), "GET_STATUS", QString(), output);
    }
}
