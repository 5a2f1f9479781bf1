// The token list's item stream: golden bytes, the older record layouts, round trips and damage.
#include "WriteLimit.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "shell/TokenStream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <malloc.h>
#include <string>

namespace {

// Turns the digits 0-9 and A-F into bytes. Other characters are skipped, lower-case letters
// included, so blanks can group the fields freely. Two digits pair up even across a blank, and an
// unpaired last digit adds no byte.
std::string hex(const char *h)
{
    std::string out;
    int nibble = -1;
    for (const char *p = h; *p; ++p) {
        int v;
        if (*p >= '0' && *p <= '9')
            v = *p - '0';
        else if (*p >= 'A' && *p <= 'F')
            v = *p - 'A' + 10;
        else
            continue;
        // -1 marks that the high half of a byte is awaited; 0 could not, being a valid digit.
        if (nibble < 0) {
            nibble = v;
        } else {
            out.push_back(char(nibble * 16 + v));
            nibble = -1;
        }
    }
    return out;
}

// Lowest byte first, by way of uint32_t so that the shifts work on an unsigned value: -10 becomes
// F6 FF FF FF.
std::string i32(int32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[size_t(i)] = char((uint32_t(v) >> (8 * i)) & 0xff);
    return s;
}
std::string u8(int v)
{
    return std::string(1, char(v));
}
// Length first, then the bytes with no terminator: "OLD" becomes 03 00 00 00 4F 4C 44.
std::string str(const std::string &t)
{
    return i32(int32_t(t.size())) + t;
}
std::string zeros(size_t n)
{
    return std::string(n, '\0');
}
// Sets the little-endian int32 at off in a block.
void put(std::string &block, size_t off, int32_t v)
{
    // Four bytes replace four, so later offsets stay put as long as off + 4 lies within the block.
    block.replace(off, 4, i32(v));
}

// A root whose children are flat, as a token list's are.
TokenTree flatList(std::initializer_list<std::pair<std::string, std::string>> tokens)
{
    TokenTree t;
    for (const auto &[tok, val] : tokens) {
        // Item 0 is the root that a new tree already has; addChild gives the index of the new
        // item.
        const int i = t.addChild(0);
        t.items[size_t(i)].text = tok;
        t.items[size_t(i)].columns = {val};
    }
    return t;
}

// Errors pass through and the partly read tree is lost with them, so tests that inspect it call
// ReadTreeItems themselves.
TokenTree read(const std::string &bytes)
{
    TokenTree t;
    TokenStream::ReadTreeItems(bytes, t);
    return t;
}

// The record of a fresh root (tag -10, Expanded), up to but without its child count.
const char *const kFreshRootHead =
    "F6FFFFFF 00000000"                      // tag -10, empty text
    "8000 0000 FFFFFFFF FFFFFFFF 00000000"   // flags Expanded, reserved, images, ForceButtons
    "00000000 00000000 00000000"             // Color, RowBkColor, BkColor
    "01 01 01 00 00 00 0000"                 // ParentColors .. CheckBoxType, reserved
    "FFFFFFFF FFFFFFFF 01 00 01 00"          // second images, Enabled, Hidden, UseBkColor, reserved
    "01"                                     // UseBkColor again
    "FFFFFFFF 00000000"                      // hint marker, empty hint
    "00000000"                               // no column texts
    "00";                                    // no styles

TEST(TokenStream, WritesTheNewestLayoutByteForByte)
{
    // A record is the tag, the text, a block of 48 bytes, the UseBkColor byte, the hint marker and
    // hint, the column texts, the styles byte and the child count. The children's records follow
    // that count directly, and the 0 that ends each leaf's record leads on to its next sibling.
    const std::string expected = hex(kFreshRootHead) + hex("02000000") +
                                 hex("F6FFFFFF 03000000") + "TOK" +
                                 hex("0000 0000 FFFFFFFF FFFFFFFF 00000000"
                                     "00000000 00000000 00000000"
                                     "01 01 01 00 00 00 0000"
                                     "FFFFFFFF FFFFFFFF 01 00 01 00"
                                     "01 FFFFFFFF 00000000"
                                     "01000000 01000000") +
                                 "v" + hex("00 00000000") +
                                 hex("F6FFFFFF 00000000") +
                                 hex("0000 0000 FFFFFFFF FFFFFFFF 00000000"
                                     "00000000 00000000 00000000"
                                     "01 01 01 00 00 00 0000"
                                     "FFFFFFFF FFFFFFFF 01 00 01 00"
                                     "01 FFFFFFFF 00000000"
                                     "00000000 00 00000000");
    TokenTree t = flatList({{"TOK", "v"}});
    // Its flags are 0, while the root's carry Expanded.
    t.addChild(0); // an empty item: no text, no columns
    EXPECT_EQ(TokenStream::WriteTreeItems(t), expected);
    // Even an empty tree writes its root record, with a child count of 0.
    EXPECT_EQ(TokenStream::WriteTreeItems(TokenTree()), hex(kFreshRootHead) + hex("00000000"));
}

TEST(TokenStream, EveryAttributeAndTheTreeShapeSurviveARoundTrip)
{
    TokenTree t;
    // Items are added in the order the stream stores them, a parent before its children and a
    // whole branch before the next sibling. The reader numbers them the same way, so indexes and
    // parent links can be compared directly.
    const int a = t.addChild(0);
    const int a1 = t.addChild(a);
    const int a1x = t.addChild(a1);
    const int b = t.addChild(0);
    // Taken after the last addChild, so growth of the item list cannot leave the reference
    // dangling.
    TokenItem &ia = t.items[size_t(a)];
    ia.text = "ALPHA";
    ia.columns = {"1", "extra", ""};
    ia.hint = "a hint";
    // The bare numbers set the highest and the lowest bit of the two-byte flags field.
    ia.flags = 0x8000 | TokenBold | TokenExpanded | 0x0001;
    ia.imageIndex = 3;
    ia.stateImageIndex = 4;
    ia.forceButtons = true;
    ia.color = 0x00112233;
    // The top bit is set, so all 32 bits of a colour have to survive.
    ia.rowBkColor = 0x80000005;
    ia.bkColor = 0x00abcdef;
    ia.parentColors = 7; // a Boolean byte keeps the value read
    ia.parentStyle = 0;
    ia.checkBoxEnabled = 0;
    ia.checkBoxState = 2;
    ia.showCheckBox = 1;
    ia.checkBoxType = 2;
    ia.imageIndex2 = 9;
    ia.stateImageIndex2 = 10;
    ia.enabled = 0;
    ia.hidden = 1;
    ia.useBkColor = 0;
    // Non-zero so that the main style and the list of styles go through the stream; the other
    // items here are written with a styles byte of 0.
    ia.useStyles = 1;
    ia.mainStyle.values[2] = -5;
    ia.mainStyle.text = "main";
    TokenStyle s;
    s.bytes[1] = 0xfe;
    s.value24 = 77;
    s.byte28 = 3;
    s.value32 = -1;
    s.text = "col";
    ia.styles = {s, TokenStyle{}};
    t.items[size_t(a1)].text = "child";
    // The explicit length keeps the NUL and the byte behind it; without it the string would end
    // after the first byte.
    t.items[size_t(a1x)].text = std::string("\xe9\x00\xff", 3); // any byte is text
    t.items[size_t(b)].text = "BETA";

    const std::string bytes = TokenStream::WriteTreeItems(t);
    const TokenTree back = read(bytes);
    EXPECT_EQ(back.items, t.items);
    // The second writing compares the bytes too, so reading must not alter how an item is stored.
    EXPECT_EQ(TokenStream::WriteTreeItems(back), bytes);
}

TEST(TokenStream, FocusAndSelectionNeverComeBackAndFocusIsNeverWritten)
{
    TokenTree t = flatList({{"A", "1"}, {"B", "2"}});
    t.items[1].flags = TokenFocused | TokenItalic;
    t.items[2].flags = TokenSelected;
    const std::string bytes = TokenStream::WriteTreeItems(t);
    // The record of A: the root head, its child count, the tag, the text "A", then the flags.
    const size_t aFlags = hex(kFreshRootHead).size() + 4 + 4 + 5;
    // Past the root record and its child count come 4 bytes of tag and 5 of text (a length of 1
    // and the "A"). That position is the low byte of A's flags.
    EXPECT_EQ(uint8_t(bytes[aFlags]), TokenItalic) << "focus is not stored";
    const TokenTree back = read(bytes);
    EXPECT_EQ(back.items[1].flags, TokenItalic);
    EXPECT_EQ(back.items[2].flags, 0) << "selection is not restored";

    // The same list with the focus moved from A to B. As focus is left out of the stream, the
    // bytes must not change.
    TokenTree other = flatList({{"A", "1"}, {"B", "2"}});
    other.items[1].flags = TokenItalic;
    other.items[2].flags = TokenSelected | TokenFocused;
    EXPECT_EQ(TokenStream::WriteTreeItems(other), bytes);
}

// A record with the 44-byte older block and a child count of 0 after its tail.
std::string olderRecord(int32_t tag, const std::string &block, const std::string &afterBlock)
{
    // After the block come the hint marker, an empty hint, one column "val", a styles byte of 0
    // and no children. afterBlock supplies the UseBkColor byte for the tags that have one.
    return i32(tag) + str("OLD") + block + afterBlock + i32(-1) + str("") + i32(1) + str("val") +
           u8(0) + i32(0);
}

// Without RowBkColor the fields behind Color sit 4 bytes earlier than in the newest block: BkColor
// is at 20 instead of 24, and the full block has 44 bytes instead of 48. The bytes not set here
// stay 0.
std::string olderBlock(size_t size)
{
    std::string b = zeros(size);
    // Selection and focus are set on purpose: the reader has to drop them and keep bold.
    b[0] = char(TokenBold | TokenSelected | TokenFocused);
    put(b, 4, 11);  // ImageIndex
    put(b, 8, 12);  // StateImageIndex
    put(b, 12, 5);  // ForceButtons, any non-zero
    put(b, 16, 0x0000ff);
    put(b, 20, 0x00ff00); // BkColor (this layout has no RowBkColor)
    b[24] = 0;            // ParentColors
    b[25] = 0;            // ParentStyle
    b[26] = 0;            // CheckBoxEnabled
    b[27] = 1;            // CheckBoxState
    b[28] = 1;            // ShowCheckBox
    b[29] = 1;            // CheckBoxType
    // The short block ends at byte 32. Writing there would lengthen it and shift the rest of the
    // record.
    if (size == 44) {
        put(b, 32, 21);
        put(b, 36, 22);
        b[40] = 0; // Enabled
        b[41] = 1; // Hidden
    }
    return b;
}

TEST(TokenStream, OlderLayoutsReadWithFreshValuesForWhatTheyLack)
{
    struct Case {
        const char *name;
        int32_t tag;
        size_t blockSize;
        std::string afterBlock;
        // What a layout lacks must come out as in a fresh item: -1 for the second images, 1 for
        // Enabled, 0 for Hidden and 1 for UseBkColor.
        bool hasSecondImages, hasHidden;
        uint8_t useBkColor;
    };
    // The tags mark the steps of the format: second images and Enabled are read at -4 but not at
    // -3, Hidden at -5, and the UseBkColor byte at -6. The block for -4 does hold a 1 at the
    // Hidden offset, which has to be ignored.
    const Case cases[] = {
        {"tag -9 with its UseBkColor byte", -9, 44, u8(0), true, true, 0},
        {"tag -6", -6, 44, u8(0), true, true, 0},
        {"tag -5 without UseBkColor", -5, 44, "", true, true, 1},
        {"tag -4 without Hidden", -4, 44, "", true, false, 1},
        {"tag -3 with the short block", -3, 32, "", false, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The root is in the newest layout and its child in an older one: each record's tag
        // decides its own layout.
        const std::string bytes = hex(kFreshRootHead) + i32(1) +
                                  olderRecord(c.tag, olderBlock(c.blockSize), c.afterBlock);
        const TokenTree t = read(bytes);
        ASSERT_EQ(t.items.size(), 2u);
        const TokenItem &it = t.items[1];
        EXPECT_EQ(it.text, "OLD");
        EXPECT_EQ(it.columns, std::vector<std::string>{"val"});
        EXPECT_EQ(it.flags, TokenBold);
        EXPECT_EQ(it.imageIndex, 11);
        EXPECT_EQ(it.stateImageIndex, 12);
        EXPECT_TRUE(it.forceButtons);
        EXPECT_EQ(it.color, 0x0000ffu);
        EXPECT_EQ(it.bkColor, 0x00ff00u);
        EXPECT_EQ(it.rowBkColor, 0u) << "fresh";
        EXPECT_EQ(it.parentColors, 0);
        EXPECT_EQ(it.checkBoxEnabled, 0);
        EXPECT_EQ(it.checkBoxState, 1);
        EXPECT_EQ(it.showCheckBox, 1);
        EXPECT_EQ(it.checkBoxType, 1);
        EXPECT_EQ(it.imageIndex2, c.hasSecondImages ? 21 : -1);
        EXPECT_EQ(it.stateImageIndex2, c.hasSecondImages ? 22 : -1);
        EXPECT_EQ(it.enabled, c.hasSecondImages ? 0 : 1);
        EXPECT_EQ(it.hidden, c.hasHidden ? 1 : 0);
        EXPECT_EQ(it.useBkColor, c.useBkColor);

        // Written again it is a newest-layout record.
        const std::string again = TokenStream::WriteTreeItems(t);
        // The child's record starts behind the root's head and the 4 bytes of its child count.
        const size_t rec = hex(kFreshRootHead).size() + 4;
        EXPECT_EQ(again.substr(rec, 4), i32(-10));
        EXPECT_EQ(read(again).items, t.items);
    }
}

TEST(TokenStream, ReaderAcceptsTheVariantsOfTheFormat)
{
    const std::string root = hex(kFreshRootHead);
    // Untagged: text, no block, optional hint, columns, no styles byte, children.
    {
        // The first number of a record decides: a negative one is a tag, any other is the length
        // of the text itself, here 8. After the text, -1 announces a hint, while a number such as
        // the grandchild's 0 is already the column count.
        const std::string bytes = root + i32(1) + str("UNTAGGED") + i32(-1) + str("tip") + i32(1) +
                                  str("x") + i32(1) + /*grandchild*/ str("G") + i32(0) + i32(0);
        const TokenTree t = read(bytes);
        ASSERT_EQ(t.items.size(), 3u);
        EXPECT_EQ(t.items[1].text, "UNTAGGED");
        EXPECT_EQ(t.items[1].hint, "tip");
        EXPECT_EQ(t.items[1].columns, std::vector<std::string>{"x"});
        EXPECT_EQ(t.items[1].imageIndex, -1);
        EXPECT_EQ(t.items[2].text, "G");
        EXPECT_EQ(t.items[2].parent, 1);
        EXPECT_TRUE(t.items[2].columns.empty()) << "no marker: the value was the column count";
    }
    // Tag -10 whose own UseBkColor byte differs from the block's: the block counts.
    {
        // Offset 46 is UseBkColor within the block. The separate byte after the block says 1, so
        // the two disagree.
        std::string block = zeros(48);
        block[46] = 0;
        const std::string bytes = root + i32(1) + i32(-10) + str("T") + block + u8(1) + i32(0) +
                                  u8(0) + i32(0);
        EXPECT_EQ(read(bytes).items[1].useBkColor, 0);
    }
    // A negative hint length leaves the hint empty; negative column and child counts are none.
    {
        // For H, -1 is the hint marker, -7 the hint length, -3 the column count and -1 the child
        // count. N shows that the reader is still in step afterwards, since one byte too many or
        // too few would garble its text.
        const std::string bytes = root + i32(2) + str("H") + i32(-1) + i32(-7) + i32(-3) +
                                  i32(-1) + str("N") + i32(0) + i32(0);
        const TokenTree t = read(bytes);
        ASSERT_EQ(t.items.size(), 3u);
        EXPECT_EQ(t.items[1].hint, "");
        EXPECT_TRUE(t.items[1].columns.empty());
        EXPECT_EQ(t.items[2].text, "N") << "a negative child count read as none";
    }
    // Styles: tag -1 has no custom-style flag; a custom-style flag announces unstored styles.
    {
        // A stored style is 36 fixed bytes and then its text with a length.
        const std::string style = zeros(36) + str("s");
        // A has no block: its styles byte 1 is followed by the main style, a count of 1 and that
        // one style. In B a second 1 follows the styles byte, so the count of 3 has no style data
        // behind it and the child count comes next.
        const std::string bytes = root + i32(2) +
                                  i32(-1) + str("A") + i32(0) + u8(1) + style + i32(1) + style +
                                  i32(0) +
                                  i32(-10) + str("B") + zeros(48) + u8(0) + i32(0) + u8(1) +
                                  u8(1) + i32(3) + i32(0);
        const TokenTree t = read(bytes);
        ASSERT_EQ(t.items.size(), 3u);
        EXPECT_EQ(t.items[1].styles.size(), 1u);
        EXPECT_EQ(t.items[1].mainStyle.text, "s");
        EXPECT_EQ(t.items[2].styles.size(), 3u);
        // Styles that are announced but not stored are filled with fresh ones.
        EXPECT_EQ(t.items[2].styles[0], TokenStyle{});
    }
    // Bytes after the root record are not part of it.
    EXPECT_EQ(read(root + i32(0) + "junk").items.size(), 1u);
}

// Builds levels + 1 items, each inside the one before. With the root on top, kMaxDepth levels
// would make kMaxDepth + 2 items; the error leaves kMaxDepth + 1 of them.
std::string nested(int levels)
{
    std::string b;
    for (int i = 0; i < levels; ++i)
        b += str("") + i32(0) + i32(1); // untagged: text, no columns, one child
    // The innermost item has a child count of 0 and so ends the chain.
    return b + str("") + i32(0) + i32(0);
}

TEST(TokenStream, DamagedStreamsRaiseTheReadErrorAndKeepWhatWasRead)
{
    const std::string root = hex(kFreshRootHead);
    // Two complete children. Taking 3 bytes off the end cuts into the last child count, by which
    // time both items are in the tree.
    const std::string good = root + i32(2) + str("ONE") + i32(0) + i32(0) + str("TWO") + i32(1) +
                             str("2") + i32(0);
    struct Case {
        const char *name;
        std::string bytes;
        size_t itemsKept; // items (root included) in the tree after the error
    };
    // An item joins the tree before its fields are read, so a record that fails at its text length
    // still counts. With the huge child count that makes three: the root, the complete X and the
    // child begun when the bytes ran out. The huge counts must end in the read error too, not in a
    // failed allocation.
    const Case cases[] = {
        {"empty file", "", 1},
        {"three bytes", "\x01\x02\x03", 1},
        {"ends inside the root's block", root.substr(0, 20), 1},
        {"ends before the child count", root, 1},
        {"ends inside the second child", good.substr(0, good.size() - 3), 3},
        {"negative text length", root + i32(1) + i32(-10) + i32(-2), 2},
        {"negative column text length", root + i32(1) + str("X") + i32(1) + i32(-1), 2},
        {"huge text length", root + i32(1) + i32(0x7fffffff), 2},
        {"huge column count", root + i32(1) + str("X") + i32(0x7fffffff) + str("a"), 2},
        {"huge child count", root + i32(0x7fffffff) + str("X") + i32(0) + i32(0), 3},
        {"huge style count", root + i32(1) + i32(-10) + str("X") + zeros(48) + u8(0) + i32(0) +
                                 u8(1) + u8(0) + zeros(36) + str("") + i32(0x7fffffff),
         2},
        {"huge count of unstored styles", root + i32(1) + i32(-10) + str("X") + zeros(48) +
                                              u8(0) + i32(0) + u8(1) + u8(1) + i32(0x7fffffff) +
                                              i32(0),
         2},
        {"nesting deeper than a list goes", root + i32(1) + nested(TokenStream::kMaxDepth),
         size_t(TokenStream::kMaxDepth) + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The old content makes it visible whether the tree was emptied first.
        TokenTree t = flatList({{"OLD", "gone"}});
        try {
            // Called without the read helper because the tree has to outlive the exception.
            TokenStream::ReadTreeItems(c.bytes, t);
            ADD_FAILURE() << "no error";
        } catch (const EStreamError &e) {
            EXPECT_STREQ(e.what(), "Stream read error");
        }
        EXPECT_EQ(t.items.size(), c.itemsKept);
        if (t.items.size() > 1) {
            EXPECT_NE(t.items[1].text, "OLD") << "the list was emptied before reading";
        }
    }
    EXPECT_EQ(read(good).items.size(), 3u);
    // Just within the depth limit a nested tree reads.
    EXPECT_EQ(read(root + i32(1) + nested(TokenStream::kMaxDepth - 2)).items.size(),
              size_t(TokenStream::kMaxDepth));
}

// A record of the newest layout that announces n styles it does not store, without children.
std::string unstoredStylesRecord(int32_t n)
{
    // 71 bytes in all, whatever number n announces.
    return i32(-10) + str("") + zeros(48) + u8(0) + i32(0) + u8(1) + u8(1) + i32(n) + i32(0);
}

// A count of 4 bytes can call for many styles in memory. Each record here stays within its own
// limit, so it is the sum over the file that has to raise the error.
TEST(TokenStream, AnnouncedStylesCannotOutgrowTheFile)
{
    // About a megabyte of records that each announce as many unstored styles as a record may.
    const int records = 1 << 14;
    std::string bytes = hex(kFreshRootHead) + i32(records);
    for (int i = 0; i < records; ++i)
        bytes += unstoredStylesRecord(TokenStream::kMaxUnstoredStyles);
    // Measured once the input is built, so that only what reading adds is counted.
    const size_t before = mallinfo2().uordblks;
    size_t peak = 0;
    {
        TokenTree t;
        try {
            TokenStream::ReadTreeItems(bytes, t);
            ADD_FAILURE() << "no error";
        } catch (const EStreamError &e) {
            EXPECT_STREQ(e.what(), "Stream read error");
        }
        // Taken while t is alive, so the items kept after the error are included; behind the brace
        // they would be freed.
        peak = mallinfo2().uordblks - before;
    }
    EXPECT_LT(peak, size_t(64) << 20) << "bytes held after reading";

    // A list whose records announce a few each reads.
    std::string few = hex(kFreshRootHead) + i32(200);
    // 600 styles in total, which the limit on the sum must let through.
    for (int i = 0; i < 200; ++i)
        few += unstoredStylesRecord(3);
    const TokenTree t = read(few);
    ASSERT_EQ(t.items.size(), 201u);
    EXPECT_EQ(t.items[200].styles.size(), 3u);
}

TEST(TokenStream, ARecordCutShortLosesFocusAndSelectionToo)
{
    // Bold is the one flag of the three that may remain.
    std::string block = zeros(48);
    block[0] = char(TokenFocused | TokenSelected | TokenBold);
    const std::string root = hex(kFreshRootHead) + i32(1);
    // Newest layout cut after its block; an older one cut before its UseBkColor byte.
    for (const std::string &cut : {i32(-10) + str("X") + block, i32(-7) + str("X") + block.substr(0, 44)}) {
        TokenTree t;
        // Focus is set on the root before reading, to show that it does not outlast a failed read.
        t.items[0].flags = TokenExpanded | TokenFocused;
        EXPECT_THROW(TokenStream::ReadTreeItems(root + cut, t), EStreamError);
        ASSERT_EQ(t.items.size(), 2u);
        EXPECT_EQ(t.items[0].flags & (TokenFocused | TokenSelected), 0);
        // The record never became complete, so selection and focus cannot wait for its end to be
        // removed.
        EXPECT_EQ(t.items[1].flags, TokenBold);
    }
}

TEST(TokenStream, FilesAreReplacedWholeAndErrorsNameTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/List.TKL";
    const TokenTree t = flatList({{"A", "1"}});
    TokenStream::SaveFile(path, t);
    TokenTree back;
    TokenStream::LoadFile(path, back);
    EXPECT_EQ(back.items, t.items);

    TokenTree untouched = flatList({{"KEEP", "1"}});
    // A copy to compare with, since LoadFile gets the tree itself.
    const auto before = untouched.items;
    try {
        TokenStream::LoadFile(dir.path() + "/missing.TKL", untouched);
        ADD_FAILURE();
    } catch (const EFileError &e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file " + (dir.path() + "/missing.TKL").toStdString());
    }
    EXPECT_EQ(untouched.items, before) << "a file that cannot be opened changes nothing";

    // A folder already has the name of the target, so no file can take its place.
    QDir().mkpath(dir.path() + "/folder.TKL");
    EXPECT_THROW(TokenStream::SaveFile(dir.path() + "/folder.TKL", t), EFileError);
    // Missing parent folders are an error; saving does not create them.
    EXPECT_THROW(TokenStream::SaveFile(dir.path() + "/no/such/dir/x.TKL", t), EFileError);

    // A write cut short keeps the old list and names the reason.
    TokenTree longer = flatList({{"A", "1"}});
    // A column of 4096 bytes cannot fit within the 1024 passed below, so the save has to stop part
    // way. The list saved at the start of the test is the one that must remain.
    longer.items[1].columns = {std::string(4096, 'v')};
    expectCutShortSaveKeepsFile(path, 1024, [&] { TokenStream::SaveFile(path, longer); });
}

} // namespace
