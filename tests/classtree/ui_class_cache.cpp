// The class cache and the scan's Output lines against the real start-up, under offscreen.
#include "ShellFixture.h"
#include "WriteLimit.h"

#include "classtree/_Hierarchy.h"
#include "classtree/_SystemPackages.h"
#include "shell/_Loading.h"
#include "shell/_Main.h"
#include "shell/_OutputLog.h"

#include <QFile>
#include <QTreeWidget>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ClassCache : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        writeFile(system + "/Brakmoor.ini",
                  "[Editor.EditorEngine]\r\nEditPackages=Core\r\nEditPackages=Engine\r\n");
        writeFile(game + "/Core/Classes/Object.vsc", "class Object\r\n\tnative;\r\n");
        writeFile(game + "/Core/Classes/Commandlet.vsc", "class Commandlet extends Object;\n");
        writeFile(game + "/Engine/Classes/pawn.vsc", "class Pawn extends Actor;\r\n");
        writeFile(game + "/Engine/Classes/Actor.vsc", "// \x93the\x94 actor\r\nclass Actor extends Object;\r\n");
        writeFile(game + "/Engine/Classes/Brush.vsc", "class Brush extends Actor;\n");
    }
    QString cache() const { return tolmDir() + "/ClassHierarchy.tolm"; }
};

// The scan's lines come in one batch at its end, in scan order and between the same lines as
// when each was appended on its own.
TEST_F(ClassCache, RebuildLogsEveryFileInScanOrder)
{
    start();
    const QStringList log = OutputLog->Lines();
    const qsizetype first = log.indexOf("Parsing Core.Commandlet.vsc");
    ASSERT_GT(first, 0);
    EXPECT_TRUE(log[first - 1].startsWith("Rebuilding Hierarchy Started at "));
    EXPECT_EQ(log.mid(first, 6),
              (QStringList{"Parsing Core.Commandlet.vsc", "Parsing Core.Object.vsc",
                           "Parsing Engine.Actor.vsc", "Parsing Engine.Brush.vsc",
                           "Parsing Engine.pawn.vsc", "Building Hierarchy"}));
    EXPECT_TRUE(log[first + 6].startsWith("Rebuild Finished at "));
}

// A cache that fails to load part-way leaves a partial model: a re-link must not write it as
// the cache, and the next start rebuilds from the sources instead of loading a short cache.
TEST_F(ClassCache, DamagedCacheIsNeverReplacedByAShortOne)
{
    start();
    ASSERT_EQ(Hierarchy->ClassTree.Count(), 5);
    stop();
    std::string bytes = readFile(cache());
    bytes.resize(10 + 1380 * 4 + 100); // four whole nodes, the fifth cut off
    writeFile(cache(), bytes);

    start();
    EXPECT_TRUE(msgs->texts("error").contains("Stream read error"));
    ASSERT_EQ(Hierarchy->ClassTree.Count(), 4);
    writeFile(game + "/Engine/Classes/pawn.vsc", "class Pawn extends Brush;\r\n");
    const int pawn = Hierarchy->FindClass("Pawn");
    ASSERT_GE(pawn, 0);
    Hierarchy->ReparseClass(pawn);
    EXPECT_FALSE(QFile::exists(cache()));
    stop();

    start();
    EXPECT_TRUE(OutputLog->Lines().contains("Parsing Engine.pawn.vsc"));
    EXPECT_EQ(Hierarchy->ClassTree.Count(), 5);
    EXPECT_EQ(QFile(cache()).size(), 10 + 1380 * 5);
}

// Each damage of a good cache is said at the start that meets it (the cache is removed and no
// tree is shown from it); the next start rebuilds every class and writes the same cache again.
TEST_F(ClassCache, DamagedCacheIsSaidOnceAndTheNextStartRebuilds)
{
    start();
    stop();
    const std::string good = readFile(cache());
    ASSERT_EQ(good.size(), size_t(10 + 1380 * 5));
    auto withInt = [&](size_t at, int32_t v) {
        std::string b = good;
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = char((uint32_t(v) >> (8 * i)) & 0xff);
        return b;
    };
    std::string flipped = good;
    flipped[1] ^= 0x01;
    const size_t objectChildren = 10 + 4 + 32; // the first record's child count
    struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"top count lowered", withInt(6, 0)},
        {"top count negative", withInt(6, -5)},
        {"child count lowered", withInt(objectChildren, 1)},
        {"magic flipped", flipped},
        {"cut to 3 bytes", good.substr(0, 3)},
        {"empty", ""},
        {"bytes after the records", good + std::string(1380, '\0')},
    };
    for (auto &c : cases) {
        writeFile(cache(), c.bytes);
        msgs->clear();
        start();
        EXPECT_EQ(msgs->texts("error"), QStringList{"Stream read error"}) << c.what;
        EXPECT_FALSE(QFile::exists(cache())) << c.what;
        EXPECT_EQ(Hierarchy->ClassView->topLevelItemCount(), 0) << c.what;
        stop();
        msgs->clear();
        start();
        EXPECT_TRUE(msgs->texts("error").isEmpty()) << c.what;
        EXPECT_EQ(Hierarchy->ClassTree.Count(), 5) << c.what;
        EXPECT_EQ(readFile(cache()), good) << c.what;
        stop();
    }
}

// A settings folder that takes no write (full) is said once per file, and start-up goes on: the
// tree is loaded or built in memory and the files of the last run reopen.
TEST_F(ClassCache, SettingsFolderThatCannotBeWrittenDoesNotStopStartUp)
{
    const QString actor = game + "/Engine/Classes/Actor.vsc";
    start();
    stop();
    writeFile(tolmDir() + "/FileList.tolm", actor.toStdString() + "\r\n");
    for (bool withCache : {true, false}) {
        if (!withCache)
            QFile::remove(cache());
        msgs->clear();
        {
            WriteLimit full(0);
            start();
        }
        const QStringList errors = msgs->texts("error");
        ASSERT_EQ(errors.size(), withCache ? 1 : 2) << errors.join("|").toStdString();
        EXPECT_TRUE(errors[0].contains("EditPackages.tolm")) << errors[0].toStdString();
        if (!withCache) {
            EXPECT_TRUE(errors[1].contains("ClassHierarchy.tolm")) << errors[1].toStdString();
        }
        EXPECT_EQ(Hierarchy->ClassTree.Count(), 5) << withCache;
        EXPECT_GT(Hierarchy->ClassView->topLevelItemCount(), 0) << withCache;
        ASSERT_EQ(Main->EditorList().size(), 1u) << withCache;
        EXPECT_FALSE(Loading->isVisible());
        stop();
    }
}

// A compiled package whose name is not valid UTF-8 is listed, shown as Latin-1, with its
// sources found.
TEST_F(ClassCache, SystemPackagesListsNamesThatAreNotUtf8)
{
    const std::string sys = QFile::encodeName(system).toStdString();
    const std::string src = QFile::encodeName(game).toStdString() + "/Caf\xe9";
    ASSERT_EQ(::mkdir(src.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((src + "/Classes").c_str(), 0755), 0);
    FILE *f = std::fopen((sys + "/Caf\xe9.vlp").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    start();
    const QTreeWidget *av = SystemPackages->AvailablePackages;
    QStringList rows;
    for (int i = 0; i < av->topLevelItemCount(); ++i)
        rows << av->topLevelItem(i)->text(0) + "|" + av->topLevelItem(i)->text(1);
    EXPECT_TRUE(rows.contains(QString::fromLatin1("Caf\xe9|Yes"))) << rows.join(", ").toStdString();
    stop();
    ::unlink((sys + "/Caf\xe9.vlp").c_str());
    ::rmdir((src + "/Classes").c_str());
    ::rmdir(src.c_str());
}

} // namespace
