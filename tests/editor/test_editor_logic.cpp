// The plain rules of the editor windows and the document manager.
#include "editor/EditorLogic.h"
#include "editor/FileBackup.h"

#include <gtest/gtest.h>

#include <random>

using namespace EditorLogic;

// The extension is what follows the last dot of the file name alone, and its letter case is kept:
// "Foo.VSC" asks for "VSC.sch". Without an extension the result is just ".sch", never an empty
// string.
TEST(EditorNames, SchemeFileNameComesFromTheExtension)
{
    const struct {
        const char *file, *scheme;
    } cases[] = {
        {"/g/Core/Classes/Foo.vsc", "vsc.sch"},
        {"/g/Core/Classes/Foo.VSC", "VSC.sch"},
        {"/g/Mod.vsc/Classes/Foo", ".sch"},   // a dot in the folder is no extension
        {"NONAME1", ".sch"},
        {"/g/Foo.", ".sch"},                  // a lone dot
        {"/g/Foo.h", "h.sch"},
        {"/g/a.b.cpp", "cpp.sch"},
    };
    // The file name is streamed into the failure message, since the loop gives the same source
    // line for every row.
    for (const auto &c : cases)
        EXPECT_EQ(schemeFileName(c.file), c.scheme) << c.file;
}

// The tilde goes behind the last dot only, so "a.b.c" becomes "a.b.~c". A name without a dot gets
// it in front, and dots in folder names do not count.
TEST(EditorNames, BackupPutsTheTildeAfterTheExtensionsDot)
{
    // A hex escape takes in every hex digit that follows it. "\xe9" ends properly here because a
    // dot comes next; a name continuing with a letter from a to f would need a split literal.
    const struct {
        const char *file, *backup;
    } cases[] = {
        {"/Games/Mod.vsc/Classes/Foo.vsc", "/Games/Mod.vsc/Classes/Foo.~vsc"},
        {"/g/System/Engine.vlp", "/g/System/Engine.~vlp"},
        {"NONAME1", "~NONAME1"},
        // No extension: "~" before the name, in the same folder (not before the whole path).
        {"/g/Mod.vsc/Classes/Foo", "/g/Mod.vsc/Classes/~Foo"},
        {"/g/a.b.c", "/g/a.b.~c"},
        // A Windows-1252 name keeps its own bytes.
        {"/g/Classes/caf\xe9.vsc", "/g/Classes/caf\xe9.~vsc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileBackup::nameAt(c.file), c.backup) << c.file;
}

TEST(EditorNames, UntitledNamesAndSameDocument)
{
    // The argument counts from zero and the name from one: 2 gives "NONAME3".
    EXPECT_EQ(untitledName(0), "NONAME1");
    EXPECT_EQ(untitledName(2), "NONAME3");
    // The whole path is compared without regard to letter case, folders included, but a shorter
    // name that merely begins the other is a different document.
    EXPECT_TRUE(sameDocument("/Src/Foo.vsc", "/src/FOO.VSC"));
    EXPECT_FALSE(sameDocument("/Src/Foo.vsc", "/Src/Foo.vs"));
    EXPECT_EQ(baseName("/a/b/Foo.vsc"), "Foo.vsc");
    // The folder keeps its closing slash, so folder and base name put together give the path
    // again. A name without a slash has an empty folder.
    EXPECT_EQ(folderOf("/a/b/Foo.vsc"), "/a/b/");
    EXPECT_EQ(folderOf("NONAME1"), "");
}

// The first condition that holds decides: a known class in a default package is protected, and
// otherwise the read-only state follows the file's attribute. Protected implies read-only even
// when the file itself is writable, as in the first row.
TEST(EditorStatus, GetStatusDecisionTable)
{
    const struct {
        bool known, defaultPackage, fileReadOnly;
        bool isProtected, readOnly;
        const char *panel;
    } cases[] = {
        {true, true, false, true, true, "Protected"},       // the file's attribute plays no part
        {true, true, true, true, true, "Protected"},
        {true, false, false, false, false, "Checked-Out"},
        {true, false, true, false, true, "Not Checked-Out"},
        {false, true, false, false, false, "Checked-Out"},   // no class: no package to test
        {false, false, true, false, true, "Not Checked-Out"},
    };
    for (const auto &c : cases) {
        const SourceStatus s = decideStatus(c.known, c.defaultPackage, c.fileReadOnly);
        EXPECT_EQ(s.isProtected, c.isProtected) << c.panel;
        EXPECT_EQ(s.readOnly, c.readOnly) << c.panel;
        EXPECT_EQ(s.panel, c.panel);
    }
}

TEST(EditorStatus, PanelTextsAndPriorities)
{
    EXPECT_EQ(statePanelText(true, true), "Read-Only"); // read-only comes before modified
    EXPECT_EQ(statePanelText(true, false), "Read-Only");
    EXPECT_EQ(statePanelText(false, true), "Modified");
    EXPECT_EQ(statePanelText(false, false), "");
    // Line and column come in counted from zero and are shown counted from one, so (9, 4) reads
    // "10: 5".
    EXPECT_EQ(caretPanelText(0, 0), "1: 1");
    EXPECT_EQ(caretPanelText(9, 4), "10: 5");
    EXPECT_EQ(modePanelText(false), "Insert");
    EXPECT_EQ(modePanelText(true), "Overwrite");
    EXPECT_EQ(classPanelText("Rogue File"), "  Rogue File");
    // The reload question names the file without its folder, while the save question below gives
    // the full path.
    EXPECT_EQ(reloadQuestion("/g/Core/Classes/Foo.vsc"),
              "Foo.vsc has been changed outside of Tolm, reload?");
    EXPECT_EQ(saveQuestion("/g/Foo.vsc"), "The file /g/Foo.vsc has been modified.  Save it now?");
}

// The text handed to the component lacks the file's final break, so the layout has to remember it.
// "a\r\nb\r\n" becomes "a\r\nb" and gets its last CR LF back on saving; "\n" and an empty file
// both give empty text and differ only in the layout.
TEST(EditorText, LoadSaveRoundTripKeepsEveryByte)
{
    std::string high;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never reach 256.
    for (int c = 128; c < 256; ++c)
        high += char(c);
    // The NUL row passes its length, 6, because a string built from the bare literal would stop at
    // the first NUL. The count includes the written NUL at the end, which must survive too.
    const struct {
        const char *name;
        std::string bytes;
        std::string component; // the lines with their own breaks, the final one held back
    } cases[] = {
        {"empty", "", ""},
        {"one line, no break", "abc", "abc"},
        {"CR LF", "a\r\nb", "a\r\nb"},
        {"CR LF final", "a\r\nb\r\n", "a\r\nb"},
        {"LF", "a\nb\nc", "a\nb\nc"},
        {"LF final", "a\nb\n", "a\nb"},
        {"CR", "a\rb\r", "a\rb"},
        {"mixed", "a\nb\r\nc\rd\r\n", "a\nb\r\nc\rd"},
        {"CR before CR LF", "a\r\r\n", "a\r"},
        {"only a break", "\n", ""},
        {"empty last line kept", "a\n\n", "a\n"},
        {"NUL", std::string("a\0b\nc\0", 6), std::string("a\0b\nc\0", 6)},
        {"bytes 128 to 255", high + "\r\n" + high, high + "\r\n" + high},
    };
    for (const auto &c : cases) {
        // Each row starts from a fresh layout, so nothing remembered from the row before can
        // affect its result.
        TextLayout layout;
        const std::string text = toComponentText(c.bytes, layout);
        EXPECT_EQ(text, c.component) << c.name;
        EXPECT_EQ(toFileBytes(text, layout), c.bytes) << c.name;
    }
}

// Random texts of short lines with every kind of break mixed in, fixed seed: each comes back
// byte for byte.
TEST(EditorText, MixedBreaksRoundTrip)
{
    // The generator's sequence for a given seed is fixed by the C++ standard, so a failing round
    // number stands for the same text on the next run.
    std::mt19937 rng(12);
    // CR and LF are listed twice to make four of the ten entries breaks, which brings up pairs,
    // doubled CRs and breaks at either end often.
    const char alphabet[] = {'a', 'Z', ' ', '\t', '\r', '\n', '\r', '\n', char(0xE9), '\0'};
    for (int n = 0; n < 3000; ++n) {
        // Lengths run from 0 to 39, so empty texts are covered as well.
        std::string bytes(rng() % 40, ' ');
        for (char &c : bytes)
            c = alphabet[rng() % sizeof alphabet];
        TextLayout layout;
        ASSERT_EQ(toFileBytes(toComponentText(bytes, layout), layout), bytes) << n;
    }
}

// The breaks are counted by kind: the first row has one LF against two CR LF, so CR LF wins. With
// one of each, the kind met first wins.
TEST(EditorText, NewLinesTakeTheBreakMostLinesHave)
{
    const struct {
        std::string bytes;
        TextLayout::Break main;
    } cases[] = {
        {"a\nb\r\nc\r\nd\r\n", TextLayout::CrLf}, // a stray LF does not decide
        {"a\rb\r\nc\r\n", TextLayout::CrLf},
        {"a\r\nb\nc\nd", TextLayout::Lf},
        {"a\rb\rc\n", TextLayout::Cr},
        {"a\nb\r\n", TextLayout::Lf}, // a tie: the first one seen
        {"abc", TextLayout::CrLf},    // a file without breaks, and a new file, get CR LF
    };
    for (const auto &c : cases) {
        TextLayout layout;
        // Only the layout matters here, so the returned text is dropped.
        toComponentText(c.bytes, layout);
        EXPECT_EQ(layout.lineBreak, c.main) << c.bytes;
    }
    // An edit changes only the line edited.
    TextLayout layout;
    // The first three breaks travel inside the text and only the final LF sits in the layout.
    // Replacing "two" therefore leaves the CR LF behind it in place.
    std::string text = toComponentText("one\ntwo\r\nthree\rfour\n", layout);
    text.replace(text.find("two"), 3, "2");
    EXPECT_EQ(toFileBytes(text, layout), "one\n2\r\nthree\rfour\n");
    // A default layout adds no final break.
    EXPECT_EQ(toFileBytes("a\r\nb", TextLayout()), "a\r\nb");
    // A CR LF counts as one break, and final breaks are kept: the closing "\r\n\n" is two breaks
    // and becomes two CR LF.
    EXPECT_EQ(joinedByCrLf("a\nb\r\nc\rd\r\n\n"), "a\r\nb\r\nc\r\nd\r\n\r\n");
}

TEST(EditorFileList, WriteAndRead)
{
    const QStringList captions = {"/g/Core/Classes/Object.vsc", "NONAME1", "/g/Ünïcode/x.vsc"};
    const std::string bytes = writeFileList(captions);
    // 26 characters of path, two for the break, seven for NONAME1 and the next CR make 36.
    EXPECT_EQ(bytes.substr(0, 36), "/g/Core/Classes/Object.vsc\r\nNONAME1\r");
    // The last caption is closed by a break like the others.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(readFileList(bytes), captions);
    // The reader accepts LF as well as CR LF, skips empty lines and needs no break after the last
    // name.
    EXPECT_EQ(readFileList("a\nb\r\n\r\nc"), QStringList({"a", "b", "c"}));
    EXPECT_TRUE(readFileList("").isEmpty());
}

// The arguments are read-only, modified and "save all" in that order. Without changes the other
// two do not matter.
TEST(EditorClose, DecisionTable)
{
    EXPECT_EQ(closeStep(false, false, false), CloseStep::CloseNow); // no changes
    EXPECT_EQ(closeStep(true, false, true), CloseStep::CloseNow);
    EXPECT_EQ(closeStep(false, true, false), CloseStep::Ask);
    EXPECT_EQ(closeStep(false, true, true), CloseStep::SaveThenClose);
    // Unsaved text in an editor that became read-only is never dropped unasked.
    EXPECT_EQ(closeStep(true, true, false), CloseStep::Ask);
    // Even a standing "All" does not save a read-only editor silently; it is asked about like the
    // rest.
    EXPECT_EQ(closeStep(true, true, true), CloseStep::Ask);
    EXPECT_EQ(closeAnswer(UserMessages::Yes), CloseAnswer::SaveThenClose);
    EXPECT_EQ(closeAnswer(UserMessages::No), CloseAnswer::CloseWithoutSave);
    EXPECT_EQ(closeAnswer(UserMessages::All), CloseAnswer::SaveAllThenClose);
    EXPECT_EQ(closeAnswer(UserMessages::Cancel), CloseAnswer::KeepOpen);
}

TEST(EditorList, MostRecentlyActivatedFirst)
{
    // Only the addresses matter; the values are never looked at.
    int a = 0, b = 0, c = 0;
    std::vector<int *> list;
    activateInList(list, &a);
    activateInList(list, &b);
    activateInList(list, &c);
    EXPECT_EQ(list, (std::vector<int *>{&c, &b, &a}));
    // An entry already in the list is moved to the front, not added twice, and the others keep
    // their order. Activating the front entry again changes nothing.
    activateInList(list, &a);
    EXPECT_EQ(list, (std::vector<int *>{&a, &c, &b}));
    activateInList(list, &a);
    EXPECT_EQ(list, (std::vector<int *>{&a, &c, &b}));
    removeFromList(list, &c);
    EXPECT_EQ(list, (std::vector<int *>{&a, &b}));
}
