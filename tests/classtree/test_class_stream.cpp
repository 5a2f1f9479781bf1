#include "classtree/ClassStream.h"

#include "WriteLimit.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>


namespace {

// Little helpers to lay out the expected bytes from the file format, field by field.
std::string I32(int32_t v)
{
    // Going through unsigned makes the shift well defined for negative values. Low byte first:
    // 1376 is 0x560 and gives 60 05 00 00, and -1 gives four ff bytes.
    uint32_t u = uint32_t(v);
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[size_t(i)] = char((u >> (8 * i)) & 0xff);
    return s;
}

const std::string Magic("\x0dTNT\x0d", 5);

// The fields of a record that vary between tests. children is written as given, whatever follows,
// so a test can promise a child that never comes.
struct Rec {
    std::string text, cls, parent, file, pkg;
    int children = 0;
    bool expanded = false;
};

std::string Record(const Rec &r)
{
    // Starts zeroed, so an offset not set below is expected to be zero in the writer's output too.
    std::string b(1376, '\0');
    auto put = [&](size_t off, const std::string &v) { b.replace(off, 4, v); };
    // A length byte followed by the characters, without a terminator. The slots lie 256 bytes
    // apart, so 255 characters is the longest text that fits; Record does not cut longer ones.
    auto str = [&](size_t off, const std::string &s) {
        b[off] = char(s.size());
        b.replace(off + 1, s.size(), s);
    };
    put(0, I32(-1));  // image
    put(4, I32(-1));  // selected image
    put(8, I32(-1));  // state image
    put(12, I32(-1)); // overlay
    put(16, I32(1));  // integral height
    b[22] = 1;        // enabled
    b[23] = r.expanded ? 1 : 0;
    put(32, I32(r.children));
    b[40] = 1; // parent colour
    b[41] = 1; // parent font
    str(92, r.text);
    str(348, r.cls);
    str(604, r.parent);
    str(860, r.file);
    str(1116, r.pkg);
    // The length in front counts the body alone, so a record takes 4 + 1376 = 1380 bytes in the
    // stream.
    return I32(1376) + b;
}

ClassNode *AddClass(ClassTree &t, ClassNode *parent, const std::string &cls,
                    const std::string &par, const std::string &pkg)
{
    // The node's place comes from parent alone; par is only stored as a name, so the two may
    // disagree, as for a top-level class whose parent is absent from the tree.
    ClassNode *n = t.Add(parent, cls);
    t.SetClassFields(n, cls, par, "/g/" + pkg + "/Classes/" + cls + ".vsc", pkg);
    return n;
}

TEST(ClassStream, EmptyModelIsTenBytes)
{
    ClassTree t;
    const std::string bytes = ClassStream::Write(t);
    EXPECT_EQ(bytes, Magic + std::string(1, '\0') + I32(0));
    ClassTree back;
    // Read must replace what the tree held, even when the stream brings no nodes.
    back.Add(nullptr, "stale");
    ClassStream::Read(bytes, back);
    EXPECT_TRUE(back.Empty());
}

TEST(ClassStream, RootAloneIs1390Bytes)
{
    ClassTree t;
    AddClass(t, nullptr, "Object", "", "Core");
    const std::string bytes = ClassStream::Write(t);
    ASSERT_EQ(bytes.size(), 1390u);
    EXPECT_EQ(bytes, Magic + std::string(1, '\0') + I32(1) +
                         Record({"Object", "Object", "", "/g/Core/Classes/Object.vsc", "Core"}));
}

TEST(ClassStream, TwoLevelsWithExpandedParentRoundTrip)
{
    ClassTree t;
    ClassNode *obj = AddClass(t, nullptr, "Object", "", "Core");
    AddClass(t, obj, "Actor", "Object", "Core");
    ClassNode *pawn = AddClass(t, nullptr, "Pawn", "Actor", "Eng");
    t.MoveTo(pawn, t.FindNode("Actor", "")); // a move expands the new parent
    AddClass(t, nullptr, "Loose", "Gone", "Eng");

    const std::string expected =
        Magic + std::string(1, '\0') + I32(2) +
        Record({"Object", "Object", "", "/g/Core/Classes/Object.vsc", "Core", 1, false}) +
        Record({"Actor", "Actor", "Object", "/g/Core/Classes/Actor.vsc", "Core", 1, true}) +
        Record({"Pawn", "Pawn", "Actor", "/g/Eng/Classes/Pawn.vsc", "Eng", 0, false}) +
        Record({"Loose", "Loose", "Gone", "/g/Eng/Classes/Loose.vsc", "Eng", 0, false});
    const std::string bytes = ClassStream::Write(t);
    EXPECT_EQ(bytes, expected);

    ClassTree back;
    ClassStream::Read(bytes, back);
    ASSERT_EQ(back.Count(), 4);
    EXPECT_EQ(back.TopLevel().size(), 2u);
    EXPECT_TRUE(back.Item(1)->Expanded());
    EXPECT_FALSE(back.Item(0)->Expanded());
    EXPECT_EQ(back.Item(2)->Parent(), back.Item(1));
    EXPECT_EQ(back.Item(2)->FileName(), "/g/Eng/Classes/Pawn.vsc");
    EXPECT_EQ(back.FindClass("pawn", "Eng"), 2);
    EXPECT_EQ(ClassStream::Write(back), bytes);
}

// Siblings and depth: a root with two children, a grandchild under the second, and a second
// top-level class after it, so that the reader has to climb back two levels.
TEST(ClassStream, ANodeWithTwoChildrenAndAGrandchildLoadsAndSaves)
{
    const std::string obj = "/g/Core/Classes/Object.vsc", actor = "/g/Engine/Classes/actor.vsc",
                      info = "/g/Engine/Classes/INFO.vsc", mut = "/g/Engine/Classes/Mutator.vsc",
                      cafe = "/g/Caf\xe9/Classes/Caf\xe9Loose.vsc";
    // Pre-order, each record with its own child count; Info was expanded.
    const std::string expected =
        Magic + std::string(1, '\0') + I32(2) +
        Record({"Object", "Object", "", obj, "Core", 2, false}) +
        Record({"Actor", "Actor", "Object", actor, "Engine", 0, false}) +
        Record({"Info", "Info", "Object", info, "Engine", 1, true}) +
        Record({"Mutator", "Mutator", "Info", mut, "Engine", 0, false}) +
        Record({"Caf\xe9Loose", "Caf\xe9Loose", "Gone", cafe, "Caf\xe9", 0, false});
    ASSERT_EQ(expected.size(), 10u + (4 + 1376) * 5);

    ClassTree t;
    ClassNode *o = t.Add(nullptr, "Object");
    t.SetClassFields(o, "Object", "", obj, "Core");
    ClassNode *a = t.Add(o, "Actor");
    t.SetClassFields(a, "Actor", "Object", actor, "Engine");
    ClassNode *i = t.Add(o, "Info");
    t.SetClassFields(i, "Info", "Object", info, "Engine");
    ClassNode *m = t.Add(i, "Mutator");
    t.SetClassFields(m, "Mutator", "Info", mut, "Engine");
    i->SetExpanded(true);
    ClassNode *l = t.Add(nullptr, "Caf\xe9Loose");
    t.SetClassFields(l, "Caf\xe9Loose", "Gone", cafe, "Caf\xe9");
    EXPECT_EQ(ClassStream::Write(t), expected);

    ClassTree back;
    ClassStream::Read(expected, back);
    ASSERT_EQ(back.Count(), 5);
    ASSERT_EQ(back.TopLevel().size(), 2u);
    const ClassNode *bo = back.TopLevel()[0], *bl = back.TopLevel()[1];
    EXPECT_EQ(bo->Text(), "Object");
    EXPECT_EQ(bl->Text(), "Caf\xe9Loose");
    EXPECT_EQ(bl->PackageName(), "Caf\xe9");
    EXPECT_EQ(bl->FileName(), cafe);
    ASSERT_EQ(bo->Count(), 2);
    const ClassNode *ba = bo->Children()[0], *bi = bo->Children()[1];
    EXPECT_EQ(ba->ClassName(), "Actor");
    EXPECT_EQ(ba->Count(), 0);
    EXPECT_EQ(bi->ClassName(), "Info");
    EXPECT_EQ(bi->FileName(), info);
    ASSERT_EQ(bi->Count(), 1);
    EXPECT_EQ(bi->Children()[0]->ClassName(), "Mutator");
    EXPECT_EQ(bi->Children()[0]->ParentName(), "Info");
    EXPECT_EQ(bi->Children()[0]->Parent(), bi);
    EXPECT_TRUE(bi->Expanded());
    EXPECT_FALSE(bo->Expanded());
    EXPECT_EQ(ClassStream::Write(back), expected);
}

TEST(ClassStream, LongStringsAreCutTo255)
{
    ClassTree t;
    const std::string longPath(300, 'p');
    ClassNode *n = t.Add(nullptr, std::string(260, 'N'));
    // Lengths just past and well past the limit. In a length byte that wrapped, 256 would turn
    // into 0, 260 into 4 and 300 into 44, so the texts read back would be far shorter than 255.
    t.SetClassFields(n, std::string(260, 'N'), "", longPath, std::string(256, 'k'));
    ClassTree back;
    ClassStream::Read(ClassStream::Write(t), back);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Item(0)->Text(), std::string(255, 'N'));
    EXPECT_EQ(back.Item(0)->FileName(), std::string(255, 'p'));
    EXPECT_EQ(back.Item(0)->PackageName(), std::string(255, 'k'));
}

// A file is whole only with the magic and with its last record ending it; a count changed in
// it, bytes left behind or another form are all damage, never a smaller tree.
TEST(ClassStream, DamagedFilesAreStreamReadErrors)
{
    const std::string head = Magic + std::string(1, '\0');
    const std::string rec = Record({"A", "A", "", "f", "P"});
    const std::string withChild = Record({"A", "A", "", "f", "P", 1});
    const std::string twoTops = head + I32(2) + withChild + rec + rec; // A(A), A
    std::string shortLen = rec;
    shortLen.replace(0, 4, I32(1000));
    std::string longLen = rec;
    longLen.replace(0, 4, I32(2000));
    std::string flipped = twoTops;
    flipped[2] ^= 0x20;
    struct {
        const char *what;
        std::string bytes;
        int nodesKept;
    } cases[] = {
        {"empty", "", 0},
        {"magic cut", Magic.substr(0, 4), 0},
        {"magic flipped", flipped, 0},
        {"text form", "Object\r\n\tActor\r\n", 0},
        {"magic alone", Magic, 0},
        {"count cut", head + "\x01\x00", 0},
        {"count without records", head + I32(1), 0},
        {"huge count", head + I32(0x7fffffff) + rec, 1},
        {"record cut", head + I32(1) + rec.substr(0, 700), 0},
        {"record length short", head + I32(1) + shortLen, 0},
        {"record length long", head + I32(1) + longLen + std::string(700, '\0'), 0},
        {"child missing", head + I32(1) + withChild, 1},
        {"huge child count", head + I32(1) + Record({"A", "A", "", "f", "P", 0x7fffffff}) + rec, 2},
        {"top count lowered", head + I32(1) + withChild + rec + rec, 2},
        {"top count negative", head + I32(-1) + withChild + rec + rec, 0},
        {"child count lowered", head + I32(2) + rec + rec + rec, 2},
        {"child count negative",
         head + I32(2) + Record({"A", "A", "", "f", "P", -5}) + rec + rec, 2},
        {"trailing byte", twoTops + "x", 3},
        {"trailing record", twoTops + rec, 3},
    };
    for (auto &c : cases) {
        ClassTree t;
        try {
            ClassStream::Read(c.bytes, t);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EStreamError &e) {
            EXPECT_STREQ(e.what(), "Stream read error") << c.what;
        }
        EXPECT_EQ(t.Count(), c.nodesKept) << c.what;
    }
    ClassTree whole;
    ClassStream::Read(twoTops, whole);
    EXPECT_EQ(whole.Count(), 3);
}

TEST(ClassStream, NegativeCountsReadNoNodes)
{
    const std::string head = Magic + std::string(1, '\0');
    ClassTree t;
    // A negative count works like 0, for the top level here and for a node's children below, where
    // -3 leaves A a leaf and no further record is awaited.
    ClassStream::Read(head + I32(-5), t);
    EXPECT_TRUE(t.Empty());
    ClassStream::Read(head + I32(1) + Record({"A", "A", "", "f", "P", -3}), t);
    EXPECT_EQ(t.Count(), 1);
}

TEST(ClassStream, DeepChainDoesNotRecurse)
{
    ClassTree t;
    ClassNode *p = nullptr;
    // Each node becomes the parent of the next, 200000 levels deep, where one stack frame a level
    // could overflow the stack. The stream takes about 276 MB.
    for (int i = 0; i < 200000; ++i)
        p = t.Add(p, "N");
    ClassTree back;
    ClassStream::Read(ClassStream::Write(t), back);
    EXPECT_EQ(back.Count(), 200000);
}

TEST(ClassStream, FilesAreWrittenWholeAndErrorsNamed)
{
    QTemporaryDir dir;
    ClassTree t;
    AddClass(t, nullptr, "Object", "", "Core");
    const QString path = dir.path() + "/ClassHierarchy.tolm";
    ClassStream::SaveToFile(t, path);
    EXPECT_EQ(QFile(path).size(), 1390);
    ClassTree back;
    ClassStream::LoadFromFile(back, path);
    EXPECT_EQ(back.Count(), 1);
    EXPECT_THROW(ClassStream::LoadFromFile(back, dir.path() + "/none"), EFileError);
    EXPECT_THROW(ClassStream::SaveToFile(t, dir.path() + "/no/such/dir/x.tolm"), EFileError);

    // Read from the file the same rules hold: a byte after the last record is damage.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("x", 1);
    }
    EXPECT_THROW(ClassStream::LoadFromFile(back, path), EStreamError);
    ClassStream::SaveToFile(t, path);

    // A write cut short keeps the old cache and names the reason.
    AddClass(t, t.Item(0), "Actor", "Object", "Engine");
    AddClass(t, t.Item(0), "Pawn", "Actor", "Engine");
    expectCutShortSaveKeepsFile(path, 2000, [&] { ClassStream::SaveToFile(t, path); });
}

// A cache of many records is written in pieces: the file holds the same bytes as the whole
// stream, from the save on the window's thread and from the one on a thread of its own, and a
// write that fails after the first pieces keeps the old file.
TEST(ClassStream, LargeCachesAreWrittenWhole)
{
    QTemporaryDir dir;
    ClassTree t;
    ClassNode *root = AddClass(t, nullptr, "Object", "", "Core");
    for (int i = 0; i < 2500; ++i)
        AddClass(t, i % 3 ? root : t.Item(t.Count() - 1), "C" + std::to_string(i), "Object",
                 "Gen" + std::to_string(i % 7));
    const std::string whole = ClassStream::Write(t);
    const QString path = dir.path() + "/ClassHierarchy.tolm";
    std::string bytes;
    ClassStream::SaveToFile(t, path);
    ASSERT_TRUE(FileSystem::readFile(path, bytes));
    EXPECT_TRUE(bytes == whole) << bytes.size() << " bytes for " << whole.size();
    QFile::remove(path);
    {
        ClassStream::PendingSave save(t, path);
        save.Wait();
    }
    ASSERT_TRUE(FileSystem::readFile(path, bytes));
    EXPECT_TRUE(bytes == whole) << bytes.size() << " bytes for " << whole.size();

    AddClass(t, root, "Late", "Object", "Core");
    expectCutShortSaveKeepsFile(path, 3 << 20, [&] { ClassStream::SaveToFile(t, path); });
}

// The file names in the folder, sorted.
std::vector<std::string> namesIn(const QString &dir)
{
    return FileSystem::listNames(dir.toStdString(), FileSystem::ListKind::All);
}

// A save over an old cache keeps the old file under a second name only until it is freed off
// the caller's path: the new file is in place whole as soon as the save returns, and once the
// save is waited for (or the program has ended) the folder holds the cache alone. Second names
// left by a program that ended before freeing them go at the next save; names of the user's
// that merely look alike stay.
TEST(ClassStream, ASaveOverAnOldCacheLeavesNoOtherFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/ClassHierarchy.tolm";
    ClassTree small, large;
    AddClass(small, nullptr, "Object", "", "Core");
    ClassNode *root = AddClass(large, nullptr, "Object", "", "Core");
    for (int i = 0; i < 1500; ++i)
        AddClass(large, root, "C" + std::to_string(i), "Object", "Gen");
    const std::string smallBytes = ClassStream::Write(small), largeBytes = ClassStream::Write(large);
    const std::vector<std::string> alone{"ClassHierarchy.tolm"};
    std::string bytes;

    ClassStream::SaveToFile(small, path);
    ClassStream::SaveToFile(large, path);
    ASSERT_TRUE(FileSystem::readFile(path, bytes));
    EXPECT_TRUE(bytes == largeBytes) << bytes.size();
    ClassStream::FinishRemovingReplaced();
    EXPECT_EQ(namesIn(dir.path()), alone);

    {
        ClassStream::PendingSave save(small, path);
        save.Wait();
    }
    ASSERT_TRUE(FileSystem::readFile(path, bytes));
    EXPECT_TRUE(bytes == smallBytes) << bytes.size();
    EXPECT_EQ(namesIn(dir.path()), alone);

    // Left behind by an earlier run, and the user's own files of similar names.
    const std::vector<std::string> leftOver{"ClassHierarchy.tolm.oldAb12Cd",
                                            "ClassHierarchy.tolm.old9zZ9zz"};
    const std::vector<std::string> users{"ClassHierarchy.tolm.old", "ClassHierarchy.tolm.oldcopy123",
                                         "ClassHierarchy.tolm.old-_.,;x", "Other.tolm.oldAb12Cd"};
    for (const std::string &n : leftOver)
        ASSERT_TRUE(FileSystem::writeFileAtomic(dir.path() + "/" + QString::fromStdString(n), "x"));
    for (const std::string &n : users)
        ASSERT_TRUE(FileSystem::writeFileAtomic(dir.path() + "/" + QString::fromStdString(n), "x"));
    ClassStream::SaveToFile(large, path);
    ClassStream::FinishRemovingReplaced();
    std::vector<std::string> expected = users;
    expected.push_back("ClassHierarchy.tolm");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(dir.path()), expected);
    for (const std::string &n : users)
        QFile::remove(dir.path() + "/" + QString::fromStdString(n));

    // The end of the program waits for the freeing: a child that saves over the cache and
    // exits at once leaves the cache alone, and exits normally.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ClassStream::SaveToFile(small, path);
        ClassStream::SaveToFile(large, path);
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_TRUE(FileSystem::readFile(path, bytes));
    EXPECT_TRUE(bytes == largeBytes) << bytes.size();
    EXPECT_EQ(namesIn(dir.path()), alone);
}

// A sparse file that claims 20 GB behind one real record: memory follows the records read, not
// the length the file claims.
TEST(ClassStream, ClaimedLengthDoesNotSizeMemory)
{
    QTemporaryDir dir;
    ClassTree t;
    AddClass(t, nullptr, "Object", "", "Core");
    const QString path = dir.path() + "/ClassHierarchy.tolm";
    ClassStream::SaveToFile(t, path);
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), off_t(20) << 30), 0);
    ClassTree back;
    const struct mallinfo2 before = ::mallinfo2();
    EXPECT_THROW(ClassStream::LoadFromFile(back, path), EStreamError);
    const struct mallinfo2 after = ::mallinfo2();
    // The tables live on after the error with the nodes read; a few megabytes at most.
    const size_t grown = (after.uordblks + after.hblkhd) - (before.uordblks + before.hblkhd);
    EXPECT_LT(grown, size_t(16) << 20);
    EXPECT_EQ(back.Count(), 1);
}

} // namespace
