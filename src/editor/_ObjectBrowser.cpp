#include "editor/_ObjectBrowser.h"

#include "classtree/_Hierarchy.h"
#include "editor/MemberScan.h"
#include "editor/_Editor.h"
#include "platform/AnsiText.h"
#include "platform/TextComponent.h"
#include "platform/UserMessages.h"
#include "shell/Shell.h"
#include "shell/_Prefs.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

TObjectBrowser *ObjectBrowser = nullptr;

namespace {

// An item keeps its text (the game's bytes, as the scan gave them) and line itself and gives
// them as Qt text only when asked: a large class has a million members, and each stored value
// costs its own data lists and a UTF-16 copy.
class MemberTreeItem : public QTreeWidgetItem {
public:
    MemberTreeItem(std::string text, int line) : text_(std::move(text)), line_(line) {}

    QVariant data(int column, int role) const override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
            return AnsiText::fromBytes(text_);
        if (column == 0 && role == TObjectBrowser::ColumnTextRole)
            return line_ >= 0 ? QVariant(QString::number(line_)) : QVariant();
        return QTreeWidgetItem::data(column, role);
    }

private:
    std::string text_;
    int line_;
};

// Lets go of each scanned item once it is converted, so the scan's tree and the inspector's are
// not both held whole.
QTreeWidgetItem *makeItem(std::unique_ptr<MemberScan::MemberItem> m)
{
    auto *item = new MemberTreeItem(std::move(m->text), m->line);
    for (auto &c : m->children)
        item->addChild(makeItem(std::move(c)));
    return item;
}

QString keyOf(const QTreeWidgetItem *item)
{
    const QString parent = item->parent() ? item->parent()->text(0) : QString();
    return parent + "." + item->text(0);
}

template <typename Fn>
void forEachItem(QTreeWidgetItem *item, Fn &&fn)
{
    fn(item);
    for (int i = 0; i < item->childCount(); ++i)
        forEachItem(item->child(i), fn);
}

template <typename Fn>
void forEachItem(QTreeWidget *tree, Fn &&fn)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        forEachItem(tree->topLevelItem(i), fn);
}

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
    Inspector = new QTreeWidget(HierarchyPanel);
    Inspector->setObjectName("Inspector");
    Inspector->setHeaderHidden(true);
    Inspector->setColumnCount(1);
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
    connect(Inspector, &QTreeWidget::itemDoubleClicked, this,
            [this] { guarded([&] { InspectorDblClick(); }); });
    connect(qApp, &QApplication::focusChanged, this, &TObjectBrowser::focusMoved);
}

TObjectBrowser::~TObjectBrowser()
{
    // The focus leaves the window's children while they are destroyed.
    disconnect(qApp, &QApplication::focusChanged, this, &TObjectBrowser::focusMoved);
}

QString TObjectBrowser::ColumnText(const QTreeWidgetItem *item)
{
    return item ? item->data(0, ColumnTextRole).toString() : QString();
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
    const QTreeWidgetItem *item = Inspector->currentItem();
    if (!item)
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

    QSet<QString> expanded;
    forEachItem(Inspector, [&](QTreeWidgetItem *item) {
        if (item->isExpanded())
            expanded.insert(keyOf(item));
    });

    Inspector->setUpdatesEnabled(false);
    Inspector->clear();
    const ClassNode *node = Hierarchy ? Hierarchy->ClassTree.Item(editor->ClassIndex) : nullptr;
    if (!node) {
        Inspector->setUpdatesEnabled(true);
        return;
    }
    auto root = MemberScan::ScanEditorText(text, node->PackageName() + "." + node->ClassName());
    MemberScan::SortItems(*root);
    Inspector->addTopLevelItem(makeItem(std::move(root)));
    Inspector->setUpdatesEnabled(true);

    // Only the remembered items themselves; their children stay collapsed.
    forEachItem(Inspector, [&](QTreeWidgetItem *item) {
        if (expanded.contains(keyOf(item)))
            item->setExpanded(true);
    });
}

void RefreshInspectorFor(TEditor *editor)
{
    if (ObjectBrowser)
        ObjectBrowser->Refresh(editor);
}
