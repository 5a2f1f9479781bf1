#include "classtree/ClassTree.h"

#include "platform/FileSystem.h"

#include <algorithm>

namespace {

inline unsigned char fold(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? (unsigned char)(c - 'a' + 'A') : c;
}

std::string key(const std::string &s)
{
    return FileSystem::upperAscii(s);
}

int depthOf(const ClassNode *n)
{
    int d = 0;
    for (const ClassNode *p = n->Parent(); p; p = p->Parent())
        ++d;
    return d;
}

} // namespace

int CompareNodeText(const std::string &a, const std::string &b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = fold((unsigned char)a[i]), y = fold((unsigned char)b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

ClassTree::ClassTree() = default;
ClassTree::~ClassTree() = default;

void ClassTree::Clear()
{
    top_.clear();
    nodes_.clear();
    byName_.clear();
    byParent_.clear();
    byFile_.clear();
    order_.clear();
    orderValid_ = true;
    nextSeq_ = 1;
}

void ClassTree::Renumber() const
{
    order_.clear();
    order_.reserve(nodes_.size());
    // An explicit stack: a deep chain of classes must not exhaust the call stack.
    std::vector<std::pair<const std::vector<ClassNode *> *, size_t>> stack;
    stack.push_back({&top_, 0});
    while (!stack.empty()) {
        auto &[list, i] = stack.back();
        if (i >= list->size()) {
            stack.pop_back();
            continue;
        }
        ClassNode *n = (*list)[i++];
        n->pos_ = int(order_.size());
        order_.push_back(n);
        if (!n->children_.empty())
            stack.push_back({&n->children_, 0});
    }
    orderValid_ = true;
}

const std::vector<ClassNode *> &ClassTree::PreOrder() const
{
    if (!orderValid_)
        Renumber();
    return order_;
}

ClassNode *ClassTree::Item(int pos) const
{
    const auto &o = PreOrder();
    if (pos < 0 || pos >= int(o.size()))
        return nullptr;
    return o[size_t(pos)];
}

int ClassTree::IndexOf(const ClassNode *node) const
{
    if (!node)
        return -1;
    PreOrder();
    return node->pos_;
}

ClassNode *ClassTree::Add(ClassNode *parent, const std::string &text)
{
    nodes_.push_back(std::make_unique<ClassNode>());
    ClassNode *n = nodes_.back().get();
    n->text_ = text;
    n->parent_ = parent;
    n->seq_ = nextSeq_++;
    (parent ? parent->children_ : top_).push_back(n);
    IndexAdd(byName_, key(text), n);
    if (orderValid_ && !parent) {
        // Appending at the top level keeps every other position: number it in place.
        n->pos_ = int(order_.size());
        order_.push_back(n);
    } else {
        orderValid_ = false;
    }
    return n;
}

void ClassTree::SetClassFields(ClassNode *n, const std::string &className,
                               const std::string &parentName, const std::string &fileName,
                               const std::string &packageName)
{
    n->className_ = className;
    SetParentName(n, parentName);
    IndexRemove(byFile_, key(n->fileName_), n);
    n->fileName_ = fileName;
    IndexAdd(byFile_, key(n->fileName_), n);
    n->packageName_ = packageName;
}

void ClassTree::SetParentName(ClassNode *n, const std::string &parentName)
{
    IndexRemove(byParent_, key(n->parentName_), n);
    n->parentName_ = parentName;
    IndexAdd(byParent_, key(n->parentName_), n);
}

std::vector<ClassNode *> &ClassTree::SiblingsOf(ClassNode *node)
{
    return node->parent_ ? node->parent_->children_ : top_;
}

bool ClassTree::InSubtree(const ClassNode *node, const ClassNode *root)
{
    for (const ClassNode *p = node; p; p = p->parent_)
        if (p == root)
            return true;
    return false;
}

bool ClassTree::MoveTo(ClassNode *node, ClassNode *target)
{
    if (!node || !target || InSubtree(target, node))
        return false;
    std::vector<ClassNode *> &sib = SiblingsOf(node);
    // Siblings are ordered by seq_, so the node is found by bisection.
    auto it = std::lower_bound(sib.begin(), sib.end(), node,
                               [](const ClassNode *a, const ClassNode *b) { return a->seq_ < b->seq_; });
    if (it != sib.end() && *it == node)
        sib.erase(it);
    else
        sib.erase(std::find(sib.begin(), sib.end(), node));
    node->parent_ = target;
    node->seq_ = nextSeq_++;
    target->children_.push_back(node);
    target->expanded_ = true;
    orderValid_ = false;
    return true;
}

void ClassTree::Sort()
{
    auto less = [](const ClassNode *a, const ClassNode *b) {
        return CompareNodeText(a->text_, b->text_) < 0;
    };
    auto sortList = [&](std::vector<ClassNode *> &list) {
        std::stable_sort(list.begin(), list.end(), less);
        for (ClassNode *n : list)
            n->seq_ = nextSeq_++;
    };
    sortList(top_);
    for (auto &n : nodes_)
        if (n->children_.size() > 1)
            sortList(n->children_);
    orderValid_ = false;
}

bool ClassTree::Precedes(const ClassNode *a, const ClassNode *b) const
{
    if (a == b)
        return false;
    int da = depthOf(a), db = depthOf(b);
    const ClassNode *x = a, *y = b;
    while (da > db) {
        x = x->parent_;
        --da;
    }
    while (db > da) {
        y = y->parent_;
        --db;
    }
    if (x == y) // one is an ancestor of the other; the ancestor comes first
        return x == a;
    while (x->parent_ != y->parent_) {
        x = x->parent_;
        y = y->parent_;
    }
    return x->seq_ < y->seq_;
}

// Empty keys are never looked up, so they are not indexed.
void ClassTree::IndexAdd(Index &ix, const std::string &k, ClassNode *n)
{
    if (!k.empty())
        ix[k].push_back(n);
}

void ClassTree::IndexRemove(Index &ix, const std::string &k, ClassNode *n)
{
    if (k.empty())
        return;
    auto it = ix.find(k);
    if (it == ix.end())
        return;
    auto &v = it->second;
    auto pos = std::find(v.begin(), v.end(), n);
    if (pos != v.end())
        v.erase(pos);
    if (v.empty())
        ix.erase(it);
}

ClassNode *ClassTree::FirstOf(const std::vector<ClassNode *> *list,
                              const std::function<bool(const ClassNode *)> &accept) const
{
    if (!list)
        return nullptr;
    ClassNode *best = nullptr;
    for (ClassNode *n : *list)
        if (accept(n) && (!best || Precedes(n, best)))
            best = n;
    return best;
}

ClassNode *ClassTree::FindNode(const std::string &name, const std::string &package) const
{
    if (name.empty())
        return nullptr;
    auto it = byName_.find(key(name));
    return FirstOf(it == byName_.end() ? nullptr : &it->second, [&](const ClassNode *n) {
        return package.empty() || n->packageName_ == package;
    });
}

ClassNode *ClassTree::FindNodeByFile(const std::string &fileName) const
{
    if (fileName.empty())
        return nullptr;
    auto it = byFile_.find(key(fileName));
    return FirstOf(it == byFile_.end() ? nullptr : &it->second,
                   [](const ClassNode *) { return true; });
}

std::vector<ClassNode *> ClassTree::NodesWithParentName(const std::string &name) const
{
    auto it = byParent_.find(key(name));
    if (it == byParent_.end())
        return {};
    std::vector<ClassNode *> out = it->second;
    std::stable_sort(out.begin(), out.end(),
                     [this](const ClassNode *a, const ClassNode *b) { return Precedes(a, b); });
    return out;
}
