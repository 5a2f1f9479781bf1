#include "classtree/ClassStream.h"

#include "platform/AnsiText.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ClassStream {
namespace {

const char Magic[5] = {'\r', 'T', 'N', 'T', '\r'};
constexpr size_t EntrySize = 4 + RecordSize;
constexpr size_t MaxReserve = size_t(1) << 16;

[[noreturn]] void damaged()
{
    throw EStreamError("Stream read error");
}

// Offsets inside the node record.
enum : int {
    // A text slot is one length byte and up to 255 characters, so OffText 92 + 256 = 348 is
    // OffClassName. The last slot ends at 1116 + 256 = 1372, inside the 1376-byte record. Moving
    // an offset makes existing cache files unreadable.
    OffImage = 0,
    OffSelectedImage = 4,
    OffStateImage = 8,
    OffOverlay = 12,
    OffIntegralHeight = 16,
    OffCheckState = 20,
    OffCheckType = 21,
    OffEnabled = 22,
    OffExpanded = 23,
    OffSelected = 24,
    OffData = 28,
    OffChildCount = 32,
    OffColor = 36,
    OffParentColor = 40,
    OffParentFont = 41,
    OffFontHeight = 48,
    OffFontPitch = 52,
    OffFontStyle = 53,
    OffFontName = 55,
    OffFontColor = 88,
    OffText = 92,
    OffClassName = 348,
    OffParentName = 604,
    OffFileName = 860,
    OffPackageName = 1116,
};

// Shifts instead of copying memory, so the bytes come out lowest first on any processor: 1376
// (0x560) becomes 60 05 00 00.
void putInt(char *buf, int off, int32_t v)
{
    uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        buf[off + i] = char((u >> (8 * i)) & 0xff);
}

// Each byte passes through unsigned char because a signed char of 0xFF would widen to 0xFFFFFFFF
// and overwrite the higher bytes.
int32_t getInt(const char *buf, int off)
{
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= uint32_t((unsigned char)buf[off + i]) << (8 * i);
    return int32_t(u);
}

// The length has to fit its single byte and the text its slot, so a longer string is cut: 300
// bytes with max 255 are stored as the first 255.
void putShortString(char *buf, int off, const std::string &s, size_t max)
{
    size_t n = std::min(s.size(), max);
    buf[off] = char(n);
    std::memcpy(buf + off + 1, s.data(), n);
}

// The length byte comes from the file, so it is held to max. A font name claiming 200 bytes yields
// 31 and does not run into the fields behind it.
std::string getShortString(const char *buf, int off, size_t max)
{
    size_t n = std::min<size_t>((unsigned char)buf[off], max);
    return std::string(buf + off + 1, n);
}

// Fills one node entry at buf, which is already zero: only the fields that are not zero are
// written, so no record is cleared before it is filled.
void writeRecord(char *entry, const ClassNode *n)
{
    putInt(entry, 0, RecordSize);
    char *buf = entry + 4;
    putShortString(buf, OffText, n->Text(), 255);
    putShortString(buf, OffClassName, n->ClassName(), 255);
    putShortString(buf, OffParentName, n->ParentName(), 255);
    putShortString(buf, OffFileName, n->FileName(), 255);
    putShortString(buf, OffPackageName, n->PackageName(), 255);
    putInt(buf, OffImage, n->ImageIndex);
    putInt(buf, OffSelectedImage, n->SelectedIndex);
    putInt(buf, OffOverlay, n->OverlayIndex);
    putInt(buf, OffStateImage, n->StateIndex);
    putInt(buf, OffIntegralHeight, n->IntegralHeight);
    buf[OffCheckState] = char(n->CheckState);
    buf[OffCheckType] = char(n->CheckType);
    buf[OffEnabled] = n->Enabled ? 1 : 0;
    buf[OffExpanded] = n->Expanded() ? 1 : 0;
    buf[OffSelected] = n->Selected ? 1 : 0;
    putInt(buf, OffData, n->Data);
    putInt(buf, OffColor, n->Color);
    buf[OffParentColor] = n->ParentColor ? 1 : 0;
    buf[OffParentFont] = n->ParentFont ? 1 : 0;
    if (!n->ParentFont) {
        putInt(buf, OffFontHeight, n->Font.Height);
        putShortString(buf, OffFontName, n->Font.Name, 31);
        buf[OffFontPitch] = char(n->Font.Pitch);
        buf[OffFontStyle] = char(n->Font.Style);
        putInt(buf, OffFontColor, n->Font.Color);
    }
    putInt(buf, OffChildCount, n->Count());
}

// The stream behind the magic, from memory or read from a file in blocks: a large cache is
// read once, a block at a time, and stays in the processor's cache while it is taken apart.
class Reader {
public:
    // Bytes already in memory.
    explicit Reader(std::string_view b) : data_(b.data()), end_(b.data() + b.size()) {}
    // Bytes still to be read from fd.
    explicit Reader(int fd) : fd_(fd), block_(BlockSize), data_(block_.data()), end_(data_) {}
    void need(size_t n)
    {
        if (size_t(end_ - data_) < n && !refill(n))
            damaged();
    }
    int32_t readInt()
    {
        need(4);
        int32_t v = getInt(data_, 0);
        data_ += 4;
        return v;
    }
    unsigned char readByte()
    {
        need(1);
        return (unsigned char)*data_++;
    }
    // True when no byte is left: a whole file ends right after its last record.
    bool atEnd()
    {
        return data_ == end_ && !refill(1);
    }
    // The next n bytes, valid until the next read.
    const char *take(size_t n)
    {
        need(n);
        const char *at = data_;
        data_ += n;
        return at;
    }

private:
    static constexpr size_t BlockSize = 64 * 1024;

    // Moves the unread tail to the front of the block and reads behind it until n bytes are there.
    // With 500 bytes left and 1376 wanted, the 500 move and up to 65036 more are read. n must not
    // exceed BlockSize, or the room runs out before the loop is satisfied.
    bool refill(size_t n)
    {
        if (fd_ < 0)
            return false;
        const size_t left = size_t(end_ - data_);
        std::memmove(block_.data(), data_, left);
        size_t have = left;
        while (have < n) {
            const ssize_t got = ::read(fd_, block_.data() + have, block_.size() - have);
            if (got < 0 && errno == EINTR)
                continue;
            // End of file and a read error both stop the loop; the caller sees a failure only if
            // fewer than n bytes were gathered.
            if (got <= 0)
                break;
            have += size_t(got);
        }
        data_ = block_.data();
        end_ = data_ + have;
        return have >= n;
    }

    // -1 marks the in-memory form. There data_ and end_ point into the caller's bytes, which must
    // outlive the Reader; otherwise they point into block_.
    int fd_ = -1;
    std::vector<char> block_;
    const char *data_;
    const char *end_;
};

// Reads one node entry into a new node under parent; returns it with its child count.
ClassNode *readRecord(Reader &r, ClassTree &tree, ClassNode *parent, int32_t &children,
                      bool &expanded)
{
    // Any other length means the stream is damaged or out of step, so it is refused before a node
    // is created.
    if (r.readInt() != RecordSize)
        throw EStreamError("Stream read error");
    const char *buf = r.take(RecordSize);
    ClassNode *n = tree.Add(parent, getShortString(buf, OffText, 255));
    tree.SetClassFields(n, getShortString(buf, OffClassName, 255),
                        getShortString(buf, OffParentName, 255),
                        getShortString(buf, OffFileName, 255),
                        getShortString(buf, OffPackageName, 255));
    n->ImageIndex = getInt(buf, OffImage);
    n->SelectedIndex = getInt(buf, OffSelectedImage);
    n->StateIndex = getInt(buf, OffStateImage);
    n->CheckType = (unsigned char)buf[OffCheckType];
    n->CheckState = (unsigned char)buf[OffCheckState];
    n->Enabled = buf[OffEnabled] != 0;
    n->Selected = buf[OffSelected] != 0;
    expanded = buf[OffExpanded] != 0;
    n->OverlayIndex = getInt(buf, OffOverlay);
    n->IntegralHeight = getInt(buf, OffIntegralHeight);
    n->Data = getInt(buf, OffData);
    n->ParentColor = buf[OffParentColor] != 0;
    if (!n->ParentColor)
        n->Color = getInt(buf, OffColor);
    n->ParentFont = buf[OffParentFont] != 0;
    if (!n->ParentFont) {
        n->Font.Height = getInt(buf, OffFontHeight);
        n->Font.Name = getShortString(buf, OffFontName, 31);
        n->Font.Pitch = (unsigned char)buf[OffFontPitch];
        n->Font.Style = (unsigned char)buf[OffFontStyle];
        n->Font.Color = getInt(buf, OffFontColor);
    }
    // Taken from the file unchecked: readBinary treats zero or less as no children, and a count
    // that is too high ends in a read error when the records run out.
    children = getInt(buf, OffChildCount);
    return n;
}

void readBinary(Reader &r, size_t size, ClassTree &tree)
{
    // The length only hints at the model's size: a sparse or padded file may claim gigabytes,
    // so the tables start no larger than a big game needs and grow with what is read.
    tree.Reserve(std::min<size_t>(size / EntrySize, MaxReserve));
    tree.TopCheckType = r.readByte();
    int32_t topCount = r.readInt();
    // Each open node with the children it still has to read. The stack grows with the depth
    // actually read, never with a count taken from the file.
    struct Open {
        ClassNode *node;
        int32_t left;
        bool expanded;
    };
    std::vector<Open> stack;
    for (int32_t i = 0; i < topCount; ++i) {
        int32_t kids;
        bool exp;
        ClassNode *n = readRecord(r, tree, nullptr, kids, exp);
        stack.push_back({n, kids, exp});
        while (!stack.empty()) {
            Open &top = stack.back();
            if (top.left <= 0) {
                // Last, because a node can be expanded only once its children are there.
                top.node->SetExpanded(top.expanded);
                stack.pop_back();
                continue;
            }
            --top.left;
            ClassNode *parent = top.node;
            ClassNode *c = readRecord(r, tree, parent, kids, exp);
            stack.push_back({c, kids, exp});
        }
    }
    // A count changed in the file ends the walk early, leaving records behind: the file is
    // whole only when its last record ends it.
    if (!r.atEnd())
        throw EStreamError("Stream read error");
    // The last few nodes join the indexes now, so the first lookup finds them ready.
    tree.IndexPending();
}

} // namespace

namespace {

constexpr size_t HeadSize = 10;

// The file's head: the magic, the top level's check type and its node count.
void putHead(char *at, size_t topCount, uint8_t topCheckType)
{
    std::memcpy(at, Magic, 5);
    at[5] = char(topCheckType);
    putInt(at, 6, int32_t(topCount));
}

// The file of these nodes (in pre-order) in one buffer, zero from the start; each record is
// filled in place.
std::string writeNodes(const std::vector<ClassNode *> &nodes, size_t topCount,
                       uint8_t topCheckType)
{
    std::string out(HeadSize + nodes.size() * EntrySize, '\0');
    putHead(out.data(), topCount, topCheckType);
    char *at = out.data() + HeadSize;
    for (const ClassNode *n : nodes) {
        writeRecord(at, n);
        at += EntrySize;
    }
    return out;
}

} // namespace

std::string Write(const ClassTree &tree)
{
    return writeNodes(tree.PreOrder(), tree.TopLevel().size(), tree.TopCheckType);
}

void Read(const std::string &bytes, ClassTree &tree)
{
    tree.Clear();
    tree.TopCheckType = 0;
    // Only the record form is ever written; anything else is a damaged file.
    if (bytes.size() < 5 || std::memcmp(bytes.data(), Magic, 5) != 0)
        damaged();
    Reader r(std::string_view(bytes).substr(5));
    readBinary(r, bytes.size(), tree);
}

namespace {

// Records per piece of the file: a buffer of about a megabyte is filled and written again and
// again, so it stays in the processor's cache, where one buffer for the whole file (tens of
// megabytes for a large game) is faulted in and cleared page by page before it is filled.
constexpr size_t PieceRecords = 700;

// The old cache a save replaced, removed on a thread of its own while the caller goes on: on a
// file system that discards freed blocks at once, freeing tens of megabytes takes about as long
// as writing them. The next save, and the end of the program, wait for it first, so at most one
// such file is ever left to go.
class Retired {
public:
    ~Retired() { Finish(); }
    void Remove(std::string name)
    {
        std::lock_guard<std::mutex> lock(m_);
        join();
        if (name.empty())
            return;
        try {
            thread_ = std::thread([name = std::move(name)] { ::unlink(name.c_str()); });
        } catch (const std::system_error &) {
            ::unlink(name.c_str());
        }
    }
    void Finish()
    {
        std::lock_guard<std::mutex> lock(m_);
        join();
    }

private:
    void join()
    {
        if (thread_.joinable())
            thread_.join();
    }
    std::mutex m_;
    std::thread thread_;
};

Retired &retired()
{
    static Retired r;
    return r;
}

// The nodes in pre-order, walked from the tree's links alone. It reads nothing the tree works
// out lazily (the positions, the order), so a save on a thread of its own can walk the tree while
// the window thread numbers it for the views.
class PreOrderWalk {
public:
    explicit PreOrderWalk(const ClassTree &tree) : top_(tree.TopLevel())
    {
        if (!top_.empty())
            stack_.push_back({&top_, 0});
    }
    const ClassNode *next()
    {
        while (!stack_.empty()) {
            auto &[list, i] = stack_.back();
            if (i == list->size()) {
                stack_.pop_back();
                continue;
            }
            const ClassNode *n = (*list)[i++];
            if (!n->Children().empty())
                stack_.push_back({&n->Children(), 0});
            return n;
        }
        return nullptr;
    }

private:
    std::vector<ClassNode *> top_;
    // An explicit stack: a deep chain of classes must not exhaust the call stack.
    std::vector<std::pair<const std::vector<ClassNode *> *, size_t>> stack_;
};

// Writes the file of the walk's nodes; the error text, empty when all went well. The file it
// replaced, if any, is left in kept for the caller to remove.
std::string writeFile(const QString &path, PreOrderWalk &walk, size_t topCount,
                      uint8_t topCheckType, std::string &kept)
{
    retired().Finish();
    bool started = false;
    const ClassNode *pending = walk.next();
    auto fill = [&](std::string &piece) {
        if (started && !pending)
            return false;
        const size_t head = started ? 0 : HeadSize;
        piece.assign(head + PieceRecords * EntrySize, '\0');
        char *at = piece.data();
        if (!started) {
            putHead(at, topCount, topCheckType);
            at += head;
            started = true;
        }
        size_t count = 0;
        for (; count < PieceRecords && pending; ++count, at += EntrySize) {
            writeRecord(at, pending);
            pending = walk.next();
        }
        piece.resize(head + count * EntrySize);
        return true;
    };
    QString reason;
    if (!FileSystem::writeFileAtomicPieces(path, fill, true, &reason, &kept))
        return "Cannot create file " + path.toStdString() + ". " + reason.toStdString();
    return std::string();
}

} // namespace

void SaveToFile(const ClassTree &tree, const QString &path)
{
    std::string kept;
    PreOrderWalk walk(tree);
    const std::string error =
        writeFile(path, walk, tree.TopLevel().size(), tree.TopCheckType, kept);
    retired().Remove(std::move(kept));
    if (!error.empty())
        throw EFileError(error);
}

void FinishRemovingReplaced()
{
    retired().Finish();
}

namespace {

// The save on a thread of its own removes the file it replaced itself, after the new one is in
// place: the caller is busy meanwhile and waits for the thread later.
std::string writeFileAndRemoveReplaced(const QString &path, PreOrderWalk &walk, size_t topCount,
                                       uint8_t topCheckType)
{
    std::string kept;
    std::string error = writeFile(path, walk, topCount, topCheckType, kept);
    if (!kept.empty())
        ::unlink(kept.c_str());
    return error;
}

} // namespace

PendingSave::PendingSave(const ClassTree &tree, const QString &path)
{
    // The walk takes the top level now, which the tree tidies lazily; from then on both threads
    // only read the nodes' links and fields, and the window thread alone numbers them.
    auto walk = std::make_shared<PreOrderWalk>(tree);
    const size_t top = tree.TopLevel().size();
    const uint8_t check = tree.TopCheckType;
    try {
        thread_ = std::thread([this, path, walk, top, check] {
            error_ = writeFileAndRemoveReplaced(path, *walk, top, check);
        });
    } catch (const std::system_error &) {
        error_ = writeFileAndRemoveReplaced(path, *walk, top, check);
    }
}

PendingSave::~PendingSave()
{
    if (thread_.joinable())
        thread_.join();
}

void PendingSave::Wait()
{
    if (thread_.joinable())
        thread_.join();
    if (!error_.empty()) {
        const std::string e = std::move(error_);
        error_.clear();
        throw EFileError(e);
    }
}

void LoadFromFile(ClassTree &tree, const QString &path)
{
    const std::string name = AnsiText::pathToBytes(path);
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        throw EFileError("Cannot open file " + path.toStdString());
    }
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    tree.Clear();
    tree.TopCheckType = 0;
    char head[5];
    size_t got = 0;
    while (got < sizeof head) {
        const ssize_t n = ::read(fd, head + got, sizeof head - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EFileError("Cannot open file " + path.toStdString());
        if (n == 0)
            break;
        got += size_t(n);
    }
    // Only the record form is ever written; anything else is a damaged file.
    if (got < sizeof head || std::memcmp(head, Magic, 5) != 0)
        damaged();
    Reader r(fd);
    readBinary(r, size_t(st.st_size), tree);
}

} // namespace ClassStream
