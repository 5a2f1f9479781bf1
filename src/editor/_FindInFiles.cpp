#include "editor/_FindInFiles.h"

#include "classtree/_Hierarchy.h"
#include "editor/FindInFilesScan.h"
#include "editor/_Editor.h"
#include "editor/_SearchLog.h"
#include "platform/AnsiText.h"
#include "platform/AsciiCase.h"
#include "platform/DirectoryEdit.h"
#include "platform/FileSystem.h"
#include "platform/TextSearch.h"
#include "platform/UserMessages.h"
#include "shell/Shell.h"
#include "shell/_Prefs.h"
#include "ui__FindInFiles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTreeWidget>

#include <algorithm>

// Set by the constructor; while it is null, RunFindInFiles does nothing.
TFindInFiles *FindInFiles = nullptr;

namespace {

QString pathOfClass(const std::string &fileName)
{
    return AnsiText::pathFromBytes(fileName);
}

void showScopeError(const QString &msg)
{
    if (Prefs)
        Prefs->ShowError(msg);
    else
        UserMessages::instance().showError(msg);
}

} // namespace

TFindInFiles::TFindInFiles() : ui(std::make_unique<Ui::TFindInFiles>())
{
    FindInFiles = this;
    ui->setupUi(this);
    Label1 = ui->Label1;
    FindText = ui->FindText;
    SearchClass = ui->SearchClass;
    Location = ui->Location;
    LocationItems = ui->LocationItems;
    SearchGame = ui->SearchGame;
    LMDSimplePanel1 = ui->LMDSimplePanel1;
    Label2 = ui->Label2;
    GameInclude = ui->GameInclude;
    SearchAnywhere = ui->SearchAnywhere;
    LMDSimplePanel2 = ui->LMDSimplePanel2;
    Label4 = ui->Label4;
    SearchPath = ui->SearchPath;
    Label3 = ui->Label3;
    SearchInclude = ui->SearchInclude;
    Recurse = ui->Recurse;
    Button1 = ui->Button1;
    Button2 = ui->Button2;
    Status = ui->Status;
    // The location's ids are its item indexes.
    LocationItems->setId(ui->AllObjects, 0);
    LocationItems->setId(ui->AllActors, 1);
    LocationItems->setId(ui->CurrentBranch, 2);

    connect(Button1, &QPushButton::clicked, this, [this] { guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { guarded([this] { Button2Click(); }); });
    // On every change of state, not only on a click: an accessibility action toggles a box
    // without clicking it, and exactly one scope must stay chosen whichever way it came.
    connect(SearchClass, &QCheckBox::toggled, this, [this] { SearchClassClick(); });
    connect(SearchGame, &QCheckBox::toggled, this, [this] { SearchGameClick(); });
    connect(SearchAnywhere, &QCheckBox::toggled, this, [this] { SearchAnywhereClick(); });

    SetSearchMode(1);
}

TFindInFiles::~TFindInFiles() = default;

// Gives -1 when no button is checked, and SearchHierarchy then searches nothing.
int TFindInFiles::LocationIndex() const
{
    return LocationItems->checkedId();
}

void TFindInFiles::SetLocationIndex(int index)
{
    if (QAbstractButton *b = LocationItems->button(index))
        b->setChecked(true);
}

// A click on the box that is already checked would clear it; setting the mode again checks it, so
// the three boxes act like radio buttons.
void TFindInFiles::SearchClassClick()
{
    SetSearchMode(1);
}

void TFindInFiles::SearchGameClick()
{
    SetSearchMode(2);
}

void TFindInFiles::SearchAnywhereClick()
{
    SetSearchMode(3);
}

void TFindInFiles::SetSearchMode(int mode)
{
    // Syncing turns away a call that comes in while the boxes are being set, and a mode outside 1
    // to 3 changes nothing.
    if (Syncing || mode < 1 || mode > 3)
        return;
    Syncing = true;
    SearchClass->setChecked(mode == 1);
    SearchGame->setChecked(mode == 2);
    SearchAnywhere->setChecked(mode == 3);
    Location->setEnabled(mode == 1);
    for (QWidget *w : {static_cast<QWidget *>(GameInclude), static_cast<QWidget *>(Label2)})
        w->setEnabled(mode == 2);
    for (QWidget *w : {static_cast<QWidget *>(SearchPath), static_cast<QWidget *>(SearchInclude),
                       static_cast<QWidget *>(Recurse), static_cast<QWidget *>(Label3),
                       static_cast<QWidget *>(Label4)})
        w->setEnabled(mode == 3);
    Syncing = false;
}

void TFindInFiles::setStatus(const QString &text)
{
    // During a search the text is only stored, and showProgress draws it later. With no search
    // running it is shown at once.
    pendingStatus_ = text;
    if (!Searcher)
        Status->showMessage(text);
}

// With no lines pending, the last line of the log is compared instead, because the previous entry
// may already have been shown. The caller must have checked that SearchLog exists.
void TFindInFiles::appendResult(const QString &entry)
{
    // Equal lines one after the other merge into one entry.
    const bool same = pendingLines_.isEmpty()
                          ? SearchLog->LineCount() > 0 && SearchLog->LastLine() == entry
                          : pendingLines_.back() == entry;
    if (!same)
        pendingLines_ << entry;
}

void TFindInFiles::showProgress()
{
    if (SearchLog) {
        SearchLog->AppendLines(pendingLines_);
        pendingLines_.clear();
    }
    if (Status->currentMessage() != pendingStatus_)
        Status->showMessage(pendingStatus_);
    // The main window behind the dialog is kept painted as well.
    if (QWidget *main = Shell::Window())
        main->update();
    showClock_.start();
}

void TFindInFiles::pumpEvents()
{
    // An invalid clock lets the first call of a search through. After that a call 12 ms after the
    // last event run returns at once, while one at 25 ms runs events but leaves the display alone
    // until 30 ms have passed since it was last shown.
    if (eventsClock_.isValid() && eventsClock_.elapsed() < 20)
        return;
    if (!showClock_.isValid() || showClock_.elapsed() >= 30)
        showProgress();
    // Button handlers run inside this call, so Cancelled may have changed when it returns.
    QCoreApplication::processEvents();
    // Restarted after the events, so the time they took does not count towards the 20 ms.
    eventsClock_.start();
}

// Empties the log along with the counters, so each search shows only its own results.
void TFindInFiles::ResetCounts()
{
    if (SearchLog)
        SearchLog->Clear();
    pendingLines_.clear();
    MatchCount = 0;
    FileCount = 0;
}

void TFindInFiles::WriteSummary()
{
    // The waiting hits go out first, or they would land below the summary.
    showProgress();
    if (!SearchLog)
        return;
    for (const QString &line : FindInFilesScan::SummaryLines(MatchCount, FileCount))
        SearchLog->AppendLine(line);
}

void TFindInFiles::Button1Click()
{
    // A second GO (or Enter) while a search runs leaves that search alone.
    if (Searcher)
        return;
    const QString text = FindText->currentText();
    if (text.isEmpty())
        return;

    Cancelled = false;
    // The first file lets pending messages run and shows its name at once.
    eventsClock_.invalidate();
    showClock_.invalidate();
    pendingLines_.clear();
    Searcher = std::make_unique<TextSearch>();
    // The files' bytes are shown as Windows-1252, so that is the pattern's byte form too; a
    // character the code page has no byte for occurs in no file.
    unmatchable_ = AnsiText::firstUnstorable(text) >= 0;
    Searcher->setPattern(AnsiText::toBytes(text));
    // The searcher goes on every path out of here, also when an error ends the search.
    const auto release = qScopeGuard([this] {
        Searcher.reset();
        showProgress();
    });

    if (SearchLog)
        SearchLog->Clear();

    if (SearchClass->isChecked()) {
        ResetCounts();
        SearchHierarchy();
        WriteSummary();
    }
    if (SearchGame->isChecked()) {
        ResetCounts();
        SearchDirectory(Shell::GamePath(), GameInclude->text(), true);
        WriteSummary();
    }
    if (SearchAnywhere->isChecked()) {
        const QString folder = SearchPath->text();
        // FileSystem also finds a folder whose stored name is Windows-1252.
        if (folder.isEmpty() || !FileSystem::isDir(folder)) {
            showScopeError("Selected Directory does not exists!");
            return;
        }
        ResetCounts();
        SearchDirectory(folder, SearchInclude->text(), Recurse->isChecked());
        WriteSummary();
    }
    Searcher.reset();
    accept();
}

void TFindInFiles::Button2Click()
{
    // The base class is named in the other branch because this class's reject() calls this method,
    // and the two would call each other without end.
    if (Searcher)
        Cancelled = true;
    else
        QDialog::reject();
}

void TFindInFiles::reject()
{
    // Esc comes here: during a search it only asks for the cancel.
    Button2Click();
}

void TFindInFiles::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FindText->setFocus();
}

void TFindInFiles::closeEvent(QCloseEvent *e)
{
    // Closing the window during a search is ignored and, unlike Esc, does not ask for a cancel.
    if (Searcher) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TFindInFiles::SearchHierarchy()
{
    if (!Hierarchy)
        return;
    const ::ClassTree &tree = Hierarchy->ClassTree;
    switch (LocationIndex()) {
    case 0:
        if (tree.Empty()) {
            showScopeError("You need to rebuild your class tree before you can search it");
            return;
        }
        UserMessages::instance().showMessage(AnsiText::fromBytes(tree.TopLevel().front()->Text()));
        SearchNode(tree.TopLevel().front(), false);
        break;
    case 1: {
        if (tree.Empty()) {
            showScopeError("You need to rebuild your class tree before you can search it");
            return;
        }
        const auto &order = tree.PreOrder();
        const auto actor = std::find_if(order.begin(), order.end(), [](const ClassNode *n) {
            return upperAscii(n->ClassName()) == "ACTOR";
        });
        if (actor == order.end()) {
            showScopeError("Could not find the Actor branch");
            return;
        }
        SearchNode(*actor, true);
        break;
    }
    case 2: {
        QTreeWidgetItem *item =
            Hierarchy->ClassView ? Hierarchy->ClassView->currentItem() : nullptr;
        if (item && !item->isSelected())
            item = nullptr;
        if (!item) {
            showScopeError("You must select an branch in hierarchy!");
            return;
        }
        SearchNode(item, true);
        break;
    }
    default:
        break;
    }
}

void TFindInFiles::SearchNode(const ClassNode *node, bool onlyBranch)
{
    if (!Hierarchy)
        return;
    Hierarchy->ClassTree.WalkBranch(node, onlyBranch, [this](const ClassNode *n) {
        return searchClassFile(n->FileName());
    });
}

void TFindInFiles::SearchNode(QTreeWidgetItem *item, bool onlyBranch)
{
    // A null parent stands for the level above the top items, so its children are the view's
    // top-level items.
    QTreeWidget *view = item ? item->treeWidget() : nullptr;
    ::ClassTree::WalkBranch(
        item, onlyBranch, [](QTreeWidgetItem *n) { return n->parent(); },
        [view](QTreeWidgetItem *p) {
            return p ? p->childCount() : (view ? view->topLevelItemCount() : 0);
        },
        [view](QTreeWidgetItem *p, int i) { return p ? p->child(i) : view->topLevelItem(i); },
        [this](QTreeWidgetItem *n) { return searchClassFile(THierarchy::NodeFileName(n)); });
}

// The result tells the walk whether to go on. A file that cannot be read still gives true, so it
// does not end the search.
bool TFindInFiles::searchClassFile(const std::string &fileName)
{
    // A cancel is taken before each class.
    if (Cancelled)
        return false;
    SearchFile(pathOfClass(fileName));
    return true;
}

void TFindInFiles::SearchDirectory(const QString &folder, const QString &masks, bool recurse)
{
    FindInFilesScan::WalkHooks hooks;
    hooks.cancelled = [this] { return Cancelled; };
    hooks.checking = [this](const QString &name) {
        setStatus("Checking " + name);
        // A folder of files the masks pass over still takes Cancel.
        pumpEvents();
    };
    hooks.searchFile = [this](const QString &path) { SearchFile(path); };
    FindInFilesScan::WalkFolder(folder, AnsiText::nameToBytes(masks), recurse, hooks);
}

void TFindInFiles::SearchFile(const QString &path)
{
    ++FileCount;
    setStatus("Searching " + path);
    pumpEvents();
    if (!Searcher)
        return;

    try {
        // An open editor's text, unsaved changes included, stands for its file.
        std::string text;
        bool haveText = false;
        const std::string want = AnsiText::nameToBytes(path);
        for (TEditor *e : Shell::EditorList())
            if (sameTextAscii(AnsiText::nameToBytes(e->Caption()), want)) {
                text = e->Text();
                haveText = true;
                break;
            }
        if (!haveText && !FileSystem::readFile(path, text)) {
            showProgress();
            UserMessages::instance().showMessage("Exception while scanning " + path);
            return;
        }
        if (unmatchable_)
            return;
        FindInFilesScan::ScanText(*Searcher, text, [&](int line, const std::string &lineText) {
            ++MatchCount;
            if (SearchLog)
                appendResult(FindInFilesScan::FormatEntry(path, line, lineText));
            pumpEvents();
        });
    } catch (const std::exception &) {
        // Too big to hold, for one: this file is given up, the search goes on.
        showProgress();
        UserMessages::instance().showMessage("Exception while scanning " + path);
    }
}

void RunFindInFiles()
{
    if (FindInFiles)
        FindInFiles->exec();
}
