#pragma once
// The token list's item stream: the format of Tokens.tolm and of exported *.TKL files. The file is
// one item record (the list's invisible root) followed, in pre-order, by the records of its
// descendants. Records of every older layout are read; the newest layout (tag -10) is written.
// Every attribute is kept as read and written back in its place, so a file read and written again
// gives the same bytes, apart from the focus and selection flags.
//
// Nothing here trusts a count or a length from the file: nothing is reserved from them, strings
// are checked against the bytes that remain, and the tree is walked with an explicit stack.
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// Display flags of an item (int16 at the start of the attribute block). Other bits are kept.
enum TokenFlag : uint16_t {
    TokenFocused = 0x0002,
    TokenSelected = 0x0004,
    TokenCut = 0x0008,
    TokenUnderlined = 0x0010,
    TokenBold = 0x0020,
    TokenItalic = 0x0040,
    TokenExpanded = 0x0080,
    TokenStrikeOut = 0x0100,
};

// A cell style. Its values mean nothing to us; they are only carried.
struct TokenStyle {
    int32_t values[5] = {0, 0, 0, 0, 0}; // offsets 0, 4, 8, 12, 16
    uint8_t bytes[3] = {0, 0, 0};        // offsets 20, 21, 22
    int32_t value24 = 0;
    uint8_t byte28 = 0;
    int32_t value32 = 0;
    std::string text;
    bool operator==(const TokenStyle &) const = default;
};

// One item's record without its children. The defaults are a fresh item's values.
struct TokenItem {
    std::string text;          // the token
    uint16_t flags = 0;
    int32_t imageIndex = -1;
    int32_t stateImageIndex = -1;
    bool forceButtons = false;
    uint32_t color = 0;
    uint32_t rowBkColor = 0;
    uint32_t bkColor = 0;
    // Boolean bytes keep the value read.
    uint8_t parentColors = 1;
    uint8_t parentStyle = 1;
    uint8_t checkBoxEnabled = 1;
    uint8_t checkBoxState = 0;
    uint8_t showCheckBox = 0;
    uint8_t checkBoxType = 0;
    int32_t imageIndex2 = -1;
    int32_t stateImageIndex2 = -1;
    uint8_t enabled = 1;
    uint8_t hidden = 0;
    uint8_t useBkColor = 1;
    std::string hint;
    std::vector<std::string> columns; // the first is the token's value
    uint8_t useStyles = 0;
    TokenStyle mainStyle;
    std::vector<TokenStyle> styles;

    int parent = -1; // index of the parent in TokenTree::items; -1 for the root
    bool operator==(const TokenItem &) const = default;
};

// A whole list: items[0] is the root, and every item's parent stands before it. Siblings keep
// their order in the vector.
struct TokenTree {
    std::vector<TokenItem> items;

    TokenTree();                 // a fresh root (flag Expanded) and no items
    int addChild(int parent);    // appends a fresh item; returns its index
    std::vector<std::vector<int>> childLists() const;
};

namespace TokenStream {

// Deeper nesting than this is taken as a damaged file: the list control's own code walks the
// tree recursively, and a token list is flat in practice.
constexpr int kMaxDepth = 1000;
// A record may announce styles that it does not store; more than this in one record is taken as
// damage, and so is a stream that announces more in all than this plus one for every four of
// its bytes.
constexpr int kMaxUnstoredStyles = 1024;

// Reads one record with its children into tree.items[index]; children are appended after the
// last item. Raises EStreamError("Stream read error") on damage; what was read stays in tree.
void ReadTreeItem(const std::string &bytes, size_t &pos, TokenTree &tree, int index);
// The whole list: the root record into tree.items[0], whose old children are dropped first.
void ReadTreeItems(const std::string &bytes, TokenTree &tree);

// Appends the record of tree.items[index] and its subtree.
void WriteTreeItem(std::string &out, const TokenTree &tree, int index);
std::string WriteTreeItems(const TokenTree &tree);

// Whole files. Loading raises EFileError("Cannot open file <name>") when the file cannot be
// read (tree unchanged) and EStreamError on damage (tree holds what was read). Saving writes
// the file whole and atomically, or raises EFileError("Cannot create file <name>"), followed by
// the system's reason when the write itself failed.
void LoadFile(const QString &fileName, TokenTree &tree);
void SaveFile(const QString &fileName, const TokenTree &tree);

} // namespace TokenStream
