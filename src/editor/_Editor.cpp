#include "editor/_Editor.h"

#include "editor/_ObjectBrowser.h"

#include "classtree/_Hierarchy.h"
#include "editor/_DocumentManager.h"
#include "editor/_EditorOptions.h"
#include "platform/AnsiText.h"
#include "platform/EditorOptions.h"
#include "platform/FileSystem.h"
#include "platform/FolderWatch.h"
#include "platform/SchemeLexer.h"
#include "platform/TextComponent.h"
#include "platform/UserMessages.h"
#include "shell/Shell.h"
#include "shell/_Prefs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

#include <sys/stat.h>

using namespace EditorLogic;

bool TEditor::ProgramStateChange = false;

// ---- the class model -----------------------------------------------------------------------

namespace EditorClassModel {

int FindClassByFile(const QString &path)
{
    if (!Hierarchy)
        return -1;
    return Hierarchy->FindClassByFile(AnsiText::pathToBytes(path));
}

// The position is passed on unchecked, so an editor without a class hands over its -1 here. "Rogue
// File" is this function's own answer only while there is no Hierarchy.
QString DescribeClass(int position)
{
    if (!Hierarchy)
        return "Rogue File";
    return Hierarchy->DescribeClass(position);
}

bool InDefaultPackage(int position)
{
    if (!Hierarchy || !Shell::Window() || position < 0)
        return false;
    const ClassNode *node = Hierarchy->ClassTree.Item(position);
    return node && Shell::IsDefaultPackage(node->PackageName());
}

void ReparseClass(int position)
{
    if (Hierarchy && position >= 0)
        guarded([&] { Hierarchy->ReparseClass(position); });
}

} // namespace EditorClassModel

// Seconds and nanoseconds are joined into one number so that two times can be compared for plain
// equality: 2 s and 5 ns give 2000000005. Any failure of stat gives -1, not just a missing file,
// and for a symbolic link the time is that of its target.
qint64 FileWriteTime(const QString &path)
{
    struct stat st;
    if (::stat(AnsiText::pathToBytes(path).c_str(), &st) != 0)
        return -1;
    return qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// ---- the window ----------------------------------------------------------------------------

TEditor::TEditor(const QString &caption)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    // Every window's actions with keys join the application's shortcut list, which each action
    // of each new window walks whenever it is shown or hidden: with its keys on Close, opening
    // many files grew with their square. The menu shows them, and gives them to screen readers,
    // while it is open.
    if (QMenu *menu = systemMenu())
        for (QAction *a : menu->actions())
            if (!a->shortcuts().isEmpty()) {
                closeAction_ = a;
                connect(menu, &QMenu::aboutToShow, a, [a, keys = a->shortcuts()] { a->setShortcuts(keys); });
                connect(menu, &QMenu::aboutToHide, a, [a] { a->setShortcuts({}); });
                a->setShortcuts({});
                break;
            }

    auto *body = new QWidget(this);
    auto *lay = new QVBoxLayout(body);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    Source = new TextComponent(body);
    Source->setObjectName("Source");
    Source->applyOptions(EditorOptions::current());
    // Read-only until the first "GET_STATUS" decides.
    Source->setReadOnly(true);
    lay->addWidget(Source, 1);

    EditStatus = new QStatusBar(body);
    EditStatus->setObjectName("EditStatus");
    EditStatus->setSizeGripEnabled(false);
    const int widths[5] = {0, 120, 75, 75, 0};
    for (int i = 0; i < 5; ++i) {
        StatusPanel[i] = new TStatusPanel(EditStatus);
        if (i < 4)
            StatusPanel[i]->setAlignment(Qt::AlignCenter);
        if (widths[i])
            StatusPanel[i]->setPanelWidth(widths[i]);
        EditStatus->addWidget(StatusPanel[i], i == 4 ? 1 : 0);
    }
    lay->addWidget(EditStatus);
    setWidget(body);

    DirMon = new FolderWatch(this);
    connect(DirMon, &FolderWatch::directoryChanged, this,
            [this] { guarded([&] { DirMonDirectoryChanged(); }); });
    connect(Source, &TextComponent::stateChanged, this, [this] { SourceStateChange(); });

    // The context menu runs the main window's Edit commands, as do the keys. It is built on
    // first use: every action with a shortcut joins the application's shortcut list, which each
    // new window's set-up walks, so eager menus made opening many files grow with their square.
    Source->onContextMenu = [this](const QPoint &p) { ContextMenu()->popup(p); };
    Source->onEditKey = [this](TextComponent::EditKey k) {
        if (!Shell::Window())
            return;
        guarded([&] {
            using C = Shell::EditCommand;
            switch (k) {
            case TextComponent::KeyCut: Shell::RunEditCommand(C::Cut); break;
            case TextComponent::KeyCopy: Shell::RunEditCommand(C::Copy); break;
            case TextComponent::KeyPaste: Shell::RunEditCommand(C::Paste); break;
            case TextComponent::KeyUndo: Shell::RunEditCommand(C::Undo); break;
            case TextComponent::KeyRedo: Shell::RunEditCommand(C::Redo); break;
            }
        });
    };
    SourceStateChange();
}

QMenu *TEditor::ContextMenu()
{
    if (PopupMenu1)
        return PopupMenu1;
    PopupMenu1 = new QMenu(this);
    C1 = PopupMenu1->addAction("Cu&t");
    C1->setShortcut(QKeySequence("Ctrl+X"));
    Copy1 = PopupMenu1->addAction("&Copy");
    Copy1->setShortcut(QKeySequence("Ctrl+C"));
    Paste1 = PopupMenu1->addAction("&Paste");
    Paste1->setShortcut(QKeySequence("Ctrl+V"));
    for (QAction *a : {C1, Copy1, Paste1})
        a->setShortcutContext(Qt::WidgetShortcut); // shown; the keys come through onEditKey
    auto command = [this](Shell::EditCommand c) {
        return [this, c] {
            if (!Shell::Window())
                return;
            Shell::MdiArea()->setActiveSubWindow(this);
            guarded([&] { Shell::RunEditCommand(c); });
        };
    };
    connect(C1, &QAction::triggered, this, command(Shell::EditCommand::Cut));
    connect(Copy1, &QAction::triggered, this, command(Shell::EditCommand::Copy));
    connect(Paste1, &QAction::triggered, this, command(Shell::EditCommand::Paste));
    return PopupMenu1;
}

TEditor::~TEditor()
{
    // At program end the main window frees its children after its own fields are gone.
    if (!closed_ && Shell::Window() && !Shell::Closing())
        FormClose();
}

SchemeLexer *TEditor::SyntaxParser() const
{
    return Source->schemeLexer();
}

void TEditor::SetCaption(const QString &caption)
{
    setWindowTitle(caption);
}

QString TEditor::FilePath() const
{
    const QString c = Caption();
    const QString appDir = Shell::AppDir();
    if (c.startsWith('/') || appDir.isEmpty())
        return c;
    return appDir + "/" + c;
}

std::string TEditor::Text() const
{
    return joinedByCrLfFromUtf8(Source->utf8());
}

std::string TEditor::FileBytes() const
{
    return toFileBytes(Source->bytes(), Layout);
}

bool TEditor::LoadText(const QString &path, QString *error)
{
    std::string bytes;
    if (!FileSystem::readFile(path, bytes)) {
        if (error) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            *error = "Cannot open file \"" + path + "\". " + f.errorString();
        }
        return false;
    }
    TextLayout layout;
    bytes.resize(componentTextLength(bytes, layout));
    Source->takeBytes(std::move(bytes));
    // A new line gets the break most of the file's lines have.
    Source->setEolMode(layout.lineBreak == TextLayout::CrLf ? QsciScintilla::EolWindows
                       : layout.lineBreak == TextLayout::Lf ? QsciScintilla::EolUnix
                                                            : QsciScintilla::EolMac);
    Layout = layout;
    return true;
}

void TEditor::NoteFileState()
{
    const QString path = FilePath();
    KnownFileSize = Shell::FileSize(path);
    KnownFileTime = FileWriteTime(path);
}

// The folder is worked out from the caption at the time of the call, so a caption that moves the
// file to another folder needs a new call.
void TEditor::StartWatch()
{
    DirMon->setFolder(folderOf(FilePath()));
    DirMon->start();
}

void TEditor::SourceControlCommand(const QString &FileName, const QString &Command,
                                   const QString &Param, QString &Output)
{
    Q_UNUSED(Param);
    Output.clear();
    if (Command != "GET_STATUS")
        return;
    QString path = FileName;
    if (!path.startsWith('/') && !Shell::AppDir().isEmpty())
        path = Shell::AppDir() + "/" + path;
    const bool known = ClassIndex >= 0;
    const SourceStatus s = decideStatus(known, known && EditorClassModel::InDefaultPackage(ClassIndex),
                                        FileSystem::isReadOnly(path));
    IsProtected = s.isProtected;
    Source->setReadOnly(s.readOnly);
    setPanel(1, s.panel);
    SourceStateChange();
}

void TEditor::setPanel(int panel, const QString &text)
{
    if (StatusPanel[panel]->text() != text)
        StatusPanel[panel]->setText(text);
}

QString TEditor::PanelText(int panel) const
{
    return StatusPanel[panel]->text();
}

void TEditor::SourceStateChange()
{
    int line = 0, col = 0;
    Source->getCursorPosition(&line, &col);
    setPanel(4, caretPanelText(line, col));
    setPanel(3, modePanelText(TextComponent::typingOverwrite()));
    setPanel(2, statePanelText(Source->isReadOnly(), Source->isModified()));
    setPanel(0, classPanelText(EditorClassModel::DescribeClass(ClassIndex)));
    StatusPanel[0]->setPanelWidth(std::max(0, EditStatus->width() - 345));
}

// The signal carries no file name, so a change to a neighbouring file arrives here too; the
// comparison in checkOutsideChange sorts that out.
void TEditor::DirMonDirectoryChanged()
{
    if (reloadAsking_) {
        // Checked again once the open question is answered.
        reloadPending_ = true;
        return;
    }
    checkOutsideChange(false);
}

void TEditor::checkOutsideChange(bool recheck)
{
    const QString path = FilePath();
    const qint64 size = Shell::FileSize(path);
    const qint64 time = FileWriteTime(path);
    bool changed = size != KnownFileSize || time != KnownFileTime;
    // After an answer, the same change is not asked about twice.
    if (recheck && size == askedSize_ && time == askedTime_)
        changed = false;
    if (changed) {
        askedSize_ = size;
        askedTime_ = time;
        reloadAsking_ = true;
        const UserMessages::Answer a = UserMessages::instance().askYesNo(reloadQuestion(Caption()));
        reloadAsking_ = false;
        if (a == UserMessages::Yes) {
            DirMon->stop();
            QString error;
            const bool ok = LoadText(path, &error);
            StartWatch();
            if (!ok) {
                // The text stays as it was; the next change asks again.
                reloadPending_ = false;
                UserMessages::instance().showError(error);
                return;
            }
            RefreshInspector();
            KnownFileSize = size;
            KnownFileTime = time;
        }
        if (reloadPending_) {
            reloadPending_ = false;
            checkOutsideChange(true);
            return;
        }
    }
    QString out;
    SourceControlCommand(Caption(), "GET_STATUS", QString(), out);
}

void TEditor::GotoLine(int Line)
{
    const int last = std::max(0, Source->lines() - 1);
    const int line = std::clamp(Line - 1, 0, last);
    Source->setCursorPosition(line, 0);
    const int onScreen = int(Source->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    Source->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                          std::max(0, line - onScreen / 2));
    Source->setMarkedLine(line);
    Source->setFocus();
}

void TEditor::ShowEditorOptions()
{
    TEditorOptionsDialog dlg(EditorOptions::current(), this);
    if (dlg.exec() == QDialog::Accepted && Shell::Window()) {
        EditorOptions::current() = dlg.Options();
        Shell::Documents()->ApplyEditorOptions();
    }
    Source->setFocus();
}

void TEditor::RefreshInspector()
{
    RefreshInspectorFor(this);
}

void TEditor::FormActivate()
{
    if (!Shell::Window())
        return;
    if (QTabBar *tabs = Shell::FileTabs()) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabData(i).value<void *>() == this) {
                const QSignalBlocker block(tabs);
                tabs->setCurrentIndex(i);
            }
    }
    if (Prefs && Prefs->AutoRefreshInspector && Prefs->AutoRefreshInspector->isChecked())
        RefreshInspector();
}

void TEditor::FormResize()
{
    StatusPanel[0]->setPanelWidth(std::max(0, width() - 200));
}

// The flag has to be set before close(), which delivers closeEvent within the call.
void TEditor::CloseApproved()
{
    closeApproved_ = true;
    close();
}

void TEditor::closeEvent(QCloseEvent *e)
{
    if (!closeApproved_ && Shell::Window() && !Shell::Closing()) {
        bool keep = false;
        guarded([&] { keep = Shell::Documents()->AskSaveBeforeClose(this); });
        if (keep) {
            e->ignore();
            return;
        }
    }
    FormClose();
    QMdiSubWindow::closeEvent(e);
}

void TEditor::FormClose()
{
    if (closed_)
        return;
    closed_ = true;
    DirMon->stop();
    if (TDocumentManager *documents = Shell::Documents())
        documents->RemoveEditor(this);
}

void TEditor::changeEvent(QEvent *e)
{
    QMdiArea *area = Shell::MdiArea();
    if (e->type() == QEvent::WindowStateChange && !ProgramStateChange && Shell::Window() &&
        (!area || area->currentSubWindow() == this || area->subWindowList().size() == 1)) {
        const Qt::WindowStates old = static_cast<QWindowStateChangeEvent *>(e)->oldState();
        const Qt::WindowStates now = windowState();
        // The codes of the system commands that bring these states about; a double-click on the
        // caption sends its own maximize and restore codes.
        if ((now & Qt::WindowMaximized) && !(old & Qt::WindowMaximized))
            HandleSysCommand(captionDoubleClick_ ? 61490 : 61488);
        else if ((now & Qt::WindowMinimized) && !(old & Qt::WindowMinimized))
            HandleSysCommand(61472);
        else if (!(now & (Qt::WindowMaximized | Qt::WindowMinimized)) &&
                 (old & (Qt::WindowMaximized | Qt::WindowMinimized)))
            HandleSysCommand(captionDoubleClick_ ? 61730 : 61728);
    }
    QMdiSubWindow::changeEvent(e);
}

// The base class changes the window state inside this call, so changeEvent sees the flag only for
// changes caused by the double-click.
void TEditor::mouseDoubleClickEvent(QMouseEvent *e)
{
    captionDoubleClick_ = true;
    QMdiSubWindow::mouseDoubleClickEvent(e);
    captionDoubleClick_ = false;
}

void TEditor::HandleSysCommand(int code)
{
    Shell::LogStatus("WParam=" + QString::number(code));
    if (code == 61488 || code == 61490)
        Shell::SetMaximizeChildren(true);
    else if (code == 61728)
        Shell::SetMaximizeChildren(false);
}

void TEditor::resizeEvent(QResizeEvent *e)
{
    QMdiSubWindow::resizeEvent(e);
    FormResize();
}
