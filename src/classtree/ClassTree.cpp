#include "classtree/ClassTree.h"

#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"
#include "platform/LargeMemory.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// A to Z for a to z in each byte of a word; other bytes, those from 0x80 up included, stay.
inline uint64_t foldWord(uint64_t w)
{
    // Works on the low seven bits, so no byte carries into the next. For 'a', 0x61 + 0x1F = 0x80
    // sets the high bit and 0x61 + 5 = 0x66 does not, so the byte is marked; 0x80 >> 2 = 0x20
    // turns it into 0x41, 'A'. For '{', 0x7B + 5 = 0x80 rules it out.
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    const uint64_t low7 = w & ~highs;
    const uint64_t atLeastA = low7 + (0x80 - 'a') * ones;
    const uint64_t aboveZ = low7 + (0x80 - 'z' - 1) * ones;
    const uint64_t lower = atLeastA & ~aboveZ & ~w & highs;
    return w ^ (lower >> 2);
}

// A hash of the bytes with a to z taken as A to Z, eight bytes at a time.
size_t foldedHash(std::string_view s)
{
    uint64_t h = 0x9e3779b97f4a7c15ull ^ s.size();
    const char *p = s.data();
    size_t n = s.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ foldWord(w)) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    if (n) {
        uint64_t w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ foldWord(w)) * 0xff51afd7ed558ccdull;
    }
    h ^= h >> 29;
    h *= 0xc4ceb9fe1a85ec53ull;
    return size_t(h ^ (h >> 32));
}

uint32_t hashOf(std::string_view key) { return uint32_t(foldedHash(key)); }

constexpr uint8_t keyBit(int f) { return uint8_t(1u << f); }

// A table holds at most three quarters of its size in keys: a probe run then stays short, and an
// absent key mostly ends at the slot it starts from or the next.
constexpr bool roomFor(size_t keys, size_t size) { return keys * 4 <= size * 3; }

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
    size_t i = 0;
    // Eight bytes at a time up to the first word that differs once folded, which holds the first
    // byte that differs.
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y && foldWord(x) != foldWord(y))
            break;
    }
    for (; i < n; ++i) {
        unsigned char x = asciiUpper((unsigned char)a[i]), y = asciiUpper((unsigned char)b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

void ClassTree::NodeBlocks::addBlock()
{
    const size_t count = kFirst << blocks_.size();
    blocks_.push_back(static_cast<ClassNode *>(LargeMemory::Allocate(count * sizeof(ClassNode))));
}

void ClassTree::NodeBlocks::clear()
{
    for (size_t i = 0; i < size_; ++i)
        (*this)[i].~ClassNode();
    for (ClassNode *block : blocks_)
        LargeMemory::Free(block);
    blocks_.clear();
    size_ = 0;
}

ClassTree::ClassTree() = default;
ClassTree::~ClassTree() = default;

void ClassTree::Clear()
{
    top_.clear();
    movedFromTop_ = 0;
    nodes_.clear();
    byName_ = Index();
    byParent_ = Index();
    byFile_ = Index();
    indexedCount_ = 0;
    ahead_ = {};
    aheadAt_ = 0;
    order_.clear();
    orderValid_ = true;
    nextSeq_ = 1;
}

void ClassTree::CompactTop() const
{
    if (movedFromTop_ == 0)
        return;
    std::erase_if(top_, [](const ClassNode *n) { return n->parent_ != nullptr; });
    movedFromTop_ = 0;
}

void ClassTree::Renumber() const
{
    CompactTop();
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

// Rebuilds the order only if a change has invalidated it. The returned list is the live one, so do
// not change the tree while looping over it.
const std::vector<ClassNode *> &ClassTree::PreOrder() const
{
    if (!orderValid_)
        Renumber();
    return order_;
}

void ClassTree::FetchPreOrderAhead(int pos) const
{
    constexpr size_t NodeAhead = 8, StringsAhead = 4;
    const std::vector<ClassNode *> &o = PreOrder();
    const size_t at = size_t(pos);
    if (pos < 0)
        return;
    if (at + NodeAhead < o.size()) {
        const char *from = reinterpret_cast<const char *>(&o[at + NodeAhead]->text_);
        const char *to = reinterpret_cast<const char *>(&o[at + NodeAhead]->children_ + 1);
        for (; from < to; from += 64)
            __builtin_prefetch(from);
        __builtin_prefetch(to - 1);
    }
    if (at + StringsAhead < o.size()) {
        const ClassNode *n = o[at + StringsAhead];
        for (const std::string *s : {&n->text_, &n->className_, &n->fileName_, &n->packageName_})
            __builtin_prefetch(s->data());
        __builtin_prefetch(n->children_.data());
    }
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
    // Called for its side effect: pos_ is reliable only while the order is valid.
    PreOrder();
    return node->pos_;
}

ClassNode *ClassTree::Add(ClassNode *parent, std::string text)
{
    ClassNode *n = &nodes_.emplace_back();
    n->id_ = uint32_t(nodes_.size() - 1);
    n->text_ = std::move(text);
    n->parent_ = parent;
    n->seq_ = nextSeq_++;
    (parent ? parent->children_ : top_).push_back(n);
    HashKey(n, Field::Name);
    // The node before this one has all its keys by now. A large table misses the processor's
    // cache at nearly every slot, so that node's slots are fetched now, and it joins the
    // indexes a few nodes later, when they have arrived.
    const size_t count = nodes_.size();
    if (count >= 2)
        FetchSlots(nodes_[count - 2]);
    while (count - indexedCount_ > IndexLag + 1)
        IndexNext();
    // A node that lands at the end of the pre-order keeps every other position: it is
    // numbered in place. So it is when its parent's subtree ends the order, as it always does
    // while a tree is read in pre-order (the cache); the walk up from the last node stops at
    // the parent, and once the order is invalid nothing is walked.
    if (orderValid_ && (!parent || (!order_.empty() && InSubtree(order_.back(), parent)))) {
        n->pos_ = int(order_.size());
        order_.push_back(n);
    } else {
        orderValid_ = false;
    }
    return n;
}

void ClassTree::SetClassFields(ClassNode *n, std::string className, std::string parentName,
                               std::string fileName, std::string packageName)
{
    n->className_ = std::move(className);
    SetKey(n, Field::Parent, std::move(parentName));
    SetKey(n, Field::File, std::move(fileName));
    n->packageName_ = std::move(packageName);
}

void ClassTree::SetParentName(ClassNode *n, std::string parentName)
{
    SetKey(n, Field::Parent, std::move(parentName));
}

void ClassTree::SetKey(ClassNode *n, Field f, std::string value)
{
    std::string &key = f == Field::Parent ? n->parentName_ : n->fileName_;
    Index &ix = f == Field::Parent ? byParent_ : byFile_;
    if (!n->inIndexes_) {
        key = std::move(value);
        HashKey(n, f);
        // The next lookup indexes the node, and a scan makes one right after each class it adds.
        if ((n->keyed_ & keyBit(int(f))) && !ix.table.empty())
            __builtin_prefetch(&ix.table[HashOf(n, f) & (ix.table.size() - 1)], 1);
        return;
    }
    IndexRemove(ix, f, n);
    key = std::move(value);
    IndexAdd(ix, f, n);
}

// A node counts as part of its own subtree, so MoveTo also refuses to put a node under itself.
bool ClassTree::InSubtree(const ClassNode *node, const ClassNode *root)
{
    for (const ClassNode *p = node; p; p = p->parent_)
        if (p == root)
            return true;
    return false;
}

bool ClassTree::MoveTo(ClassNode *node, ClassNode *target)
{
    // Only the node itself lies in the subtree of a node without children: the walk up from the
    // target (a random visit per level of a deep tree) is needed only for a node with some.
    if (!node || !target || (node->children_.empty() ? target == node : InSubtree(target, node)))
        return false;
    if (!node->parent_) {
        ++movedFromTop_;
    } else {
        std::vector<ClassNode *> &sib = node->parent_->children_;
        // Siblings are ordered by seq_, so the node is found by bisection.
        auto it = std::lower_bound(
            sib.begin(), sib.end(), node,
            [](const ClassNode *a, const ClassNode *b) { return a->seq_ < b->seq_; });
        if (it != sib.end() && *it == node)
            sib.erase(it);
        else
            sib.erase(std::find(sib.begin(), sib.end(), node));
    }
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
    CompactTop();
    sortList(top_);
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].children_.size() > 1)
            sortList(nodes_[i].children_);
    orderValid_ = false;
}

void ClassTree::WalkBranch(const ClassNode *node, bool onlyBranch,
                           const std::function<bool(const ClassNode *)> &visit) const
{
    CompactTop();
    WalkBranch(
        node, onlyBranch, [](const ClassNode *n) { return n->Parent(); },
        [this](const ClassNode *p) { return p ? p->Count() : int(top_.size()); },
        [this](const ClassNode *p, int i) -> const ClassNode * {
            return p ? p->Children()[size_t(i)] : top_[size_t(i)];
        },
        visit);
}

// Compares places from the parent links and seq_ alone, so it works without a rebuild. Both nodes
// are first brought to the same depth, then climb together until they are siblings. The cost grows
// with depth, not with the number of nodes.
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

const std::string &ClassTree::KeyOf(const ClassNode *n, Field f)
{
    return f == Field::Name ? n->text_ : f == Field::Parent ? n->parentName_ : n->fileName_;
}

ClassNode *&ClassTree::NextOf(ClassNode *n, Field f)
{
    return f == Field::Name ? n->nextByName_ : f == Field::Parent ? n->nextByParent_ : n->nextByFile_;
}

uint32_t &ClassTree::HashOf(ClassNode *n, Field f)
{
    return f == Field::Name ? n->hashName_ : f == Field::Parent ? n->hashParent_ : n->hashFile_;
}

void ClassTree::Reserve(size_t nodes)
{
    size_t size = 64;
    while (!roomFor(nodes, size))
        size *= 2;
    for (auto [ix, f] : Tables())
        if (ix->table.size() < size)
            Grow(*ix, size);
}

// Empty keys are never looked up, so they are not indexed. A node is in a chain only while its
// key is not empty, and it leaves the chain before its key changes.
void ClassTree::HashKey(ClassNode *n, Field f)
{
    const std::string &k = KeyOf(n, f);
    if (k.empty()) {
        n->keyed_ &= uint8_t(~keyBit(int(f)));
        return;
    }
    n->keyed_ |= keyBit(int(f));
    HashOf(n, f) = hashOf(k);
}

// The slots are laid again from the hashes they hold: no node is read.
void ClassTree::Grow(Index &ix, size_t size)
{
    std::vector<Index::Slot> old(size);
    old.swap(ix.table);
    const size_t mask = size - 1;
    for (const Index::Slot &s : old) {
        if (!s.head)
            continue;
        size_t i = s.hash & mask;
        while (ix.table[i].head)
            i = (i + 1) & mask;
        ix.table[i] = s;
    }
}

size_t ClassTree::Probe(const Index &ix, uint32_t hash)
{
    const size_t mask = ix.table.size() - 1;
    size_t i = hash & mask;
    while (ix.table[i].head && ix.table[i].hash != hash)
        i = (i + 1) & mask;
    return i;
}

// Deletion without markers: a later slot of the run moves into the hole unless its own first
// slot lies after the hole, where a probe for it would not pass the hole.
void ClassTree::FreeSlot(Index &ix, size_t i)
{
    const size_t mask = ix.table.size() - 1;
    for (size_t j = (i + 1) & mask; ix.table[j].head; j = (j + 1) & mask) {
        const size_t home = ix.table[j].hash & mask;
        if (((j - home) & mask) >= ((j - i) & mask)) {
            ix.table[i] = ix.table[j];
            i = j;
        }
    }
    ix.table[i] = Index::Slot();
    --ix.keys;
}

void ClassTree::Insert(Index &ix, Field f, ClassNode *n) const
{
    if (!(n->keyed_ & keyBit(int(f))))
        return;
    if (ix.table.empty())
        Grow(ix, 64);
    const uint32_t hash = HashOf(n, f);
    size_t i = Probe(ix, hash);
    if (ix.table[i].head) {
        NextOf(n, f) = &nodes_[ix.table[i].head - 1];
    } else {
        if (!roomFor(ix.keys + 1, ix.table.size())) {
            Grow(ix, ix.table.size() * 2);
            i = Probe(ix, hash);
        }
        ix.table[i].hash = hash;
        ++ix.keys;
        NextOf(n, f) = nullptr;
    }
    ix.table[i].head = n->id_ + 1;
}

void ClassTree::IndexAdd(Index &ix, Field f, ClassNode *n) const
{
    HashKey(n, f);
    Insert(ix, f, n);
}

std::array<std::pair<ClassTree::Index *, ClassTree::Field>, 3> ClassTree::Tables() const
{
    return {{{&byName_, Field::Name}, {&byParent_, Field::Parent}, {&byFile_, Field::File}}};
}

void ClassTree::FetchSlots(ClassNode &n) const
{
    for (auto [ix, f] : Tables())
        if ((n.keyed_ & keyBit(int(f))) && !ix->table.empty())
            __builtin_prefetch(&ix->table[HashOf(&n, f) & (ix->table.size() - 1)], 1);
}

void ClassTree::IndexNext() const
{
    ClassNode &n = nodes_[indexedCount_++];
    for (auto [ix, f] : Tables())
        Insert(*ix, f, &n);
    n.inIndexes_ = true;
}

void ClassTree::IndexPending() const
{
    while (indexedCount_ < nodes_.size())
        IndexNext();
}

void ClassTree::IndexRemove(Index &ix, Field f, ClassNode *n) const
{
    if (!(n->keyed_ & keyBit(int(f))) || ix.table.empty())
        return;
    const size_t i = Probe(ix, HashOf(n, f));
    Index::Slot &s = ix.table[i];
    if (!s.head)
        return;
    ClassNode *&next = NextOf(n, f);
    ClassNode *head = &nodes_[s.head - 1];
    if (head == n) {
        if (next)
            s.head = next->id_ + 1;
        else
            FreeSlot(ix, i);
    } else {
        ClassNode *before = head;
        while (NextOf(before, f) && NextOf(before, f) != n)
            before = NextOf(before, f);
        if (!NextOf(before, f))
            return;
        NextOf(before, f) = next;
    }
    next = nullptr;
}

template <typename Fn>
void ClassTree::ForEachMatch(const Index &ix, Field f, const std::string &key, Fn fn) const
{
    IndexPending();
    if (key.empty() || ix.table.empty())
        return;
    const Index::Slot &s = ix.table[Probe(ix, hashOf(key))];
    for (ClassNode *n = s.head ? &nodes_[s.head - 1] : nullptr; n; n = NextOf(n, f))
        if (sameTextAscii(KeyOf(n, f), key))
            fn(n);
}

ClassNode *ClassTree::FirstOf(const Index &ix, Field f, const std::string &key,
                              const std::function<bool(const ClassNode *)> &accept) const
{
    // Chains run newest first and are reshuffled by Grow, so the first match found means nothing.
    // Every match is weighed, and the earliest in pre-order wins.
    ClassNode *best = nullptr;
    ForEachMatch(ix, f, key, [&](ClassNode *n) {
        if (accept(n) && (!best || Precedes(n, best)))
            best = n;
    });
    return best;
}

ClassNode *ClassTree::FindNode(const std::string &name, const std::string &package) const
{
    // An empty package accepts a node from any package. The package is compared exactly, letter
    // case included, unlike the name.
    return FirstOf(byName_, Field::Name, name, [&](const ClassNode *n) {
        return package.empty() || n->packageName_ == package;
    });
}

ClassNode *ClassTree::FindNodeByFile(const std::string &fileName) const
{
    return FirstOf(byFile_, Field::File, fileName, [](const ClassNode *) { return true; });
}

std::vector<ClassNode *> ClassTree::NodesWithParentName(const std::string &name) const
{
    // Collected into a separate list, so a caller may move the nodes, as AddClass does, without
    // disturbing its own loop.
    std::vector<ClassNode *> out;
    ForEachMatch(byParent_, Field::Parent, name, [&](ClassNode *n) { out.push_back(n); });
    std::sort(out.begin(), out.end(),
              [this](const ClassNode *a, const ClassNode *b) { return Precedes(a, b); });
    return out;
}

void ClassTree::PrefetchClassLookups(std::string_view className, std::string_view parentName) const
{
    const Ahead now{hashOf(className), hashOf(parentName), !className.empty(), !parentName.empty()};
    auto fetch = [](const Index &ix, bool keyed, uint32_t hash) {
        if (keyed && !ix.table.empty())
            __builtin_prefetch(&ix.table[hash & (ix.table.size() - 1)]);
    };
    fetch(byName_, now.hasName, now.name);
    fetch(byName_, now.hasParent, now.parent);
    fetch(byParent_, now.hasName, now.name);
    fetch(byParent_, now.hasParent, now.parent); // where a class of that parent joins the index
    // The slots asked for a few calls ago have come by now: the first node of a key found there
    // (the parent, a class waiting for this one) is asked for in turn, where the lookup reads it.
    const Ahead then = ahead_[aheadAt_];
    ahead_[aheadAt_] = now;
    aheadAt_ = (aheadAt_ + 1) % ahead_.size();
    auto first = [this](const Index &ix, bool keyed, uint32_t hash) -> const ClassNode * {
        if (!keyed || ix.table.empty())
            return nullptr;
        const Index::Slot &s = ix.table[Probe(ix, hash)];
        return s.head ? &nodes_[s.head - 1] : nullptr;
    };
    if (const ClassNode *n = first(byName_, then.hasParent, then.parent)) {
        __builtin_prefetch(&n->text_);
        __builtin_prefetch(&n->nextByName_);
    }
    if (const ClassNode *n = first(byParent_, then.hasName, then.name)) {
        __builtin_prefetch(&n->parentName_);
        __builtin_prefetch(&n->nextByParent_);
    }
}
