// The preferences' token list: the tree of tokens on its own page, its commands (add, remove,
// clear, import and export of *.TKL lists) and its file Tokens.tolm beside the ini.
#include "shell/_Prefs.h"

#include "platform/AnsiText.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/UserMessages.h"
#include "shell/_Main.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <utility>
#include <vector>

namespace {
// The token list's items carry the attributes of their records, written back as read.
class TokenListItem : public QTreeWidgetItem {
public:
    static constexpr int Kind = QTreeWidgetItem::UserType + 1;
    explicit TokenListItem(const TokenItem &r) : QTreeWidgetItem(Kind), record(r)
    {
        setText(0, AnsiText::fromBytes(r.text));
        setText(1, r.columns.empty() ? QString() : AnsiText::fromBytes(r.columns[0]));
        if (!r.hint.empty())
            setToolTip(0, AnsiText::fromBytes(r.hint));
        setFlags(flags() | Qt::ItemIsEditable);
    }
    TokenItem record;
};

TokenItem *recordOf(QTreeWidgetItem *w)
{
    return w && w->type() == TokenListItem::Kind ? &static_cast<TokenListItem *>(w)->record
                                                 : nullptr;
}

const char *const kImportFilter = "Marlix Token Lists (*.TKL)|*.TKL|All Files|*.*";
const char *const kExportFilter = "Marlix Token List (*.TKL)|*.TKL|All Files (*.*)|*.*";
} // namespace

void TPrefs::connectTokenList()
{
    connect(TokenList, &QTreeWidget::itemSelectionChanged, this,
            [this] { Remove->setEnabled(!TokenList->selectedItems().isEmpty()); });
    // The Expanded flag follows the user; the other display flags stay as read.
    connect(TokenList, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *w) {
        if (TokenItem *r = recordOf(w))
            r->flags |= TokenExpanded;
    });
    connect(TokenList, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *w) {
        if (TokenItem *r = recordOf(w))
            r->flags &= uint16_t(~TokenExpanded);
    });
}

// ---- commands -------------------------------------------------------------------------------

void TPrefs::ImportTokens1Click()
{
    const QString name =
        UserMessages::instance().openFileName(QString(), Main->TolmDir(),
                                              dialogFilter(kImportFilter));
    if (name.isEmpty())
        return;
    // Read whole into a list of its own first: a file that ends early changes nothing here,
    // so OK cannot write a part of it over the token file.
    TokenTree tree;
    tree.items[0] = tokenRoot_;
    TokenStream::LoadFile(name, tree);
    SetTokenItems(tree);
    ShowInfo("Tokens Loaded!");
}

void TPrefs::ExportTokens1Click()
{
    if (TokenList->topLevelItemCount() == 0) {
        ShowInfo("Nothing to Export");
        return;
    }
    QString name =
        UserMessages::instance().saveFileName(QString(), Main->TolmDir(),
                                              dialogFilter(kExportFilter), false);
    if (name.isEmpty())
        return;
    if (QFileInfo(name).suffix().isEmpty())
        name += ".TKL";
    name = QFileInfo(name).absoluteFilePath();
    if (FileSystem::exists(name) &&
        UserMessages::instance().askYesNo("The file " + name + " already exists, overwrite?") !=
            UserMessages::Yes)
        return;
    if (SaveTreeItemsToFile(name))
        ShowInfo("Tokens Saved!");
}

void TPrefs::ClearClick()
{
    const auto answer = UserMessages::instance().askYesNo("Clear the tokens... are you sure");
    if (answer == UserMessages::Yes) {
        TokenList->clear();
        Remove->setEnabled(false);
    }
}

// A fresh token at the end of the list, its name open for typing.
void TPrefs::AddClick()
{
    auto *item = new TokenListItem(TokenItem{});
    TokenList->addTopLevelItem(item);
    TokenList->setCurrentItem(item);
    TokenList->editItem(item, 0);
}

void TPrefs::RemoveClick()
{
    // Children go with their parent; a selected child of a selected item is deleted with it.
    const QList<QTreeWidgetItem *> selected = TokenList->selectedItems();
    std::vector<QTreeWidgetItem *> roots;
    for (QTreeWidgetItem *w : selected) {
        bool underSelected = false;
        for (QTreeWidgetItem *p = w->parent(); p && !underSelected; p = p->parent())
            underSelected = p->isSelected();
        if (!underSelected)
            roots.push_back(w);
    }
    for (QTreeWidgetItem *w : roots)
        delete w;
}

// ---- the token list -------------------------------------------------------------------------

TokenTree TPrefs::TokenItems(bool withSelection) const
{
    TokenTree tree;
    tree.items[0] = tokenRoot_;
    tree.items[0].parent = -1;
    // Pre-order with an explicit stack: parents before children, siblings in list order.
    std::vector<std::pair<QTreeWidgetItem *, int>> stack;
    const QTreeWidgetItem *root = TokenList->invisibleRootItem();
    for (int i = root->childCount() - 1; i >= 0; --i)
        stack.push_back({root->child(i), 0});
    while (!stack.empty()) {
        auto [w, parent] = stack.back();
        stack.pop_back();
        const TokenItem *stored = recordOf(w);
        TokenItem r = stored ? *stored : TokenItem{};
        r.parent = parent;
        r.text = AnsiText::toBytes(w->text(0));
        const std::string value = AnsiText::toBytes(w->text(1));
        if (!r.columns.empty())
            r.columns[0] = value;
        else if (!value.empty())
            r.columns.push_back(value);
        r.flags &= uint16_t(~(TokenFocused | TokenSelected));
        if (withSelection && w->isSelected())
            r.flags |= TokenSelected;
        tree.items.push_back(std::move(r));
        const int index = int(tree.items.size()) - 1;
        for (int i = w->childCount() - 1; i >= 0; --i)
            stack.push_back({w->child(i), index});
    }
    return tree;
}

void TPrefs::SetTokenItems(const TokenTree &tree)
{
    TokenList->clear();
    tokenRoot_ = tree.items.empty() ? TokenTree().items[0] : tree.items[0];
    std::vector<QTreeWidgetItem *> made(tree.items.size(), nullptr);
    QList<QTreeWidgetItem *> top;
    std::vector<QTreeWidgetItem *> expanded;
    for (size_t i = 1; i < tree.items.size(); ++i) {
        const TokenItem &r = tree.items[i];
        const int p = r.parent;
        if (p < 0 || size_t(p) >= i || (p > 0 && !made[size_t(p)]))
            continue; // not a tree shape: nowhere to hang it
        auto *w = new TokenListItem(r);
        if (p == 0)
            top.append(w);
        else
            made[size_t(p)]->addChild(w);
        made[i] = w;
        if (r.flags & TokenExpanded)
            expanded.push_back(w);
    }
    TokenList->addTopLevelItems(top);
    for (QTreeWidgetItem *w : expanded)
        w->setExpanded(true);
    Remove->setEnabled(false); // nothing comes back selected
}

void TPrefs::LoadTreeItemsFromFile(const QString &fileName)
{
    TokenTree tree;
    tree.items[0] = tokenRoot_; // what the root's record does not carry stays
    try {
        TokenStream::LoadFile(fileName, tree);
    } catch (const EStreamError &) {
        SetTokenItems(tree); // the items read before the damage
        throw;
    }
    SetTokenItems(tree);
}

bool TPrefs::SaveTreeItemsToFile(const QString &fileName)
{
    // The tokens as lines, one item a line in list order, for the question about a character
    // the file cannot hold; No writes nothing.
    QStringList lines;
    for (QTreeWidgetItemIterator it(TokenList); *it; ++it)
        lines << (*it)->text(0) + " " + (*it)->text(1);
    if (!MayStore(lines.join('\n'), fileName))
        return false;
    TokenStream::SaveFile(fileName, TokenItems(true));
    return true;
}

std::string TPrefs::tokenContent() const
{
    return TokenStream::WriteTreeItems(TokenItems(false));
}

void TPrefs::loadTokens()
{
    const QString path = dataPath("Tokens.tolm");
    if (!FileSystem::exists(path))
        return; // the list keeps what it holds
    try {
        LoadTreeItemsFromFile(path);
    } catch (...) {
        tokensLoadFailed_ = true;
        tokensAtFailure_ = tokenContent();
        throw;
    }
    tokensLoadFailed_ = false;
}

void TPrefs::saveTokens()
{
    if (tokensLoadFailed_ && tokenContent() == tokensAtFailure_)
        return; // never loaded, unchanged since: leave the file as it is
    const QString path = dataPath("Tokens.tolm");
    if (TokenList->topLevelItemCount() > 0)
        SaveTreeItemsToFile(path);
    else if (FileSystem::exists(path))
        QFile::remove(path);
    tokensLoadFailed_ = false;
}
