#include "editor/_ObjectBrowser.h"

#include "classtree/_Hierarchy.h"
#include "editor/MemberScan.h"
#include "editor/_Editor.h"
#include "platform/AnsiText.h"
#include "platform/TextComponent.h"
#include "platform/UserMessages.h"
#include "shell/Shell.h"
#include "shell/_Prefs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <unordered_set>

TObjectBrowser *ObjectBrowser = nullptr;

// The inspector's tree is the member scan's own: one compact item per member, its text kept as
// the game's bytes and given as Qt text only when a row is shown. A large class has a million
// members; a widget item for each would hold several times the text.
class InspectorModel : public QAbstractItemModel {
public:
    using Item = MemberScan::MemberItem;

    explicit InspectorModel(QObject *parent) : QAbstractItemModel(parent) {}

    const Item *root() const { return root_.get(); }

    // Lets go of the tree first, so a refresh never holds the old one and the new one at once.
    void clear()
    {
        beginResetModel();
        root_.reset();
        endResetModel();
    }

    // The scanned tree becomes the one top-level row.
    void setRoot(std::unique_ptr<Item> root)
    {
        if (root_)
            clear();
        if (!root)
            return;
        root->parent = nullptr;
        root->row = 0;
        beginInsertRows(QModelIndex(), 0, 0);
        root_ = std::move(root);
        endInsertRows();
    }

    QModelIndex indexOf(const Item *item) const
    {
        return item ? createIndex(item->row, 0, const_cast<Item *>(item)) : QModelIndex();
    }

    static const Item *itemOf(const QModelIndex &index)
    {
        return index.isValid() ? static_cast<const Item *>(index.internalPointer()) : nullptr;
    }

    QModelIndex index(int row, int column, const QModelIndex &parent) const override
    {
        if (column != 0 || row < 0)
            return {};
        if (!parent.isValid())
            return row == 0 && root_ ? indexOf(root_.get()) : QModelIndex();
        const Item *p = itemOf(parent);
        if (parent.column() != 0 || size_t(row) >= p->children.size())
            return {};
        return createIndex(row, 0, p->children[size_t(row)].get());
    }

    QModelIndex parent(const QModelIndex &child) const override
    {
        const Item *item = itemOf(child);
        return item ? indexOf(item->parent) : QModelIndex();
    }

    int rowCount(const QModelIndex &parent) const override
    {
        if (!parent.isValid())
            return root_ ? 1 : 0;
        return parent.column() == 0 ? int(itemOf(parent)->children.size()) : 0;
    }

    int columnCount(const QModelIndex &) const override { return 1; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const Item *item = itemOf(index);
        if (!item)
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return AnsiText::fromBytes(item->text);
        if (role == TObjectBrowser::ColumnTextRole && item->line >= 0)
            return QString::number(item->line);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

private:
    std::unique_ptr<Item> root_;
};

namespace {

using MemberItem = MemberScan::MemberItem;

template <typename Fn>
void forEachItem(const MemberItem *item, Fn &&fn)
{
    if (!item)
        return;
    fn(item);
    for (const auto &c : item->children)
        forEachItem(c.get(), fn);
}

// An expansion is remembered as "parent text.item text" (the root's parent text is empty), so it
// also carries over to an item of another class with the same texts. The bytes stand for the
// text one to one.
void keyOf(const MemberItem *item, std::string &key)
{
    key.clear();
    if (item->parent)
        key += item->parent->text;
    key += '.';
    key += item->text;
}

// False as well while the preferences window or its check box does not exist.
bool autoRefresh()
{
    return Prefs && Prefs->AutoRefreshInspector && Prefs->AutoRefreshInspector->isChecked();
}

TEditor *activeEditor()
{
    return Shell::ActiveEditor();
}

} // namespace

TObjectBrowser::TObjectBrowser() : TToolForm("Class Inspector", 28, "Inspector", "ObjectBrowser", 8)
{
    ObjectBrowser = this;
    // Its layout is written by its resize handler alone.
    saveOnEndDock_ = false;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Button1 = new QPushButton("Refresh", Panel1);
    Button1->setObjectName("Button1");
    Panel1->setFixedHeight(Button1->sizeHint().height() + 2);
    Panel1->installEventFilter(this);
    layout->addWidget(Panel1);

    HierarchyPanel = new QWidget(this);
    HierarchyPanel->setObjectName("HierarchyPanel");
    auto *inner = new QVBoxLayout(HierarchyPanel);
    inner->setContentsMargins(0, 0, 0, 0);
    model_ = new InspectorModel(this);
    Inspector = new QTreeView(HierarchyPanel);
    Inspector->setObjectName("Inspector");
    Inspector->setModel(model_);
    Inspector->setHeaderHidden(true);
    Inspector->setRootIsDecorated(true);
    Inspector->setSortingEnabled(false);
    Inspector->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double-click jumps to the member; it never expands or collapses.
    Inspector->setExpandsOnDoubleClick(false);
    Inspector->setSelectionMode(QAbstractItemView::SingleSelection);
    {
        QPalette pal = Inspector->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Window));
        Inspector->setPalette(pal);
    }
    inner->addWidget(Inspector);
    layout->addWidget(HierarchyPanel, 1);

    connect(Button1, &QPushButton::clicked, this, [this] { guarded([&] { Button1Click(); }); });
    connect(Inspector, &QTreeView::doubleClicked, this,
            [this] { guarded([&] { InspectorDblClick(); }); });
    connect(qApp, &QApplication::focusChanged, this, &TObjectBrowser::focusMoved);
}

TObjectBrowser::~TObjectBrowser()
{
    // The focus leaves the window's children while they are destroyed.
    disconnect(qApp, &QApplication::focusChanged, this, &TObjectBrowser::focusMoved);
}

QString TObjectBrowser::ColumnText(const QModelIndex &index)
{
    return index.data(ColumnTextRole).toString();
}

bool TObjectBrowser::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == Panel1 && e->type() == QEvent::Resize)
        Panel1Resize();
    return TToolForm::eventFilter(watched, e);
}

// The window is activated when the focus comes into it from anywhere else.
void TObjectBrowser::focusMoved(QWidget *old, QWidget *now)
{
    // isAncestorOf does not count the widget itself, hence the separate test. A null widget is
    // outside, so focus that returns from another program also counts as entering.
    const auto inside = [this](QWidget *w) { return w && (w == this || isAncestorOf(w)); };
    if (inside(now) && !inside(old))
        guarded([&] { FormActivate(); });
}

void TObjectBrowser::Panel1Resize()
{
    Button1->setGeometry(0, 1, Panel1->width(), Panel1->height());
}

void TObjectBrowser::Button1Click()
{
    if (TEditor *e = activeEditor())
        RefreshInspectorFor(e);
}

void TObjectBrowser::FormActivate()
{
    if (!autoRefresh())
        return;
    if (TEditor *e = activeEditor())
        RefreshInspectorFor(e);
}

void TObjectBrowser::InspectorDblClick()
{
    const QModelIndex item = Inspector->currentIndex();
    if (!item.isValid())
        return;
    bool ok = false;
    const int line = ColumnText(item).toInt(&ok);
    if (!ok || line < 0)
        return;
    if (TEditor *e = activeEditor())
        e->GotoLine(line + 1);
}

void TObjectBrowser::Refresh(TEditor *editor)
{
    if (!editor || !FormVisible())
        return;
    // The editor's own bytes: a large file is not copied for the scan.
    const std::string_view text = editor->Source->utf8();
    if (text.empty())
        return;
    // The text is the only control of an editor that takes the focus; another one holding it
    // means the editor is busy elsewhere.
    if (QWidget *fw = editor->focusWidget())
        if (fw != editor && fw != editor->Source && !editor->Source->isAncestorOf(fw))
            return;

    std::unordered_set<std::string> expanded;
    std::string key;
    forEachItem(model_->root(), [&](const MemberItem *item) {
        if (Inspector->isExpanded(model_->indexOf(item))) {
            keyOf(item, key);
            expanded.insert(key);
        }
    });

    Inspector->setUpdatesEnabled(false);
    model_->clear();
    const ClassNode *node = Hierarchy ? Hierarchy->ClassTree.Item(editor->ClassIndex) : nullptr;
    if (!node) {
        Inspector->setUpdatesEnabled(true);
        return;
    }
    auto root = MemberScan::ScanEditorText(text, node->PackageName() + "." + node->ClassName());
    MemberScan::SortItems(*root);
    model_->setRoot(std::move(root));
    Inspector->setUpdatesEnabled(true);

    // Only the remembered items themselves; their children stay collapsed.
    if (expanded.empty())
        return;
    forEachItem(model_->root(), [&](const MemberItem *item) {
        keyOf(item, key);
        if (expanded.count(key))
            Inspector->expand(model_->indexOf(item));
    });
}

// Callers need not know whether the window exists; while the global is null the call does nothing.
void RefreshInspectorFor(TEditor *editor)
{
    if (ObjectBrowser)
        ObjectBrowser->Refresh(editor);
}
