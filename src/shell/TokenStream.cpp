#include "shell/TokenStream.h"

#include "platform/AnsiText.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <limits>

TokenTree::TokenTree()
{
    items.emplace_back();
    items[0].flags = TokenExpanded;
}

int TokenTree::addChild(int parent)
{
    TokenItem item;
    item.parent = parent;
    items.push_back(std::move(item));
    return int(items.size()) - 1;
}

std::vector<std::vector<int>> TokenTree::childLists() const
{
    std::vector<std::vector<int>> out(items.size());
    for (size_t i = 1; i < items.size(); ++i) {
        const int p = items[i].parent;
        // A parent must stand before its child; anything else cannot be a tree.
        if (p >= 0 && size_t(p) < i)
            out[size_t(p)].push_back(int(i));
    }
    return out;
}

namespace TokenStream {
namespace {

[[noreturn]] void readError()
{
    throw EStreamError("Stream read error");
}

class Reader {
public:
    Reader(const std::string &b, size_t &p) : bytes_(b), pos_(p) {}

    const char *take(size_t n)
    {
        if (n > bytes_.size() - pos_)
            readError();
        const char *at = bytes_.data() + pos_;
        pos_ += n;
        return at;
    }
    uint8_t u8() { return uint8_t(*take(1)); }
    int32_t i32()
    {
        const auto *p = reinterpret_cast<const unsigned char *>(take(4));
        return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                       uint32_t(p[3]) << 24);
    }
    // A string of n bytes; a negative length is damage.
    std::string str(int32_t n)
    {
        if (n < 0)
            readError();
        const char *p = take(size_t(n));
        return std::string(p, size_t(n));
    }
    std::string str() { return str(i32()); }

private:
    const std::string &bytes_;
    size_t &pos_;
};

uint16_t u16At(const char *b, int off)
{
    return uint16_t(uint8_t(b[off]) | uint8_t(b[off + 1]) << 8);
}
int32_t i32At(const char *b, int off)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b + off);
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}
uint8_t u8At(const char *b, int off)
{
    return uint8_t(b[off]);
}

// Focus and selection never come back from a file, whatever part of the record follows.
uint16_t clearedFlags(uint16_t flags)
{
    return uint16_t(flags & ~(TokenFocused | TokenSelected));
}

TokenStyle readStyle(Reader &r)
{
    TokenStyle s;
    const char *b = r.take(36);
    for (int i = 0; i < 5; ++i)
        s.values[i] = i32At(b, i * 4);
    for (int i = 0; i < 3; ++i)
        s.bytes[i] = u8At(b, 20 + i);
    s.value24 = i32At(b, 24);
    s.byte28 = u8At(b, 28);
    s.value32 = i32At(b, 32);
    s.text = r.str();
    return s;
}

// An item's fixed block. The newest layout (48 bytes) has the row colour after the colour and
// its own UseBkColor byte at the end; the older one (44 bytes, withHidden false for tag -4, or
// its first 32 bytes for tag -3) has neither, so all after the colour stands 4 bytes earlier.
void readBlock(Reader &r, TokenItem &it, size_t size, bool newest, bool withHidden)
{
    const char *b = r.take(size);
    it.flags = clearedFlags(u16At(b, 0));
    it.imageIndex = i32At(b, 4);
    it.stateImageIndex = i32At(b, 8);
    it.forceButtons = i32At(b, 12) != 0;
    it.color = uint32_t(i32At(b, 16));
    int at = 20;
    if (newest) {
        it.rowBkColor = uint32_t(i32At(b, at));
        at += 4;
    }
    it.bkColor = uint32_t(i32At(b, at));
    it.parentColors = u8At(b, at + 4);
    it.parentStyle = u8At(b, at + 5);
    it.checkBoxEnabled = u8At(b, at + 6);
    it.checkBoxState = u8At(b, at + 7);
    it.showCheckBox = u8At(b, at + 8);
    it.checkBoxType = u8At(b, at + 9);
    if (size < size_t(at) + 24)
        return;
    it.imageIndex2 = i32At(b, at + 12);
    it.stateImageIndex2 = i32At(b, at + 16);
    it.enabled = u8At(b, at + 20);
    if (withHidden)
        it.hidden = u8At(b, at + 21);
    if (newest)
        it.useBkColor = u8At(b, at + 22);
}

// Reads one record up to and including its child count into tree.items[index], field by field,
// so that a damaged record keeps what was read of it. Returns the number of children announced.
// unstored counts down the styles the rest of the stream may still announce without storing.
int32_t readRecord(Reader &r, TokenTree &tree, int index, size_t &unstored)
{
    auto item = [&]() -> TokenItem & { return tree.items[size_t(index)]; };
    item().flags = clearedFlags(item().flags);
    const int32_t first = r.i32();
    int32_t tag = 0;
    int32_t textLength = first;
    if (first < 0) {
        tag = first;
        textLength = r.i32();
    }
    item().text = r.str(textLength);

    switch (tag) {
    case -10:
        readBlock(r, item(), 48, true, true);
        r.u8(); // its own UseBkColor byte; the block's value counts
        break;
    case -9:
    case -8:
    case -7:
    case -6:
        readBlock(r, item(), 44, false, true);
        item().useBkColor = r.u8();
        break;
    case -5:
        readBlock(r, item(), 44, false, true);
        break;
    case -4:
        readBlock(r, item(), 44, false, false);
        break;
    case -3:
        readBlock(r, item(), 32, false, false);
        break;
    default:
        break;
    }

    int32_t count = r.i32();
    if (count == -1) {
        const int32_t hintLength = r.i32();
        item().hint = hintLength < 0 ? std::string() : r.str(hintLength);
        count = r.i32();
    }
    item().columns.clear();
    for (int32_t i = 0; i < count; ++i)
        item().columns.push_back(r.str());

    if (tag != 0) {
        item().useStyles = r.u8();
        if (item().useStyles) {
            const uint8_t custom = tag <= -2 ? r.u8() : 0;
            item().styles.clear();
            if (custom == 0) {
                item().mainStyle = readStyle(r);
                const int32_t n = r.i32();
                for (int32_t i = 0; i < n; ++i)
                    item().styles.push_back(readStyle(r));
            } else {
                const int32_t n = r.i32();
                if (n > kMaxUnstoredStyles || (n > 0 && size_t(n) > unstored))
                    readError();
                if (n > 0) {
                    unstored -= size_t(n);
                    item().styles.assign(size_t(n), TokenStyle{});
                }
            }
        }
    }
    const int32_t children = r.i32();
    return children < 0 ? 0 : children;
}

// ---- writing --------------------------------------------------------------------------------

void putU8(std::string &o, uint8_t v)
{
    o.push_back(char(v));
}
void putU16(std::string &o, uint16_t v)
{
    o.push_back(char(v & 0xff));
    o.push_back(char(v >> 8));
}
void putI32(std::string &o, int32_t v)
{
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        o.push_back(char((u >> (8 * i)) & 0xff));
}
void putZeros(std::string &o, int n)
{
    o.append(size_t(n), '\0');
}
void putStr(std::string &o, const std::string &s)
{
    if (s.size() > size_t(std::numeric_limits<int32_t>::max()))
        throw EStreamError("Stream write error");
    putI32(o, int32_t(s.size()));
    o += s;
}

void putStyle(std::string &o, const TokenStyle &s)
{
    for (int32_t v : s.values)
        putI32(o, v);
    for (uint8_t b : s.bytes)
        putU8(o, b);
    putZeros(o, 1);
    putI32(o, s.value24);
    putU8(o, s.byte28);
    putZeros(o, 3);
    putI32(o, s.value32);
    putStr(o, s.text);
}

void putRecord(std::string &o, const TokenItem &it, size_t childCount)
{
    putI32(o, -10);
    putStr(o, it.text);
    putU16(o, uint16_t(it.flags & ~TokenFocused));
    putZeros(o, 2);
    putI32(o, it.imageIndex);
    putI32(o, it.stateImageIndex);
    putI32(o, it.forceButtons ? -1 : 0);
    putI32(o, int32_t(it.color));
    putI32(o, int32_t(it.rowBkColor));
    putI32(o, int32_t(it.bkColor));
    for (uint8_t b : {it.parentColors, it.parentStyle, it.checkBoxEnabled, it.checkBoxState,
                      it.showCheckBox, it.checkBoxType})
        putU8(o, b);
    putZeros(o, 2);
    putI32(o, it.imageIndex2);
    putI32(o, it.stateImageIndex2);
    putU8(o, it.enabled);
    putU8(o, it.hidden);
    putU8(o, it.useBkColor);
    putZeros(o, 1);
    putU8(o, it.useBkColor);
    putI32(o, -1);
    putStr(o, it.hint);
    putI32(o, int32_t(it.columns.size()));
    for (const std::string &c : it.columns)
        putStr(o, c);
    putU8(o, it.useStyles);
    if (it.useStyles) {
        putU8(o, 0); // no custom style: the styles follow in full
        putStyle(o, it.mainStyle);
        putI32(o, int32_t(it.styles.size()));
        for (const TokenStyle &s : it.styles)
            putStyle(o, s);
    }
    putI32(o, int32_t(childCount));
}

} // namespace

void ReadTreeItem(const std::string &bytes, size_t &pos, TokenTree &tree, int index)
{
    Reader r(bytes, pos);
    // Styles announced without being stored cost memory the file does not hold: their total is
    // bounded by the size of the stream, so a small file cannot ask for a huge list.
    size_t unstored = size_t(kMaxUnstoredStyles) + (bytes.size() - std::min(pos, bytes.size())) / 4;
    struct Open {
        int index;
        int32_t remaining;
    };
    std::vector<Open> open;
    open.push_back({index, readRecord(r, tree, index, unstored)});
    while (!open.empty()) {
        Open &top = open.back();
        if (top.remaining == 0) {
            open.pop_back();
            continue;
        }
        --top.remaining;
        if (open.size() > size_t(kMaxDepth))
            readError();
        // The child joins the list before its record is read, as the items read so far stay.
        const int child = tree.addChild(top.index);
        const int32_t n = readRecord(r, tree, child, unstored);
        open.push_back({child, n});
    }
}

void ReadTreeItems(const std::string &bytes, TokenTree &tree)
{
    if (tree.items.empty())
        tree = TokenTree();
    tree.items.resize(1);
    tree.items[0].parent = -1;
    size_t pos = 0;
    ReadTreeItem(bytes, pos, tree, 0);
}

void WriteTreeItem(std::string &out, const TokenTree &tree, int index)
{
    const std::vector<std::vector<int>> kids = tree.childLists();
    struct Open {
        int index;
        size_t next;
    };
    std::vector<Open> open;
    putRecord(out, tree.items[size_t(index)], kids[size_t(index)].size());
    open.push_back({index, 0});
    while (!open.empty()) {
        Open &top = open.back();
        const std::vector<int> &list = kids[size_t(top.index)];
        if (top.next == list.size()) {
            open.pop_back();
            continue;
        }
        const int child = list[top.next++];
        putRecord(out, tree.items[size_t(child)], kids[size_t(child)].size());
        open.push_back({child, 0});
    }
}

std::string WriteTreeItems(const TokenTree &tree)
{
    std::string out;
    if (tree.items.empty())
        WriteTreeItem(out, TokenTree(), 0);
    else
        WriteTreeItem(out, tree, 0);
    return out;
}

void LoadFile(const QString &fileName, TokenTree &tree)
{
    std::string bytes;
    if (!FileSystem::isFile(fileName) || !FileSystem::readFile(fileName, bytes))
        throw EFileError("Cannot open file " + AnsiText::nameToBytes(fileName));
    ReadTreeItems(bytes, tree);
}

void SaveFile(const QString &fileName, const TokenTree &tree)
{
    const std::string bytes = WriteTreeItems(tree);
    const std::string shown = AnsiText::nameToBytes(fileName);
    // A read-only file is not replaced behind the user's back.
    if (FileSystem::exists(fileName) &&
        (FileSystem::isDir(fileName) || FileSystem::isReadOnly(fileName)))
        throw EFileError("Cannot create file " + shown);
    QString reason;
    if (!FileSystem::writeFileAtomic(fileName, bytes, true, &reason))
        throw EFileError("Cannot create file " + shown + ". " + reason.toLocal8Bit().toStdString());
}

} // namespace TokenStream
