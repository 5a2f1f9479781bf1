#pragma once
// The class model: one node per script class, a class's children being the classes that extend
// it. Classes are addressed by position, the 0-based index of the node in a pre-order walk of
// the whole tree; -1 (and any position outside the tree) means no class.
//
// Lookups by name and by file go through indexes, and the pre-order between two nodes is
// decided from their ancestry and their order among siblings, so building a model of n classes
// costs about n log n instead of n squared. The results are those of a plain walk in pre-order:
// where several nodes match, the first in pre-order wins.
//
// The nodes live in large blocks. Each index is an open-addressed table with a slot for each
// distinct hash of its keys (32 bits, taken and compared without regard to letter case): the
// slot holds the hash and the first of the nodes with it, the rest being chained through the
// nodes themselves. A node is some hundred bytes visited at random over megabytes, so a lookup
// reads only the nodes of its own key: an absent key costs one slot, and the many children of
// one parent name make one slot, not a cluster. Adding a node reads no other node and allocates
// nothing but its strings. A new node joins the indexes a few additions later, or at the next
// lookup: the tables of a large model are far bigger than the processor's cache, so a node's
// slots are fetched before they are written.
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <new>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ClassTree;

// A font of a node's own (the cache file's font block); class nodes never have one.
struct NodeFont {
    int32_t Height = 0;
    uint8_t Pitch = 0;
    uint8_t Style = 0;
    std::string Name;
    int32_t Color = 0;
};

class ClassNode {
public:
    // The display text; in the class model it equals ClassName.
    const std::string &Text() const { return text_; }
    const std::string &ClassName() const { return className_; }
    const std::string &ParentName() const { return parentName_; }
    const std::string &FileName() const { return fileName_; }
    const std::string &PackageName() const { return packageName_; }

    ClassNode *Parent() const { return parent_; }
    const std::vector<ClassNode *> &Children() const { return children_; }
    int Count() const { return int(children_.size()); }
    // A node can be expanded only while it has children.
    bool Expanded() const { return expanded_ && !children_.empty(); }
    void SetExpanded(bool on) { expanded_ = on; }

    // The display state the tree control keeps for each node; the class model leaves it at
    // these defaults, and the cache file carries it.
    int32_t ImageIndex = -1, SelectedIndex = -1, StateIndex = -1, OverlayIndex = -1;
    int32_t IntegralHeight = 1;
    uint8_t CheckState = 0;
    uint8_t CheckType = 0; // of the node's children
    bool Enabled = true;
    bool Selected = false;
    int32_t Data = 0;
    bool ParentColor = true;
    int32_t Color = 0;
    bool ParentFont = true;
    NodeFont Font;

private:
    friend class ClassTree;
    std::string text_, className_, parentName_, fileName_, packageName_;
    ClassNode *parent_ = nullptr;
    std::vector<ClassNode *> children_; // ordered by seq_
    uint64_t seq_ = 0;                  // order among siblings
    mutable int pos_ = -1;
    bool expanded_ = false;
    // What the indexes need, together at the end of the node: the next node with the same hash
    // in the name, parent-name and file-name indexes, and the hash of each key, so the tables
    // are filled without reading the strings again. A key's hash is taken as the key is set,
    // while its bytes are at hand; keyed_ holds a bit per key that is not empty. A slot names
    // its first node by id_, the node's place in the blocks, in half a pointer's room.
    mutable bool inIndexes_ = false; // chained in the indexes
    uint8_t keyed_ = 0;
    uint32_t id_ = 0;
    ClassNode *nextByName_ = nullptr, *nextByParent_ = nullptr, *nextByFile_ = nullptr;
    uint32_t hashName_ = 0, hashParent_ = 0, hashFile_ = 0;
};

// The sort order of node texts: byte by byte, a to z taken as A to Z, other bytes by their
// unsigned value; a prefix comes first. Negative, zero or positive.
int CompareNodeText(const std::string &a, const std::string &b);

class ClassTree {
public:
    ClassTree();
    ~ClassTree();
    ClassTree(const ClassTree &) = delete;
    ClassTree &operator=(const ClassTree &) = delete;

    void Clear();
    // Makes room for this many nodes in the indexes (a hint; the tables grow as needed).
    void Reserve(size_t nodes);
    // Puts the nodes not yet indexed into the indexes; every lookup does this first, so it
    // only decides when the cost is paid.
    void IndexPending() const;
    bool Empty() const { return nodes_.empty(); }
    int Count() const { return int(nodes_.size()); }
    // The node at a position, nullptr outside 0 .. Count()-1.
    ClassNode *Item(int pos) const;
    // The position of a node of this tree, -1 for nullptr.
    int IndexOf(const ClassNode *node) const;
    const std::vector<ClassNode *> &TopLevel() const
    {
        CompactTop();
        return top_;
    }
    // The nodes in pre-order.
    const std::vector<ClassNode *> &PreOrder() const;
    // Asks for the memory a walk in pre-order reads a few places after position pos: the nodes'
    // own bytes, and a little later their strings and child lists. A walk over a large model
    // jumps about in memory; this changes nothing.
    void FetchPreOrderAhead(int pos) const;

    // Adds a node as the last child of parent, or as the last top-level node when parent is
    // nullptr.
    ClassNode *Add(ClassNode *parent, std::string text);
    // Sets the four class strings (the setters only store; nothing is re-sorted).
    void SetClassFields(ClassNode *node, std::string className, std::string parentName,
                        std::string fileName, std::string packageName);
    void SetParentName(ClassNode *node, std::string parentName);
    // Moves node with its subtree to become the last child of target, which is then expanded.
    // Refused (false) when target is the node itself or lies inside its subtree.
    bool MoveTo(ClassNode *node, ClassNode *target);
    // Orders the top level and the children of every node by CompareNodeText; nodes whose
    // texts compare equal keep their order.
    void Sort();

    // Visits node and the classes below it in pre-order (a node, then its children's subtrees
    // from first to last), then, unless onlyBranch, each sibling after node the same way: the
    // order in which a search over the hierarchy takes the class files. The walk ends when
    // visit returns false. Nothing is visited for nullptr.
    void WalkBranch(const ClassNode *node, bool onlyBranch,
                    const std::function<bool(const ClassNode *)> &visit) const;
    // The same walk over any tree of this shape, such as a view that shows the classes:
    // parent(n) is n's parent or nullptr, count(p) the number of p's children (of the top
    // level for nullptr) and at(p, i) the i-th of them. A node not found among its siblings is
    // walked with its subtree only.
    template <typename Node, typename ParentOf, typename ChildCount, typename ChildAt,
              typename Visit>
    static void WalkBranch(Node *node, bool onlyBranch, ParentOf parent, ChildCount count,
                           ChildAt at, Visit visit);

    // True when a comes before b in pre-order.
    bool Precedes(const ClassNode *a, const ClassNode *b) const;
    // True when node lies in the subtree of root (root included).
    static bool InSubtree(const ClassNode *node, const ClassNode *root);

    // The first node in pre-order whose text equals name ignoring case and, when package is
    // not empty, whose package equals it exactly; nullptr when name is empty or none matches.
    ClassNode *FindNode(const std::string &name, const std::string &package) const;
    // The first node in pre-order whose file name equals fileName ignoring case.
    ClassNode *FindNodeByFile(const std::string &fileName) const;
    int FindClass(const std::string &name, const std::string &package) const
    {
        return IndexOf(FindNode(name, package));
    }
    int FindClassByFile(const std::string &fileName) const
    {
        return IndexOf(FindNodeByFile(fileName));
    }
    // Every node whose parent name equals name ignoring case, in pre-order.
    std::vector<ClassNode *> NodesWithParentName(const std::string &name) const;
    // Asks for the memory that FindNode(parentName), the lookups of className (FindNode,
    // NodesWithParentName) and the indexing of a class of that name and parent will read, ahead
    // of those calls; changes nothing.
    void PrefetchClassLookups(std::string_view className, std::string_view parentName) const;

    // The check type the tree applies to its top-level nodes (carried by the cache file).
    uint8_t TopCheckType = 0;

private:
    // A table with linear probing of the distinct hashes of the keys; Field names the string
    // and the link that the nodes of one hash are chained through. Keys that differ but share
    // a hash (a chance of one in four thousand million for two keys) share a chain, and a lookup
    // compares the key of each node it takes, so adding a node need not compare any. A slot is
    // free while head is 0; a hash's first slot is the hash masked to the table.
    struct Index {
        struct Slot {
            uint32_t hash = 0;
            uint32_t head = 0; // id_ + 1 of the first node of the chain
        };
        std::vector<Slot> table; // a power of two in size, or empty
        size_t keys = 0;         // slots in use, at most three quarters of them
    };
    enum class Field { Name, Parent, File };
    static const std::string &KeyOf(const ClassNode *n, Field f);
    static ClassNode *&NextOf(ClassNode *n, Field f);
    static uint32_t &HashOf(ClassNode *n, Field f);
    static void Grow(Index &ix, size_t size);
    // The slot of hash, or the free slot where its probe run ends; the table is not empty.
    static size_t Probe(const Index &ix, uint32_t hash);
    // Empties slot i, moving later slots of its run back so every key stays reachable.
    static void FreeSlot(Index &ix, size_t i);
    // Takes the hash of n's key f, which has just been set.
    static void HashKey(ClassNode *n, Field f);
    // Chains n under the hash of its key f when that is not empty, adding the hash's slot
    // (growing the table first when it is full) when n is its first node.
    void Insert(Index &ix, Field f, ClassNode *n) const;
    // Hashes n's key f and inserts n.
    void IndexAdd(Index &ix, Field f, ClassNode *n) const;
    void IndexRemove(Index &ix, Field f, ClassNode *n) const;
    // The three indexes with the key each one holds.
    std::array<std::pair<Index *, Field>, 3> Tables() const;
    // Asks for the table slots of n's keys ahead of their use.
    void FetchSlots(ClassNode &n) const;
    // Chains the first pending node into the indexes.
    void IndexNext() const;
    static constexpr size_t IndexLag = 4; // nodes between fetching a node's slots and using them
    // Sets n's key f to value, keeping the indexes right.
    void SetKey(ClassNode *n, Field f, std::string value);
    // Every node whose key equals key ignoring case, in no particular order.
    template <typename Fn> void ForEachMatch(const Index &ix, Field f, const std::string &key,
                                             Fn fn) const;
    ClassNode *FirstOf(const Index &ix, Field f, const std::string &key,
                       const std::function<bool(const ClassNode *)> &accept) const;
    void Renumber() const;

    // Owns every node (children are links), in blocks that double in size: a node never
    // moves, a load allocates a handful of blocks however many nodes it reads, a small model
    // stays small, and the blocks of a large one are backed by huge pages (LargeMemory).
    // Nodes are constructed as they are added.
    class NodeBlocks {
    public:
        NodeBlocks() = default;
        NodeBlocks(const NodeBlocks &) = delete;
        NodeBlocks &operator=(const NodeBlocks &) = delete;
        ~NodeBlocks() { clear(); }
        ClassNode &emplace_back()
        {
            const Place at = placeOf(size_);
            if (at.block == blocks_.size())
                addBlock();
            ClassNode *n = new (blocks_[at.block] + at.offset) ClassNode();
            ++size_;
            return *n;
        }
        void clear();
        size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        ClassNode &operator[](size_t i) const
        {
            const Place at = placeOf(i);
            return blocks_[at.block][at.offset];
        }

    private:
        static constexpr size_t kFirst = 256; // block b holds kFirst << b nodes
        struct Place {
            size_t block, offset;
        };
        // Block b starts at node kFirst * (2^b - 1).
        static Place placeOf(size_t i)
        {
            const size_t b = size_t(std::bit_width(i / kFirst + 1)) - 1;
            return {b, i - kFirst * ((size_t(1) << b) - 1)};
        }
        void addBlock();
        std::vector<ClassNode *> blocks_; // raw storage; the first size_ nodes are alive
        size_t size_ = 0;
    };
    NodeBlocks nodes_;
    // A node moved away from the top level stays listed there (its parent set) until the list
    // is next read: a large scan moves thousands of waiting classes out of a long top level.
    mutable std::vector<ClassNode *> top_;
    mutable size_t movedFromTop_ = 0;
    void CompactTop() const;
    uint64_t nextSeq_ = 1;
    mutable std::vector<ClassNode *> order_;
    mutable bool orderValid_ = true;
    // The indexes hold the first indexedCount_ nodes of nodes_; the rest are pending.
    mutable Index byName_, byParent_, byFile_;
    mutable size_t indexedCount_ = 0;
    // The hashes of the last few PrefetchClassLookups calls.
    struct Ahead {
        uint32_t name = 0, parent = 0;
        bool hasName = false, hasParent = false;
    };
    mutable std::array<Ahead, 2> ahead_{};
    mutable size_t aheadAt_ = 0;
};

template <typename Node, typename ParentOf, typename ChildCount, typename ChildAt, typename Visit>
void ClassTree::WalkBranch(Node *node, bool onlyBranch, ParentOf parent, ChildCount count,
                           ChildAt at, Visit visit)
{
    if (!node)
        return;
    // A stack of our own: a deep or wide tree must not exhaust the call stack.
    std::vector<Node *> pending;
    int from = -1, siblings = 0;
    Node *up = nullptr;
    if (!onlyBranch) {
        up = parent(node);
        siblings = count(up);
        for (int i = 0; i < siblings && from < 0; ++i)
            if (at(up, i) == node)
                from = i;
    }
    if (from < 0)
        pending.push_back(node);
    for (int i = siblings - 1; from >= 0 && i >= from; --i)
        pending.push_back(at(up, i));
    while (!pending.empty()) {
        Node *n = pending.back();
        pending.pop_back();
        if (!visit(n))
            return;
        for (int i = count(n) - 1; i >= 0; --i)
            pending.push_back(at(n, i));
    }
}
