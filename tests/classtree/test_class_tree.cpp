#include "classtree/ClassScan.h"
#include "classtree/ClassTree.h"
#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"

#include "Wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The tree as text: one line per node in pre-order, indented by depth, "name@package".
std::string Shape(const ClassTree &t)
{
    std::string out;
    for (const ClassNode *n : t.PreOrder()) {
        for (const ClassNode *p = n->Parent(); p; p = p->Parent())
            out += "  ";
        out += n->Text() + "@" + n->PackageName() + "\n";
    }
    return out;
}

// The hook keeps a pointer to this object, so it must outlive the hooks it hands out. The log hook
// is left unset.
struct Collected {
    std::vector<std::string> info;
    ClassScan::Hooks hooks()
    {
        ClassScan::Hooks h;
        h.showInfo = [this](const std::string &s) { info.push_back(s); };
        return h;
    }
};

void Add(ClassTree &t, Collected &c, const std::string &pkg, const std::string &cls,
         const std::string &parent)
{
    // The path is made up: linking works from the given names alone and needs no file on disk.
    ClassScan::AddClass(t, pkg, "/g/" + pkg + "/Classes/" + cls + ".vsc", {cls, parent}, c.hooks());
}

TEST(CompareNodeText, Table)
{
    struct {
        const char *a, *b;
        int sign;
    } cases[] = {
        {"abc", "ABC", 0},     {"a", "b", -1},        {"B", "a", 1},
        {"ab", "abc", -1},     {"", "a", -1},         {"9", "A", -1},
        {"_x", "Zx", 1},       {"[", "z", 1},         {"`", "Z", 1},
        {"\xe9", "\xc9", 1},   {"\x80", "z", 1},      {"Actor", "actor", 0},
    };
    for (auto &c : cases) {
        int r = CompareNodeText(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    // Long texts against a byte-by-byte reading: differences before, at and after every
    // eight-byte boundary, letters beside the bytes next to them ('@' '[' '`' '{'), high bytes.
    auto reference = [](const std::string &a, const std::string &b) {
        auto up = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (up((unsigned char)a[i]) != up((unsigned char)b[i]))
                return up((unsigned char)a[i]) < up((unsigned char)b[i]) ? -1 : 1;
        return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
    };
    const char alphabet[] = {'a', 'A', 'z', 'Z', '@', '[', '`', '{', '_', '0',
                             '\x80', '\xe9', '\xc9', '\xff', '\0'};
    std::mt19937 rng(7);
    for (int round = 0; round < 20000; ++round) {
        std::string a(rng() % 27, 'x');
        for (char &c : a)
            c = alphabet[rng() % sizeof alphabet];
        // Mostly a copy with letter-case changes and one changed byte, so the texts share long
        // starts.
        std::string b = a.substr(0, a.size() - (a.empty() ? 0 : rng() % 3 == 0 ? rng() % a.size() : 0));
        for (char &c : b)
            if (rng() % 4 == 0 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                c ^= 0x20;
        if (!b.empty() && rng() % 2)
            b[rng() % b.size()] = alphabet[rng() % sizeof alphabet];
        const int r = CompareNodeText(a, b);
        ASSERT_EQ((r > 0) - (r < 0), reference(a, b)) << round;
    }
}

TEST(ClassTree, PositionsOutsideTheTreeMeanNoClass)
{
    ClassTree t;
    EXPECT_EQ(t.Item(0), nullptr);
    EXPECT_EQ(t.Item(-1), nullptr);
    t.Add(nullptr, "A");
    EXPECT_NE(t.Item(0), nullptr);
    EXPECT_EQ(t.Item(1), nullptr);
    EXPECT_EQ(t.IndexOf(nullptr), -1);
    EXPECT_EQ(ClassScan::DescribeClass(t, 5), "Rogue File");
    EXPECT_FALSE(ClassScan::ReparseClass(t, 7));
    EXPECT_FALSE(ClassScan::ReparseClass(t, -1));
}

TEST(ClassTree, MoveRefusedIntoOwnSubtreeAndExpandsTarget)
{
    ClassTree t;
    ClassNode *a = t.Add(nullptr, "A");
    ClassNode *b = t.Add(a, "B");
    ClassNode *c = t.Add(nullptr, "C");
    // B lies below A, so this move would close a loop and cut both off from the top; A under
    // itself is the same case.
    EXPECT_FALSE(t.MoveTo(a, b));
    EXPECT_FALSE(t.MoveTo(a, a));
    EXPECT_FALSE(a->Expanded()); // added children do not expand
    EXPECT_TRUE(t.MoveTo(c, b));
    EXPECT_TRUE(b->Expanded());
    EXPECT_EQ(t.IndexOf(c), 2);
}

// A tree from lines of names, each indented by two blanks per level below the top.
void Build(ClassTree &t, const std::vector<std::string> &lines)
{
    // path holds the nodes from the top down to the last one added. For "    D" after "  B" the
    // depth is 2 and path is {A, B}, so D goes under B; "  C" then cuts path to {A}. A line may be
    // at most one level deeper than the one before and must hold a name.
    std::vector<ClassNode *> path;
    for (const std::string &line : lines) {
        const size_t depth = line.find_first_not_of(' ') / 2;
        path.resize(depth);
        path.push_back(t.Add(path.empty() ? nullptr : path.back(), line.substr(depth * 2)));
    }
}

TEST(ClassTree, WalkBranchVisitsInTheOrderTheSearchTakes)
{
    const std::vector<std::string> twoChildren = {"A", "  B", "    D", "  C", "E"};
    const std::vector<std::string> chain = {"A", "  B", "    C"};
    // Without onlyBranch the walk takes the start's branch and then its later siblings with their
    // branches, but it does not climb: from D it ends at once, though C follows in pre-order.
    struct {
        const std::vector<std::string> &tree;
        const char *start; // "" for no node
        bool onlyBranch;
        int stopAfter; // visit says stop once this many were visited; 0: never
        const char *order;
    } cases[] = {
        {twoChildren, "A", true, 0, "A B D C"},
        {twoChildren, "A", false, 0, "A B D C E"},
        {twoChildren, "B", true, 0, "B D"},
        {twoChildren, "B", false, 0, "B D C"},
        {twoChildren, "D", false, 0, "D"},
        {twoChildren, "E", false, 0, "E"},
        {twoChildren, "A", false, 3, "A B D"},
        {chain, "A", true, 0, "A B C"},
        {chain, "B", false, 0, "B C"},
        {chain, "C", true, 0, "C"},
        {{}, "", false, 0, ""},
        {{}, "", true, 0, ""},
    };
    for (const auto &c : cases) {
        ClassTree t;
        Build(t, c.tree);
        const ClassNode *start = *c.start ? t.FindNode(c.start, "") : nullptr;
        std::string order;
        int visited = 0;
        t.WalkBranch(start, c.onlyBranch, [&](const ClassNode *n) {
            order += (order.empty() ? "" : " ") + n->Text();
            // False ends the walk. The count is at least 1 here, so a stopAfter of 0 never
            // matches.
            return ++visited != c.stopAfter;
        });
        EXPECT_EQ(order, c.order) << c.start << (c.onlyBranch ? " only its branch" : "")
                                  << " of " << c.tree.size() << " nodes";
    }
}

TEST(ClassLinking, ChildBeforeParentWaitsThenIsAdopted)
{
    ClassTree t;
    Collected c;
    Add(t, c, "Core", "Object", "");
    Add(t, c, "Core", "Pawn", "Actor");
    Add(t, c, "Core", "Light", "Actor");
    EXPECT_EQ(Shape(t), "Object@Core\nPawn@Core\nLight@Core\n");
    Add(t, c, "Core", "Actor", "Object");
    EXPECT_EQ(Shape(t), "Object@Core\n  Actor@Core\n    Pawn@Core\n    Light@Core\n");
    // The adopted classes have left the top level, for every reader of it.
    EXPECT_EQ(t.TopLevel(), std::vector<ClassNode *>{t.FindNode("Object", "")});
    Add(t, c, "Core", "Mover", "Brush");
    Add(t, c, "Core", "Brush", "Actor");
    std::vector<std::string> walked;
    t.WalkBranch(t.FindNode("Object", ""), false, [&](const ClassNode *n) {
        walked.push_back(n->Text());
        return true;
    });
    EXPECT_EQ(walked, (std::vector<std::string>{"Object", "Actor", "Pawn", "Light", "Brush",
                                                "Mover"}));
    EXPECT_TRUE(t.FindNode("Actor", "")->Expanded());
    t.Sort();
    EXPECT_EQ(Shape(t), "Object@Core\n  Actor@Core\n    Brush@Core\n      Mover@Core\n    "
                        "Light@Core\n    Pawn@Core\n");
    EXPECT_TRUE(c.info.empty());
}

TEST(ClassLinking, Cases)
{
    struct Step {
        const char *pkg, *cls, *parent;
    };
    struct Case {
        const char *what;
        std::vector<Step> steps;
        const char *shape;
        // How many messages showInfo should receive; a skipped duplicate or a refused loop stays
        // silent.
        size_t notices;
    };
    // A class without a parent is accepted only under the exact name Object: "object" is refused
    // with a notice, and A then finds no parent. In the loop case Y goes under the waiting X, and
    // X is not moved under Y in return. "Core.Object" does not find the Object of package Core.
    const Case cases[] = {
        {"same name twice in one package, two letter cases: the first stays",
         {{"Core", "Object", ""}, {"Core", "Actor", "Object"}, {"Core", "ACTOR", "Object"}},
         "Object@Core\n  Actor@Core\n", 0},
        {"same name in two packages: the later adopts the waiting and the placed children",
         {{"Core", "Object", ""},
          {"A", "Thing", "Object"},
          {"A", "Kid", "Thing"},
          {"B", "Orphan", "Thing"},
          {"B", "Thing", "Object"}},
         "Object@Core\n  Thing@A\n  Thing@B\n    Kid@A\n    Orphan@B\n", 0},
        {"two classes naming each other: the loop is refused",
         {{"Core", "Object", ""}, {"Core", "X", "Y"}, {"Core", "Y", "X"}},
         "Object@Core\nX@Core\n  Y@Core\n", 0},
        {"unknown parent and a dotted parent stay at the top",
         {{"Core", "Object", ""}, {"Core", "A", "Nowhere"}, {"Core", "B", "Core.Object"}},
         "Object@Core\nA@Core\nB@Core\n", 0},
        {"a lower-case root is not the root",
         {{"Core", "object", ""}, {"Core", "A", "Object"}},
         "A@Core\n", 1},
        {"a package listed twice adds its classes once",
         {{"Core", "Object", ""}, {"Core", "A", "Object"}, {"Core", "Object", ""},
          {"Core", "A", "Object"}},
         "Object@Core\n  A@Core\n", 0},
        {"parent found ignoring case",
         {{"Core", "Object", ""}, {"Core", "A", "oBJECT"}},
         "Object@Core\n  A@Core\n", 0},
        {"a class extending itself",
         {{"Core", "Object", ""}, {"Core", "Self", "Self"}},
         "Object@Core\nSelf@Core\n", 0},
    };
    for (const Case &cs : cases) {
        ClassTree t;
        Collected c;
        for (const Step &s : cs.steps)
            Add(t, c, s.pkg, s.cls, s.parent);
        EXPECT_EQ(Shape(t), cs.shape) << cs.what;
        EXPECT_EQ(c.info.size(), cs.notices) << cs.what;
    }
}

TEST(ClassLinking, NoticeNamesTheFile)
{
    ClassTree t;
    Collected c;
    // With no parent and a name other than Object, the class is refused and never reaches the
    // tree.
    Add(t, c, "Core", "Lonely", "");
    ASSERT_EQ(c.info.size(), 1u);
    EXPECT_EQ(c.info[0], "Could not parse /g/Core/Classes/Lonely.vsc");
    EXPECT_TRUE(t.Empty());
}

TEST(ClassLookups, FirstInPreOrderWins)
{
    ClassTree t;
    Collected c;
    Add(t, c, "Core", "Object", "");
    Add(t, c, "Z", "Zed", "Object");
    Add(t, c, "B", "Dup", "Zed");   // under Zed
    Add(t, c, "A", "Dup", "Object"); // adopts nothing; stands after Zed's subtree
    t.Sort();                        // Object > [Dup@A, Zed > [Dup@B]]
    EXPECT_EQ(Shape(t), "Object@Core\n  Dup@A\n  Zed@Z\n    Dup@B\n");
    // Before the sort Dup@B stood at 2 and came first; sorting puts Dup@A at 1, so the same lookup
    // now finds another class. An empty package matches any.
    EXPECT_EQ(t.FindClass("dup", ""), 1);
    EXPECT_EQ(t.FindClass("DUP", "B"), 3);
    EXPECT_EQ(t.FindClass("Dup", "b"), -1); // package compared with case
    EXPECT_EQ(t.FindClass("", ""), -1);
    EXPECT_EQ(t.FindClass("Nope", ""), -1);
    EXPECT_EQ(t.FindClassByFile("/G/b/classes/DUP.VSC"), 3);
    EXPECT_EQ(t.FindClassByFile(""), -1);
    EXPECT_EQ(ClassScan::DescribeClass(t, 0), "Core.Object");
    EXPECT_EQ(ClassScan::DescribeClass(t, 3), "B.Dup (Child of Zed)");
    EXPECT_EQ(ClassScan::DescribeClass(t, -1), "Rogue File");
}

// Starts each test from real files, since ReparseClass reads the class's file again: Object over
// Actor and Info, Actor over Pawn, Pawn over Kid. write changes only the file, while addFile also
// links the class. Positions are looked up anew through pos, because a move shifts them.
class Reparse : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ClassTree t;
    Collected c;
    QString file(const char *name) { return dir.path() + "/" + name + ".vsc"; }
    void write(const char *name, const std::string &text)
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), qint64(text.size()));
    }
    void addFile(const char *name, const std::string &text)
    {
        write(name, text);
        ClassScan::AddClassFile(t, "Core", file(name), c.hooks());
    }
    void SetUp() override
    {
        addFile("Object", "class Object;");
        addFile("Actor", "class Actor extends Object;");
        addFile("Pawn", "class Pawn extends Actor;");
        addFile("Kid", "class Kid extends Pawn;");
        addFile("Info", "class Info extends Object;");
    }
    int pos(const char *name) { return t.FindClass(name, ""); }
};

TEST_F(Reparse, UnchangedAndCaseOnlyChangeDoNothing)
{
    const std::string before = Shape(t);
    // False means that nothing was taken over. The stored name keeps its old spelling when only
    // the case differs, and a missing parent clause does not detach the class.
    EXPECT_FALSE(ClassScan::ReparseClass(t, pos("Pawn")));
    write("Pawn", "class Pawn extends ACTOR;");
    EXPECT_FALSE(ClassScan::ReparseClass(t, pos("Pawn")));
    EXPECT_EQ(t.Item(pos("Pawn"))->ParentName(), "Actor");
    write("Pawn", "class Pawn;"); // parent clause removed
    EXPECT_FALSE(ClassScan::ReparseClass(t, pos("Pawn")));
    EXPECT_EQ(Shape(t), before);
}

TEST_F(Reparse, KnownNewParentMovesAsLastChild)
{
    write("Pawn", "class Pawn extends Info;");
    EXPECT_TRUE(ClassScan::ReparseClass(t, pos("Pawn")));
    EXPECT_EQ(Shape(t), "Object@Core\n  Actor@Core\n  Info@Core\n    Pawn@Core\n      Kid@Core\n");
    EXPECT_EQ(t.Item(pos("Pawn"))->ParentName(), "Info");
}

TEST_F(Reparse, UnknownParentChangesNothing)
{
    write("Pawn", "class Pawn extends Missing;");
    // An unknown parent does not send the class to the top, as it would on a first scan: both its
    // place and its stored parent name stay.
    EXPECT_FALSE(ClassScan::ReparseClass(t, pos("Pawn")));
    EXPECT_EQ(t.Item(pos("Pawn"))->ParentName(), "Actor");
}

TEST_F(Reparse, OwnSubclassKeepsPlaceButTakesTheName)
{
    const std::string before = Shape(t);
    write("Pawn", "class Pawn extends Kid;");
    // Kid lies below Pawn, so the move is refused, yet the result is true because the stored
    // parent name changed. ParentName and the place in the tree disagree from here on.
    EXPECT_TRUE(ClassScan::ReparseClass(t, pos("Pawn")));
    EXPECT_EQ(Shape(t), before);
    EXPECT_EQ(t.Item(pos("Pawn"))->ParentName(), "Kid");
}

TEST_F(Reparse, ClassNameChangeIsNotTaken)
{
    write("Info", "class Renamed extends Actor;");
    // Only the parent is taken from the changed file, so looking up Info by its old name still
    // works below.
    EXPECT_TRUE(ClassScan::ReparseClass(t, pos("Info")));
    EXPECT_EQ(t.Item(pos("Info"))->ClassName(), "Info");
    EXPECT_EQ(t.Item(pos("Info"))->Parent()->Text(), "Actor");
}

TEST(ClassScanFiles, ScansInNameOrderAndLogs)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Core/classes"); // found without regard to letter case
    QDir(dir.path()).mkpath("Empty");
    auto put = [&](const QString &rel, const char *text) {
        QFile f(dir.path() + "/" + rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    put("Core/classes/b.vsc", "class B extends Object;");
    put("Core/classes/Object.VSC", "class Object;");
    put("Core/classes/a.vsc", "class A extends B;");
    put("Core/classes/.hidden.vsc", "class H extends Object;");
    put("Core/classes/notes.txt", "class N extends Object;");
    ClassTree t;
    std::vector<std::string> log;
    ClassScan::Hooks h;
    h.log = [&](const std::string &s) { log.push_back(s); };
    // Empty has no class folder and Missing does not exist; both are passed over without a log
    // line or an error.
    ClassScan::ScanPackages(t, dir.path(), {"Core", "Empty", "Missing"}, h);
    // Names are ordered by byte, so the capital O (0x4f) precedes a (0x61). A is read before its
    // parent B and waits for it. The hidden file and the .txt are skipped, while .VSC counts as a
    // class file.
    EXPECT_EQ(log, (std::vector<std::string>{"Parsing Core.Object.VSC", "Parsing Core.a.vsc",
                                             "Parsing Core.b.vsc"}));
    EXPECT_EQ(Shape(t), "Object@Core\n  B@Core\n    A@Core\n");
    EXPECT_EQ(t.Item(2)->FileName(), (dir.path() + "/Core/classes/a.vsc").toStdString());
}

// A class file and a package folder whose names are cp1252 bytes (not valid UTF-8) are scanned
// like any other, and the class can be re-read from the file name the model keeps.
TEST(ClassScanFiles, NamesThatAreNotUtf8AreScanned)
{
    QTemporaryDir dir;
    const std::string root = QFile::encodeName(dir.path()).toStdString();
    const std::string pkg = "Caf\xe9Pkg";
    ASSERT_EQ(::mkdir((root + "/Core").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((root + "/Core/Classes").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((root + "/" + pkg).c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((root + "/" + pkg + "/Classes").c_str(), 0755), 0);
    auto put = [](const std::string &path, const std::string &text) {
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    };
    // The temporary folder cannot remove names Qt cannot decode: they go first.
    struct Cleanup {
        std::string root, pkg;
        ~Cleanup()
        {
            ::unlink((root + "/Core/Classes/Caf\xe9.vsc").c_str());
            ::unlink((root + "/" + pkg + "/Classes/Bar.vsc").c_str());
            ::rmdir((root + "/" + pkg + "/Classes").c_str());
            ::rmdir((root + "/" + pkg).c_str());
        }
    } cleanup{root, pkg};
    put(root + "/Core/Classes/Object.vsc", "class Object;\r\n");
    put(root + "/Core/Classes/Caf\xe9.vsc", "// \x93" "caf\xe9\x94\nclass Cafe extends Object;\n");
    put(root + "/" + pkg + "/Classes/Bar.vsc", "class Bar extends Cafe;\r\n");
    ClassTree t;
    std::vector<std::string> log;
    ClassScan::Hooks h;
    h.log = [&](const std::string &s) { log.push_back(s); };
    ClassScan::ScanPackages(t, dir.path(), {"Core", pkg}, h);
    EXPECT_EQ(Shape(t), "Object@Core\n  Cafe@Core\n    Bar@" + pkg + "\n");
    EXPECT_EQ(log, (std::vector<std::string>{"Parsing Core.Caf\xe9.vsc", "Parsing Core.Object.vsc",
                                             "Parsing " + pkg + ".Bar.vsc"}));
    const int cafe = t.FindClass("Cafe", "");
    ASSERT_NE(t.Item(cafe), nullptr);
    EXPECT_EQ(t.Item(cafe)->FileName(), root + "/Core/Classes/Caf\xe9.vsc");
    put(root + "/Core/Classes/Caf\xe9.vsc", "class Cafe extends Bar;\n");
    ASSERT_TRUE(ClassScan::ReparseClass(t, cafe));
    const ClassNode *again = t.Item(t.FindClass("Cafe", ""));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ParentName(), "Bar");
}

// Lookups ignore the case of a to z only, over every byte value and at every position of long
// and short keys (the index hashes eight bytes at a time).
TEST(ClassTreeIndex, LetterCaseOnlyAtEveryByte)
{
    ClassTree t;
    std::vector<std::string> keys;
    // Length 1 stays below one block of eight bytes, 8 fills it and 13 leaves a rest of five; the
    // varied byte comes last in each key.
    for (int c = 1; c < 256; ++c)
        for (size_t len : {size_t(1), size_t(8), size_t(13)}) {
            if (c >= 'A' && c <= 'Z') // the same key as its small letter
                continue;
            std::string k = std::string(len - 1, 'q') + char(c);
            keys.push_back(k);
            t.SetClassFields(t.Add(nullptr, k), k, k, k + ".vsc", "P");
        }
    for (const std::string &k : keys) {
        std::string other = k;
        for (char &ch : other)
            if (ch >= 'a' && ch <= 'z')
                ch = char(ch - 'a' + 'A');
            else if (ch >= 'A' && ch <= 'Z')
                ch = char(ch - 'A' + 'a');
        const ClassNode *n = t.FindNode(other, "");
        ASSERT_NE(n, nullptr) << int((unsigned char)k.back()) << " len " << k.size();
        // Other pairs that differ by 0x20, such as '[' and '{' or 0xc9 and 0xe9, must remain
        // separate keys; folding by setting that bit for every byte would mix them up.
        EXPECT_EQ(n->Text(), k);
        EXPECT_EQ(t.FindNodeByFile(other + ".VSC"), n);
        EXPECT_EQ(t.NodesWithParentName(other), std::vector<ClassNode *>{const_cast<ClassNode *>(n)});
    }
}

// A node joins the indexes a few additions after it is added, or at the next lookup, and its
// keys may change on either side of that. Every lookup must agree with a plain walk, and no
// node may move while thousands are added (they live in blocks of growing size).
TEST(ClassTreeIndex, LookupsAgreeWithAWalkWhileNodesAreAddedAndRenamed)
{
    ClassTree t;
    std::vector<ClassNode *> added;
    auto parentOf = [](int i) { return "p" + std::to_string(i % 37); };
    auto check = [&](const std::string &why) {
        for (int k = 0; k < 40; ++k) {
            const std::string parent = "P" + std::to_string(k); // the index ignores case
            std::vector<ClassNode *> walk;
            for (ClassNode *n : t.PreOrder())
                if (sameTextAscii(n->ParentName(), parent))
                    walk.push_back(n);
            ASSERT_EQ(t.NodesWithParentName(parent), walk) << why << ", parent " << parent;
        }
    };
    for (int i = 0; i < 5000; ++i) {
        ClassNode *under = i < 10 ? nullptr : added[size_t(i * 7919 % i)];
        const std::string name = "C" + std::to_string(i);
        ClassNode *n = t.Add(under, name);
        t.SetClassFields(n, name, parentOf(i), name + ".vsc", "Pkg");
        if (i % 3 == 0) // a second name before the node is looked up
            t.SetParentName(n, parentOf(i + 1));
        added.push_back(n);
        if (i % 997 == 0)
            check("after adding " + name);
    }
    // Keys of indexed nodes change too; some nodes leave the parent-name index for good.
    for (int i = 0; i < 5000; i += 11)
        t.SetParentName(added[size_t(i)], i % 2 ? parentOf(i + 5) : "");
    check("after renaming");
    for (int i = 0; i < 5000; ++i) {
        const std::string name = "c" + std::to_string(i);
        ASSERT_EQ(t.FindNode(name, ""), added[size_t(i)]) << name;
        ASSERT_EQ(t.FindNodeByFile(name + ".VSC"), added[size_t(i)]) << name;
        ASSERT_EQ(t.Item(t.IndexOf(added[size_t(i)])), added[size_t(i)]) << name;
    }
    t.Sort();
    EXPECT_EQ(t.FindNode("C4999", "Pkg"), added.back());
    check("after sorting");
}

// An indexed node that had no parent name gets one just when the parent-name table is full, so
// the table grows on the way: the node is then in it once, and a lookup finds it once and ends.
TEST(ClassTreeIndex, AFirstKeyForAnIndexedNodeAtAFullTableIsIndexedOnce)
{
    for (int full : {64, 128}) {
        ClassTree t;
        ClassNode *root = t.Add(nullptr, "Object");
        t.SetClassFields(root, "Object", "", "Object.vsc", "Core");
        for (int i = 0; i < full; ++i) {
            const std::string name = "C" + std::to_string(i);
            t.SetClassFields(t.Add(root, name), name, "Object", name + ".vsc", "Core");
        }
        ASSERT_EQ(t.NodesWithParentName("Object").size(), size_t(full));
        t.SetParentName(root, "Object");
        ReturnsWithin bound(5000, "a lookup of the grown table");
        const std::vector<ClassNode *> found = t.NodesWithParentName("Object");
        EXPECT_EQ(found.size(), size_t(full) + 1);
        EXPECT_EQ(std::count(found.begin(), found.end(), root), 1);
    }
}

// Keys leave the tables in a scrambled order while others stay: from the middle and the ends of
// crowded tables (a few dozen keys in the smallest table, where runs of slots wrap around its
// end) and of grown ones, and from a key that thousands of nodes share, at the first, a middle
// and the last node of its chain. Every key still there must be found whole, and none of those
// gone.
TEST(ClassTreeIndex, KeysLeavingTheTablesKeepTheOthersFindable)
{
    struct {
        int keys;   // classes with a parent name and a file name of their own
        int shared; // classes that all extend Actor
    } cases[] = {{40, 3}, {47, 0}, {1500, 2000}};
    for (const auto &c : cases) {
        ClassTree t;
        ClassNode *root = t.Add(nullptr, "Object");
        t.SetClassFields(root, "Object", "", "Object.vsc", "Core");
        std::vector<ClassNode *> own, shared;
        std::vector<std::string> parents, files; // every key ever given, looked up each time
        for (int i = 0; i < c.keys; ++i) {
            const std::string name = "C" + std::to_string(i);
            own.push_back(t.Add(root, name));
            t.SetClassFields(own.back(), name, "P" + std::to_string(i), name + ".vsc", "Core");
            parents.push_back("P" + std::to_string(i));
            files.push_back(name + ".vsc");
        }
        for (int i = 0; i < c.shared; ++i) {
            const std::string name = "A" + std::to_string(i);
            shared.push_back(t.Add(root, name));
            t.SetClassFields(shared.back(), name, i % 2 ? "ACTOR" : "actor", name + ".vsc", "Core");
        }
        parents.push_back("Actor");
        const std::string why = std::to_string(c.keys) + " keys, " + std::to_string(c.shared);
        auto check = [&](const std::string &step) {
            for (const std::string &key : parents) {
                std::vector<ClassNode *> walk;
                for (ClassNode *n : t.PreOrder())
                    if (sameTextAscii(n->ParentName(), key))
                        walk.push_back(n);
                ASSERT_EQ(t.NodesWithParentName(key), walk) << why << ", " << step << ", " << key;
            }
            for (const std::string &file : files) {
                ClassNode *first = nullptr;
                for (ClassNode *n : t.PreOrder())
                    if (!first && sameTextAscii(n->FileName(), file))
                        first = n;
                ASSERT_EQ(t.FindNodeByFile(file), first) << why << ", " << step << ", " << file;
            }
        };
        // A broken table can chain a node twice, and a lookup then never ends.
        ReturnsWithin bound(10000, "the lookups of " + why);
        check("as added");
        if (HasFailure())
            return;
        // Every third key in a scrambled order goes for good, every third another is taken.
        for (int k = 0; k < c.keys; ++k) {
            const int i = int((size_t(k) * 7919) % size_t(c.keys));
            ClassNode *n = own[size_t(i)];
            if (i % 3 == 0) {
                t.SetClassFields(n, n->ClassName(), "", "", "Core");
            } else if (i % 3 == 1) {
                const std::string other = "Q" + std::to_string(i);
                t.SetClassFields(n, n->ClassName(), other, other + ".vsc", "Core");
                parents.push_back(other);
                files.push_back(other + ".vsc");
            }
        }
        check("after renaming");
        if (HasFailure())
            return;
        // The shared key loses nodes at both ends and in the middle of its chain, then all.
        for (size_t i : {size_t(0), shared.size() / 2, shared.size() - 1})
            if (i < shared.size())
                t.SetParentName(shared[i], "");
        check("after thinning Actor");
        if (HasFailure())
            return;
        for (ClassNode *n : shared)
            t.SetParentName(n, "");
        for (int i = 0; i < c.keys; i += 3) // the first keys come back
            t.SetClassFields(own[size_t(i)], own[size_t(i)]->ClassName(), "P" + std::to_string(i),
                             files[size_t(i)], "Core");
        check("after emptying Actor");
        if (HasFailure())
            return;
    }
}

TEST(ClassScanFiles, PackageNamesThatLeaveTheGameFolderAreSkipped)
{
    QTemporaryDir dir;
    const QString game = dir.path() + "/Game";
    auto put = [&](const QString &rel, const char *text) {
        QDir().mkpath(QFileInfo(rel).path());
        QFile f(rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    put(game + "/Core/Classes/Object.vsc", "class Object;");
    put(game + "/Foo..Bar/Classes/F.vsc", "class F extends Object;");
    // This folder exists and holds a class, so leaving it out can only come from the check of the
    // name.
    put(dir.path() + "/x/Classes/Evil.vsc", "class Evil extends Object;");
    ClassTree t;
    std::vector<std::string> log;
    ClassScan::Hooks h;
    h.log = [&](const std::string &s) { log.push_back(s); };
    ClassScan::ScanPackages(t, game, {"Core", "../x", "..", "Foo..Bar"}, h);
    // Two dots inside a name do not lead out of the folder, so Foo..Bar is scanned.
    EXPECT_EQ(Shape(t), "Object@Core\n  F@Foo..Bar\n");
    EXPECT_EQ(log, (std::vector<std::string>{"Parsing Core.Object.vsc",
                                             "Skipping package with an unusable name: ../x",
                                             "Skipping package with an unusable name: ..",
                                             "Parsing Foo..Bar.F.vsc"}));
}

} // namespace
