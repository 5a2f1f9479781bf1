/*
 * Shows the class model as a two-level tree, packages above their classes, and opens a class's
 * source on a double-click. FillFromTree takes the classes from the model in pre-order, groups
 * them by package, sorts both levels and hands finished rows to the widget. The rows keep only
 * text, so a double-click goes back to the hierarchy window's model to find the file. The
 * quick-find box sits in a panel without a layout and is resized through an event filter.
 */
#include "classtree/_ClassByPackage.h"

#include "classtree/ClassTree.h"
#include "classtree/NameOrder.h"
#include "classtree/_Hierarchy.h"
#include "classtree/_TextItem.h"
#include "platform/AnsiText.h"
#include "platform/TreeExpand.h"
#include "platform/UserMessages.h"
#include "shell/Shell.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>
#include <unordered_map>

// Null until the window is constructed.
TClassByPackage *ClassByPackage = nullptr;

namespace {
} // namespace

// Inside the class the plain name ClassByPackage means the tree widget, which hides the global
// window pointer; setting the global therefore needs the "::".
TClassByPackage::TClassByPackage() : TToolForm("Class by Package List", 29, "Package", "ClassByPackage", 2)
{
    ::ClassByPackage = this;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setFixedHeight(28);
    Panel1 = panel;
    auto *label = new QLabel("Quick Find:", panel);
    label->move(6, 6);
    label->adjustSize();
    QuickFind = new QLineEdit(panel);
    QuickFind->setObjectName("QuickFind");
    // The label must have been given its final size by adjustSize first, since the box is placed
    // from its width.
    QuickFind->move(label->x() + label->width() + 6, 3);
    QuickFind->resize(100, 22);
    panel->installEventFilter(this);
    layout->addWidget(panel);

    ClassByPackage = new QTreeWidget(this);
    ClassByPackage->setObjectName("ClassByPackage");
    ClassByPackage->setHeaderHidden(true);
    ClassByPackage->setColumnCount(1);
    // The column is as wide as its widest name, so a long name scrolls into view sideways.
    ClassByPackage->header()->setStretchLastSection(false);
    ClassByPackage->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ClassByPackage->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    ClassByPackage->setExpandsOnDoubleClick(true);
    TreeExpand::Install(ClassByPackage);
    // These triggers work only on rows that carry ItemIsEditable, which FillFromTree sets on
    // packages and classes alike.
    ClassByPackage->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::SelectedClicked);
    QPalette pal = ClassByPackage->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    ClassByPackage->setPalette(pal);
    layout->addWidget(ClassByPackage, 1);

    // The handler reads the selection instead of the item the signal passes.
    connect(ClassByPackage, &QTreeWidget::itemDoubleClicked, this,
            [this] { guarded([this] { ClassByPackageDblClick(); }); });
}

void TClassByPackage::FormCreate()
{
    TToolForm::FormCreate();
}

void TClassByPackage::FormResize()
{
    TToolForm::FormResize();
}

void TClassByPackage::FormEndDock()
{
    TToolForm::FormEndDock();
}

bool TClassByPackage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel1 && event->type() == QEvent::Resize)
        Panel1Resize();
    // The resize is only observed here; the event still goes on to the base class and the panel.
    return TToolForm::eventFilter(watched, event);
}

void TClassByPackage::Panel1Resize()
{
    // Leaves 10 pixels free at the right. With the box at x 80, a panel 300 wide gives 210, and
    // one 60 wide would give -30, which is raised to 0.
    QuickFind->resize(std::max(0, Panel1->width() - QuickFind->x() - 10), QuickFind->height());
}

void TClassByPackage::FillFromTree(const ClassTree &tree)
{
    if (tree.Empty())
        return;
    // Hidden while it is emptied and refilled; each path past this point must reach the show() at
    // the end.
    ClassByPackage->hide();
    ClassByPackage->clear();

    // Group in pre-order, package names compared exactly; then sort every level with the
    // locale's case-sensitive comparison. Made apart from the view and put in place at once.
    struct Group {
        // The views borrow the strings of the model's nodes, so the tree must not change until the
        // rows have been given their own text.
        std::string_view name;
        std::vector<std::string_view> classes;
    };
    std::vector<Group> groups;
    // Maps a name to its index in groups. An index stays valid when push_back moves the groups to
    // new memory, where a pointer would not.
    std::unordered_map<std::string_view, size_t> byName;
    // Neighbours in pre-order mostly share a package: the last one found is tried first.
    const std::string *lastName = nullptr;
    size_t last = 0;
    const std::vector<ClassNode *> &order = tree.PreOrder();
    for (size_t i = 0; i < order.size(); ++i) {
        tree.FetchPreOrderAhead(int(i));
        const ClassNode *n = order[i];
        const std::string &pkg = n->PackageName();
        if (!lastName || *lastName != pkg) {
            // The size before push_back is the index the new group will get. For classes from
            // Core, Engine, Core, the first two add groups 0 and 1, and the third finds 0 and adds
            // nothing.
            auto [it, added] = byName.try_emplace(pkg, groups.size());
            if (added)
                groups.push_back({pkg, {}});
            lastName = &pkg;
            last = it->second;
        }
        groups[last].classes.push_back(n->ClassName());
    }
    const QLocale locale = QLocale::system();
    std::vector<std::string_view> groupNames;
    groupNames.reserve(groups.size());
    for (const Group &g : groups)
        groupNames.push_back(g.name);
    QList<QTreeWidgetItem *> tops;
    // Sorted gives indexes and leaves its input alone: for groups Engine, Core it returns 1, 0, so
    // Core's row is made first.
    for (uint32_t gi : NameOrder::Sorted(groupNames, locale)) {
        const Group &g = groups[gi];
        auto *pkg = new QTreeWidgetItem(QStringList{AnsiText::fromBytes(g.name)});
        pkg->setFlags(pkg->flags() | Qt::ItemIsEditable);
        QList<QTreeWidgetItem *> kids;
        kids.reserve(qsizetype(g.classes.size()));
        const std::vector<uint32_t> sorted = NameOrder::Sorted(g.classes, locale);
        for (size_t k = 0; k < sorted.size(); ++k) {
            // The names lie in the model's nodes, visited here in another order.
            if (k + 4 < sorted.size())
                __builtin_prefetch(g.classes[sorted[k + 4]].data());
            auto *item = new TextItem(AnsiText::fromBytes(g.classes[sorted[k]]));
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            kids.append(item);
        }
        // The package row now owns its class rows, and the widget will own the package rows, so
        // the clear() of the next fill deletes them all.
        pkg->addChildren(kids);
        tops.append(pkg);
    }
    ClassByPackage->addTopLevelItems(tops);
    ClassByPackage->show();
}

void TClassByPackage::ClassByPackageDblClick()
{
    const auto sel = ClassByPackage->selectedItems();
    // A package row has no parent and opens nothing; the double-click just expands or collapses
    // it.
    if (sel.isEmpty() || !sel.first()->parent())
        return;
    if (!Hierarchy)
        return;
    // The model's names are bytes, so the row's text is turned back into bytes before the lookup.
    const std::string name = AnsiText::toBytes(sel.first()->text(0));
    const ClassNode *n = Hierarchy->ClassTree.Item(Hierarchy->FindClass(name, std::string()));
    if (n)
        OpenClassFile(n->FileName());
}
