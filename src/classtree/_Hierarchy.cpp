#include "classtree/_Hierarchy.h"

#include "classtree/ClassScan.h"
#include "classtree/ClassStream.h"
#include "classtree/_ClassByPackage.h"
#include "classtree/_SystemPackages.h"
#include "classtree/_TextItem.h"
#include "platform/AnsiText.h"
#include "platform/AsciiCase.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/TreeExpand.h"
#include "platform/TreeLines.h"
#include "platform/UserMessages.h"
#include "shell/Shell.h"
#include "shell/_Loading.h"
#include "shell/_OutputLog.h"
#include "shell/_Prefs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

THierarchy *Hierarchy = nullptr;

namespace {

// Item data slots for the class strings, numbered from Qt::UserRole so that they don't collide
// with the roles Qt uses for text and display.
enum Role { RoleClassName = Qt::UserRole, RoleFileName, RolePackageName };

// The class strings of a view's rows, copied from the model into large blocks that the rows
// share: a row allocates nothing for them, and they lie together in memory.
class RowStrings {
public:
    std::string_view add(const std::string &s)
    {
        if (s.empty())
            return {};
        if (s.size() > room_) {
            const size_t size = std::max(kBlock, s.size());
            blocks_.push_back(std::make_unique<char[]>(size));
            free_ = blocks_.back().get();
            room_ = size;
        }
        const std::string_view out(free_, s.size());
        std::memcpy(free_, s.data(), s.size());
        free_ += s.size();
        room_ -= s.size();
        return out;
    }

private:
    static constexpr size_t kBlock = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char *free_ = nullptr;
    size_t room_ = 0;
};

// A class's row keeps the model's strings as they are, beside its text.
class ClassItem : public TextItem {
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1;
    ClassItem(const ClassNode *n, const std::shared_ptr<RowStrings> &strings)
        : TextItem(AnsiText::fromBytes(n->Text()), Type), strings_(strings),
          className(strings->add(n->ClassName())), fileName(strings->add(n->FileName())),
          packageName(strings->add(n->PackageName()))
    {
    }
    std::optional<std::string_view> field(int role) const
    {
        switch (role) {
        case RoleClassName: return className;
        case RoleFileName: return fileName;
        case RolePackageName: return packageName;
        default: return std::nullopt;
        }
    }
    QVariant data(int column, int role) const override
    {
        if (const auto s = column == 0 ? field(role) : std::nullopt)
            return QByteArray(s->data(), qsizetype(s->size()));
        return TextItem::data(column, role);
    }

private:
    std::shared_ptr<const RowStrings> strings_; // holds the bytes the fields view
    std::string_view className, fileName, packageName;
};

std::string roleBytes(const QTreeWidgetItem *item, int role)
{
    if (item && item->type() == ClassItem::Type)
        if (const auto s = static_cast<const ClassItem *>(item)->field(role))
            return std::string(*s);
    return item ? item->data(0, role).toByteArray().toStdString() : std::string();
}

void log(const QString &msg)
{
    Shell::LogStatus(msg);
}

// The scan's lines as LogStatus would show them one by one: no window message runs during the
// scan, so appending them in one call at its end looks the same and lays out the Output window
// once instead of once per class.
void logLines(const QStringList &lines)
{
    if (lines.isEmpty() || !Shell::Started())
        return;
    if (Loading)
        Loading->SetStatus(lines.last());
    if (OutputLog)
        OutputLog->AppendLines(lines);
}

// The view's copy of a model node: its text and the class strings it is asked for.
QTreeWidgetItem *copyNode(const ClassNode *n, const std::shared_ptr<RowStrings> &strings)
{
    return new ClassItem(n, strings);
}

} // namespace

void OpenClassFile(const std::string &fileName)
{
    const QString path = AnsiText::pathFromBytes(fileName);
    if (Hierarchy && Hierarchy->OpenFileFn)
        Hierarchy->OpenFileFn(path);
    else
        Shell::OpenFile(path);
}

THierarchy::THierarchy() : TToolForm("Class Hierarchy", 30, "Object", "Hierarchy", 1)
{
    Hierarchy = this;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *top = new QWidget(this);
    top->setObjectName("Panel1");
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 2, 4, 2);
    ActorsOnly = new QCheckBox("Actors Only...", top);
    ActorsOnly->setObjectName("ActorsOnly");
    topLayout->addWidget(ActorsOnly);
    topLayout->addStretch(1);
    layout->addWidget(top);

    ClassView = new QTreeWidget(this);
    ClassView->setObjectName("ClassView");
    ClassView->setHeaderHidden(true);
    ClassView->setColumnCount(1);
    // The column is as wide as its widest name, so a deep class scrolls into view sideways.
    ClassView->header()->setStretchLastSection(false);
    ClassView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ClassView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    ClassView->setRootIsDecorated(true);
    showTreeLines(ClassView);
    ClassView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ClassView->setExpandsOnDoubleClick(false);
    ClassView->setSelectionMode(QAbstractItemView::SingleSelection);
    ClassView->setContextMenuPolicy(Qt::CustomContextMenu);
    ClassView->setMouseTracking(true);
    ClassView->viewport()->installEventFilter(this);
    TreeExpand::Install(ClassView);
    {
        // Menu-coloured background; the selection is hidden while the view has no focus.
        QPalette pal = ClassView->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Window));
        pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Window));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Text));
        ClassView->setPalette(pal);
    }
    layout->addWidget(ClassView, 1);

    HierarchyStatus = new QStatusBar(this);
    HierarchyStatus->setObjectName("HierarchyStatus");
    HierarchyStatus->setSizeGripEnabled(false);
    StatusPanel0 = new TStatusPanel(HierarchyStatus);
    StatusPanel1 = new TStatusPanel(HierarchyStatus);
    for (QLabel *l : {StatusPanel0, StatusPanel1})
        l->setAlignment(Qt::AlignCenter);
    HierarchyStatus->addWidget(StatusPanel0);
    HierarchyStatus->addWidget(StatusPanel1, 1);
    HierarchyStatus->installEventFilter(this);
    layout->addWidget(HierarchyStatus);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    for (const char *t : {"Create New Class", "Delete Class", "-", "Change Package",
                          "Default Properties", "-", "Rebuild Hierarchy", "-", "Collapse All",
                          "Expand All", "-", "Hide Branch", "Show All Branches"}) {
        if (QString(t) == "-")
            PopupMenu1->addSeparator();
        else
            PopupMenu1->addAction(t);
    }

    connect(ActorsOnly, &QCheckBox::toggled, this, [this] { guarded([this] { ActorsOnlyClick(); }); });
    connect(ClassView, &QTreeWidget::itemSelectionChanged, this, [this] { ClassViewChange(); });
    connect(ClassView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) {
        guarded([this, item] { ClassViewDblClick(item); });
    });
    connect(ClassView, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // A right click selects the node under the pointer.
        if (QTreeWidgetItem *item = ClassView->itemAt(p))
            ClassView->setCurrentItem(item);
        PopupMenu1->popup(ClassView->viewport()->mapToGlobal(p));
    });
}

void THierarchy::FormCreate()
{
    TToolForm::FormCreate();
    HiddenBranches.clear();
    ActorsOnly->setChecked(Shell::ReadIniBool("Hierarchy", "ActorsOnly", true));
}

void THierarchy::FormResize()
{
    TToolForm::FormResize();
    layoutStatus();
}

void THierarchy::FormEndDock()
{
    TToolForm::FormEndDock();
}

void THierarchy::layoutStatus()
{
    StatusPanel0->setPanelWidth(HierarchyStatus->width() / 2);
}

bool THierarchy::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == HierarchyStatus && event->type() == QEvent::Resize)
        layoutStatus();
    else if (watched == ClassView->viewport() && event->type() == QEvent::MouseMove)
        ClassViewMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
    // Both events are only observed here and still get their normal handling.
    return TToolForm::eventFilter(watched, event);
}

std::string THierarchy::NodeClassName(const QTreeWidgetItem *item)
{
    return roleBytes(item, RoleClassName);
}
std::string THierarchy::NodeFileName(const QTreeWidgetItem *item)
{
    return roleBytes(item, RoleFileName);
}
std::string THierarchy::NodePackageName(const QTreeWidgetItem *item)
{
    return roleBytes(item, RolePackageName);
}

QString THierarchy::CachePath() const
{
    return Shell::TolmDir() + "/ClassHierarchy.tolm";
}

void THierarchy::notifyModelChanged()
{
    if (onModelChanged)
        onModelChanged();
}

// ---- the model ---------------------------------------------------------------------------

void THierarchy::LoadFromFile(const QString &path)
{
    // Cleared before the load touches the tree and set again only after it succeeds. After any
    // failure it stays false, so ReparseClass will not write a partly loaded model to the cache.
    complete_ = false;
    try {
        ClassStream::LoadFromFile(ClassTree, path);
    } catch (const EStreamError &) {
        // A short cache written from this partial model, or read again, would go unnoticed.
        QFile::remove(path);
        notifyModelChanged();
        throw;
    } catch (...) {
        // Other errors leave the cache file in place, but listeners are still told, since the tree
        // may already have changed.
        notifyModelChanged();
        throw;
    }
    complete_ = true;
    notifyModelChanged();
}

void THierarchy::RebuildHierarchy()
{
    // The splash lets window messages run once; a rebuild asked for meanwhile is dropped.
    if (busy_)
        return;
    busy_ = true;
    bool cleared = false;
    QStringList parsed;
    auto finish = [&] {
        logLines(parsed);
        parsed.clear();
        if (Loading)
            Loading->HideSplash();
        QApplication::restoreOverrideCursor();
        busy_ = false;
        if (cleared)
            notifyModelChanged();
    };
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (Loading)
            Loading->ShowSplash();
        QCoreApplication::processEvents();

        complete_ = false;
        ClassTree.Clear();
        ClassView->clear();
        cleared = true;
        ClassScan::Hooks hooks;
        hooks.log = [&parsed](const std::string &s) { parsed.append(AnsiText::fromBytes(s)); };
        hooks.showInfo = [&parsed](const std::string &s) {
            // A message box lets the window paint: the lines so far are shown first.
            logLines(parsed);
            parsed.clear();
            if (Prefs)
                Prefs->ShowInfo(AnsiText::fromBytes(s));
            else
                UserMessages::instance().showMessage(AnsiText::fromBytes(s));
        };
        const std::vector<std::string> packages =
            SystemPackages ? SystemPackages->EditPackNames() : std::vector<std::string>();
        const QString gamePath = Shell::GamePath();
        const size_t leftOut = ClassScan::ScanPackages(ClassTree, gamePath, packages, hooks);
        // A tree without the sources that could not be read is shown but never cached: the
        // next start tries them again. A whole one goes to disk while the scan's lines are shown
        // and the views built; they only read the model.
        complete_ = leftOut == 0;
        std::optional<ClassStream::PendingSave> save;
        if (complete_)
            save.emplace(ClassTree, CachePath());
        logLines(parsed);
        parsed.clear();
        if (!complete_) {
            QFile::remove(CachePath());
            log(QString("Class tree not saved: %1 source(s) could not be read").arg(leftOut));
        }
        BuildView();
        if (ClassByPackage)
            ClassByPackage->FillFromTree(ClassTree);
        std::optional<EFileError> unsaved;
        try {
            if (save)
                save->Wait();
        } catch (const EFileError &e) {
            // An unwritable settings folder costs the cache, not the tree.
            unsaved = e;
        }
        finish();
        // Reported here, once the tree is shown, so that start-up goes on to reopen the files.
        if (unsaved)
            showDefaultError(*unsaved);
    } catch (...) {
        if (busy_)
            finish();
        throw;
    }
}

int THierarchy::FindClass(const std::string &name, const std::string &package) const
{
    return ClassTree.FindClass(name, package);
}

int THierarchy::FindClassByFile(const std::string &fileName) const
{
    return ClassTree.FindClassByFile(fileName);
}

void THierarchy::ReparseClass(int position)
{
    if (busy_)
        return;
    // On false, neither the views nor the cache are touched.
    if (!ClassScan::ReparseClass(ClassTree, position))
        return;
    notifyModelChanged();
    BuildView();
    if (ClassByPackage)
        ClassByPackage->FillFromTree(ClassTree);
    // After a failed load or scan the model may lack classes. The views still show it, but writing
    // it would leave a cache that a later start takes for the full hierarchy.
    if (complete_)
        ClassStream::SaveToFile(ClassTree, CachePath());
}

QString THierarchy::DescribeClass(int position) const
{
    return AnsiText::fromBytes(ClassScan::DescribeClass(ClassTree, position));
}

// ---- the view ------------------------------------------------------------------------------

void THierarchy::BuildView()
{
    ClassView->hide();
    log("Building Hierarchy");
    ClassView->clear();

    std::vector<const ClassNode *> roots;
    if (ActorsOnly->isChecked()) {
        for (const ClassNode *n : ClassTree.PreOrder())
            if (upperAscii(n->ClassName()) == "ACTOR") {
                roots.push_back(n);
                break;
            }
    } else {
        roots.assign(ClassTree.TopLevel().begin(), ClassTree.TopLevel().end());
    }
    auto hidden = [this](const ClassNode *n) {
        return std::find(HiddenBranches.begin(), HiddenBranches.end(), n) != HiddenBranches.end();
    };

    // The copy is made apart from the view and put in place at once: no window message runs
    // while it is made, so nothing can change the model half-way. Rows are made in pre-order,
    // the order in which the model's memory is asked for ahead.
    QList<QTreeWidgetItem *> tops;
    const auto strings = std::make_shared<RowStrings>();
    std::vector<std::pair<const ClassNode *, QTreeWidgetItem *>> stack; // a node, its parent's row
    for (const ClassNode *r : roots) {
        if (hidden(r))
            continue;
        stack.push_back({r, nullptr});
        while (!stack.empty()) {
            auto [n, up] = stack.back();
            stack.pop_back();
            ClassTree.FetchPreOrderAhead(ClassTree.IndexOf(n));
            QTreeWidgetItem *item = copyNode(n, strings);
            if (up)
                up->addChild(item);
            else
                tops.append(item);
            const std::vector<ClassNode *> &kids = n->Children();
            for (auto c = kids.rbegin(); c != kids.rend(); ++c)
                if (!hidden(*c))
                    stack.push_back({*c, item});
        }
    }
    ClassView->addTopLevelItems(tops);
    // Every node collapsed but the first top-level one, which shows its children.
    if (!tops.isEmpty())
        tops.first()->setExpanded(true);
    ClassView->show();
}

void THierarchy::ActorsOnlyClick()
{
    if (!Shell::Started())
        return;
    if (!busy_) {
        BuildView();
        if (ClassByPackage)
            ClassByPackage->FillFromTree(ClassTree);
    }
    Shell::WriteIniBool("Hierarchy", "ActorsOnly", ActorsOnly->isChecked());
}

void THierarchy::ClassViewMouseMove(const QPoint &pos)
{
    // Shows package and class of the node under the pointer, such as "Engine.Actor". Over empty
    // space the last text stays.
    if (QTreeWidgetItem *item = ClassView->itemAt(pos))
        StatusPanel0->setText(
            AnsiText::fromBytes(NodePackageName(item) + "." + NodeClassName(item)));
}

void THierarchy::ClassViewChange()
{
    const auto sel = ClassView->selectedItems();
    // When the selection is cleared, for example by BuildView emptying the tree, the label is
    // cleared too.
    StatusPanel1->setText(sel.isEmpty() ? QString()
                                        : AnsiText::fromBytes(NodeClassName(sel.first())));
}

void THierarchy::ClassViewDblClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const auto sel = ClassView->selectedItems();
    // The file comes from the selected node, and the double-clicked one serves only when nothing
    // is selected. The toggle below always concerns the double-clicked node.
    const QTreeWidgetItem *target = sel.isEmpty() ? item : sel.first();
    OpenClassFile(NodeFileName(target));
    // A class node neither expands nor collapses on a double-click; other nodes toggle.
    if (NodeClassName(item).empty())
        item->setExpanded(!item->isExpanded());
}
