/*
 * Checks how ClassModifiers loads a text file into lines, turns a ClassTree into "Package.Class"
 * entries and sorts a list of entries in place. The loading tests write real files into a
 * temporary folder, while the tree and sort tests work in memory. Each test builds its own data,
 * so they share no state and can run in any order.
 */
#include "classtree/ClassModifiers.h"
#include "classtree/ClassTree.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

TEST(ClassModifiersFile, LinesEndAtCrLfOrCrLf)
{
    // A terminator closes a line and does not open a new one: "\r\n" gives one empty line, not
    // two, and an empty file gives none. Text after the last terminator, such as "config", still
    // counts as a line.
    const struct {
        std::string bytes;
        Lines want;
    } cases[] = {
        {"abstract\r\nnative\r\n", {"abstract", "native"}},
        {"abstract\nnative\rconfig", {"abstract", "native", "config"}},
        {"a\r\n\r\nb\n\n", {"a", "", "b", ""}},
        {"\r\n", {""}},
        {"", {}},
        {"caf\xe9 x\t\r\n", {"caf\xe9 x\t"}},
    };
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/ClassModifiers.tolm";
    for (const auto &c : cases) {
        ASSERT_TRUE(FileSystem::writeFileAtomic(path, c.bytes));
        EXPECT_EQ(ClassModifiers::Load(path), c.want) << c.bytes;
    }
}

TEST(ClassModifiersFile, MissingOrUnreadableIsTheOpenError)
{
    QTemporaryDir tmp;
    const QString missing = tmp.path() + "/ClassModifiers.tolm";
    const QString folder = tmp.path() + "/Folder.tolm";
    // A folder exists but cannot be opened as a file, so it must end in the same error as a
    // missing path.
    QDir().mkpath(folder);
    for (const QString &path : {missing, folder}) {
        try {
            ClassModifiers::Load(path);
            ADD_FAILURE() << path.toStdString();
        } catch (const EFileError &e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + path.toStdString());
        }
    }
}

TEST(ClassEntries, PackageDotClassInPreOrder)
{
    ClassTree t;
    EXPECT_TRUE(ClassModifiers::ClassEntries(t).empty());
    auto add = [&](ClassNode *parent, const std::string &pkg, const std::string &cls) {
        ClassNode *n = t.Add(parent, cls);
        t.SetClassFields(n, cls, parent ? parent->ClassName() : "", "/g/" + cls + ".vsc", pkg);
        return n;
    };
    ClassNode *object = add(nullptr, "Core", "Object");
    ClassNode *actor = add(object, "Engine", "Actor");
    add(actor, "Game", "Hero");
    add(object, "Core", "Commandlet");
    add(nullptr, "Game", "Stray");
    // A branch is finished before its next sibling: Hero, below Actor, comes before Commandlet,
    // and the second root comes last.
    EXPECT_EQ(ClassModifiers::ClassEntries(t),
              (Lines{"Core.Object", "Engine.Actor", "Game.Hero", "Core.Commandlet", "Game.Stray"}));
}

TEST(SortEntries, LettersIgnoreCaseAndDuplicatesStay)
{
    Lines v{"engine.Pawn", "Core", "Engine.Actor", "core", "Core", "_Tools", "2D", "Engine.actor"};
    ClassModifiers::SortEntries(v);
    // Equal texts keep their given order; the underscore sorts after the letters.
    EXPECT_EQ(v, (Lines{"2D", "Core", "core", "Core", "Engine.Actor", "Engine.actor", "engine.Pawn",
                        "_Tools"}));
}

} // namespace
