// The class views and the packages window against the real start-up, under offscreen.
#include "ShellFixture.h"

#include "classtree/ClassStream.h"
#include "classtree/_ClassByPackage.h"
#include "classtree/_Hierarchy.h"
#include "classtree/_SystemPackages.h"
#include "editor/_Editor.h"
#include "shell/_Main.h"
#include "platform/AnsiText.h"
#include "platform/IniFile.h"
#include "shell/_Loading.h"
#include "shell/_OutputLog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QKeyEvent>
#include <QTreeWidget>

#include <sys/stat.h>

namespace {

// Writes a small game tree before start-up runs. Five classes lie in the listed packages Core and
// Engine; Game is on disk too but not listed, so Hero stays out of the model until a test adds its
// package. Tests change these files before calling start(), or between stop() and a new start(),
// to choose what start-up meets.
class ClassViews : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The package list is read line by line rather than by section: the entry behind ";" under
        // [Other] still counts, while the one behind "!" does not. The first start therefore
        // stores Core and Engine.
        writeFile(system + "/Brakmoor.ini",
                  "[Editor.EditorEngine]\r\nEditPackages=Core\r\n"
                  "[Other]\r\n;EditPackages=Engine\r\n!EditPackages=Game\r\n");
        writeClass("Core", "Object", "class Object\r\n\tnative;\r\n");
        writeClass("Core", "Commandlet", "class Commandlet extends Object;\r\n");
        // Listed before its parent, in another package than the parent's parent.
        writeClass("Engine", "Pawn", "class Pawn extends Actor;\r\n");
        writeClass("Engine", "Actor",
                   "// the actor\r\nclass Actor extends Object\r\n\tnative;\r\n");
        writeClass("Engine", "Brush", "class Brush extends Actor;\r\n");
        writeClass("Game", "Hero", "class Hero extends Pawn;\r\n");
        // Core has both sources and a compiled package, Old has a compiled package without
        // sources, and Engine has sources alone. The packages window test relies on these three
        // combinations.
        writeFile(system + "/Core.vlp", "x");
        writeFile(system + "/Old.vlp", "x");
    }
    // Gives the labels of the direct children in view order, so a comparison checks sorting as
    // well as content.
    static QStringList texts(const QTreeWidgetItem *item)
    {
        QStringList out;
        for (int i = 0; i < item->childCount(); ++i)
            out << item->child(i)->text(0);
        return out;
    }
    static QStringList tops(const QTreeWidget *t)
    {
        QStringList out;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            out << t->topLevelItem(i)->text(0);
        return out;
    }
    // Searches collapsed branches too, so a result need not be visible on screen. Returns null
    // when nothing matches, and the first match when several do.
    static QTreeWidgetItem *find(QTreeWidget *t, const QString &text)
    {
        auto found = t->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    static void doubleClick(QTreeWidget *t, QTreeWidgetItem *item)
    {
        // The click goes to a point in the viewport, so the row has to be scrolled into view
        // before its rectangle is taken.
        t->scrollToItem(item);
        const QPoint p = t->visualItemRect(item).center();
        QWidget *vp = t->viewport();
        doubleClickAt(vp, p);
    }
};

TEST_F(ClassViews, FirstStartRebuildsSecondLoadsTheCache)
{
    start();
    const QStringList log = OutputLog->Lines();
    EXPECT_TRUE(log.contains("Loading EditPackage List..."));
    EXPECT_TRUE(log.contains("Parsing Engine.Pawn.vsc"));
    // This line belongs to loading the cache, so its absence shows that the tree came from the
    // sources.
    EXPECT_FALSE(log.contains("Loading Hierarchy"));
    EXPECT_EQ(readFile(tolmDir() + "/EditPackages.tolm"), "Core\r\nEngine\r\n");
    // Ten bytes of header and 1380 for each of the five classes, 6910 in total. Adding a class to
    // the fixture changes this sum here and in the other tests that use it.
    EXPECT_EQ(QFile(tolmDir() + "/ClassHierarchy.tolm").size(), 10 + 1380 * 5);
    // The Actor branch (Actors Only is on by default), its first node open.
    QTreeWidget *view = Hierarchy->ClassView;
    // An assertion that ends the test, because the next lines use the first top-level item without
    // a null check.
    ASSERT_EQ(tops(view), QStringList{"Actor"});
    EXPECT_EQ(texts(view->topLevelItem(0)), (QStringList{"Brush", "Pawn"}));
    EXPECT_TRUE(view->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(view->isVisibleTo(Hierarchy));
    EXPECT_EQ(tops(ClassByPackage->ClassByPackage), (QStringList{"Core", "Engine"}));
    EXPECT_EQ(texts(ClassByPackage->ClassByPackage->topLevelItem(1)),
              (QStringList{"Actor", "Brush", "Pawn"}));
    const std::string firstCache = readFile(tolmDir() + "/ClassHierarchy.tolm");
    stop();

    start();
    EXPECT_TRUE(OutputLog->Lines().contains("Loading Hierarchy"));
    EXPECT_FALSE(OutputLog->Lines().contains("Parsing Engine.Pawn.vsc"));
    ASSERT_EQ(tops(Hierarchy->ClassView), QStringList{"Actor"});
    EXPECT_EQ(texts(Hierarchy->ClassView->topLevelItem(0)), (QStringList{"Brush", "Pawn"}));
    EXPECT_EQ(Hierarchy->ClassTree.Count(), 5);
    // Loading must leave the cache byte for byte as the first start wrote it.
    EXPECT_EQ(readFile(tolmDir() + "/ClassHierarchy.tolm"), firstCache);
}

TEST_F(ClassViews, ChangedPackagesRebuildAndRemoveTheOldCacheFirst)
{
    start();
    stop();
    // The entries stand under no section here and are still found. Adding Game makes the list
    // differ from the stored one, which forces a rebuild although a cache exists.
    writeFile(system + "/Brakmoor.ini", "EditPackages=Core\r\nEditPackages=Engine\r\nEditPackages=Game\r\n");
    // A source that cannot be read keeps the rebuild from writing a cache.
    QFile::link("/proc/self/mem", game + "/Game/Classes/Locked.vsc");
    start();
    // The first start left a cache and this rebuild may not write one, so a file found here would
    // be the outdated one.
    EXPECT_FALSE(QFile::exists(tolmDir() + "/ClassHierarchy.tolm"));
    EXPECT_EQ(readFile(tolmDir() + "/EditPackages.tolm"), "Core\r\nEngine\r\nGame\r\n");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The five earlier classes and Hero; the unreadable Locked adds no class.
    EXPECT_EQ(Hierarchy->ClassTree.Count(), 6);
    stop();
    QFile::remove(game + "/Game/Classes/Locked.vsc");
    start(); // the list is unchanged but the cache is missing: rebuild
    EXPECT_TRUE(OutputLog->Lines().contains("Parsing Game.Hero.vsc"));
    EXPECT_EQ(Hierarchy->ClassTree.Count(), 6);
}

TEST_F(ClassViews, ActorsOnlyOffShowsEverythingAndIsStored)
{
    start();
    // Toggling the box rebuilds the view at once from the loaded model, without another start.
    Hierarchy->ActorsOnly->setChecked(false);
    QTreeWidget *view = Hierarchy->ClassView;
    EXPECT_EQ(tops(view), QStringList{"Object"});
    EXPECT_EQ(texts(view->topLevelItem(0)), (QStringList{"Actor", "Commandlet"}));
    EXPECT_FALSE(find(view, "Actor")->isExpanded()); // collapsed after the build
    // The empty default tells a missing key apart from a stored "false".
    EXPECT_EQ(IniFile(iniPath()).readString("Hierarchy", "ActorsOnly", ""), "false");
    stop();
    start();
    EXPECT_FALSE(Hierarchy->ActorsOnly->isChecked());
    EXPECT_EQ(tops(Hierarchy->ClassView), QStringList{"Object"});
}

// A row keeps the class strings it was built from, byte for byte, after the model is gone;
// a file name longer than the rows' shared blocks and an empty package name among them.
TEST_F(ClassViews, HierarchyRowsKeepTheirClassStringsAfterTheModelIsCleared)
{
    start();
    Hierarchy->ActorsOnly->setChecked(false);
    // A reference to the window's own model, so the nodes added below are what BuildView reads.
    ClassTree &t = Hierarchy->ClassTree;
    t.Clear();
    const std::string longFile = "/g/" + std::string(70000, '\xe9') + ".vsc";
    struct Row {
        std::string cls, file, pkg;
    } rows[] = {{"Object", "/g/Object.vsc", "Core"},
                {"\x8aKoda", "/g/\x8akoda.vsc", "Caf\xe9"},
                {"Long", longFile, ""},
                {"Zed", "/g/ZED.vsc", "Core"}};
    ClassNode *root = nullptr;
    // The first row becomes the root and the other three its children. The checks below pair row i
    // with child i - 1, so the view must keep the order in which the nodes were added; sorting the
    // children would break the pairing.
    for (const Row &r : rows) {
        ClassNode *n = t.Add(root, r.cls);
        t.SetClassFields(n, r.cls, root ? "Object" : "", r.file, r.pkg);
        if (!root)
            root = n;
    }
    Hierarchy->BuildView();
    // Emptied after the view is built, so the strings checked below can come from the rows alone.
    t.Clear();
    QTreeWidget *view = Hierarchy->ClassView;
    ASSERT_EQ(view->topLevelItemCount(), 1);
    QTreeWidgetItem *top = view->topLevelItem(0);
    ASSERT_EQ(top->childCount(), 3);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QTreeWidgetItem *item = i == 0 ? top : top->child(i - 1);
        // The first three checks compare raw bytes, which matters for names with bytes above 127;
        // the label is compared as decoded text instead.
        EXPECT_EQ(THierarchy::NodeClassName(item), rows[i].cls);
        EXPECT_EQ(THierarchy::NodeFileName(item), rows[i].file);
        EXPECT_EQ(THierarchy::NodePackageName(item), rows[i].pkg);
        EXPECT_EQ(item->text(0), AnsiText::fromBytes(rows[i].cls));
    }
}

TEST_F(ClassViews, NoActorClassGivesAnEmptyView)
{
    // Brush and Pawn are still on disk but their parent is gone. With Actors Only on by default
    // there is no branch to show, and that must not count as an error.
    QFile::remove(game + "/Engine/Classes/Actor.vsc");
    start();
    EXPECT_EQ(Hierarchy->ClassView->topLevelItemCount(), 0);
    EXPECT_TRUE(Hierarchy->ClassView->isVisibleTo(Hierarchy));
    EXPECT_TRUE(msgs->texts("error").isEmpty());
}

TEST_F(ClassViews, DoubleClickOpensWithoutToggling)
{
    start();
    Hierarchy->show();
    Hierarchy->resize(300, 400);
    QApplication::processEvents();
    QStringList opened;
    // Records paths instead of opening editors. It refers to the local list, so it is cleared at
    // the end of the test, before that list goes away.
    Hierarchy->OpenFileFn = [&](const QString &p) { opened << p; };
    QTreeWidget *view = Hierarchy->ClassView;
    QTreeWidgetItem *actor = view->topLevelItem(0);
    ASSERT_TRUE(actor && actor->isExpanded());
    doubleClick(view, actor);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], game + "/Engine/Classes/Actor.vsc");
    EXPECT_TRUE(actor->isExpanded());
    // Repeated on a closed node, so that the double click is shown to leave both states alone and
    // not just the open one.
    actor->setExpanded(false);
    doubleClick(view, actor);
    EXPECT_FALSE(actor->isExpanded());
    EXPECT_EQ(Hierarchy->StatusPanel1->text(), "Actor");
    // The two panels have different sources: this one follows the pointer and adds the package,
    // while the other follows the selection and shows the bare class name.
    hoverAt(view->viewport(), view->visualItemRect(actor).center());
    EXPECT_EQ(Hierarchy->StatusPanel0->text(), "Engine.Actor");
    hoverAt(view->viewport(), QPoint(5, view->viewport()->height() - 5)); // blank space keeps the text
    EXPECT_EQ(Hierarchy->StatusPanel0->text(), "Engine.Actor");
    view->clearSelection();
    EXPECT_EQ(Hierarchy->StatusPanel1->text(), "");

    // The package view opens the first class of that name in the model.
    ClassByPackage->show();
    QTreeWidget *pv = ClassByPackage->ClassByPackage;
    // Class rows sit below package nodes, which must be open for a row to have a place to click.
    pv->expandAll();
    QApplication::processEvents();
    QTreeWidgetItem *pawn = find(pv, "Pawn");
    ASSERT_TRUE(pawn);
    doubleClick(pv, pawn);
    EXPECT_EQ(opened.last(), game + "/Engine/Classes/Pawn.vsc");
    pawn->setText(0, "Renamed"); // an edited label names no class
    doubleClick(pv, pawn);
    doubleClick(pv, pv->topLevelItem(0)); // a package node opens nothing
    // Actor was opened twice and Pawn once; the renamed row and the package node added nothing.
    EXPECT_EQ(opened.size(), 3) << opened.join(",").toStdString();
    Hierarchy->OpenFileFn = nullptr;
}

TEST_F(ClassViews, ClassNamesShowAsWrittenNotAsMarkup)
{
    // The parser keeps punctuation inside a name, so the tags become part of the class name. The
    // file is called Evil, which lets the test open it by an ordinary path.
    writeClass("Engine", "Evil", "class <h1>EVIL</h1> extends Actor;\r\n");
    start();
    Hierarchy->show();
    QApplication::processEvents();
    QTreeWidget *view = Hierarchy->ClassView;
    QTreeWidgetItem *evil = find(view, "<h1>EVIL</h1>");
    ASSERT_TRUE(evil);
    // Selecting the row fills the selection panel, hovering over it fills the pointer panel, and
    // opening the file fills the editor's panel, so the three labels checked below show the same
    // name.
    view->setCurrentItem(evil);
    hoverAt(view->viewport(), view->visualItemRect(evil).center());
    TEditor *editor = Main->OpenFile(game + "/Engine/Classes/Evil.vsc");
    ASSERT_TRUE(editor);
    struct Case {
        const char *where;
        QLabel *label;
    } cases[] = {{"pointer panel", Hierarchy->StatusPanel0},
                 {"selection panel", Hierarchy->StatusPanel1},
                 {"editor's class panel", editor->StatusPanel[0]}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        // Finding the raw tags rules out an escaped name, but a label would return the same text
        // if it drew it as markup. The height check that follows tells those two cases apart.
        EXPECT_TRUE(c.label->text().contains("<h1>EVIL</h1>")) << c.label->text().toStdString();
        // Markup would set the name apart as a heading block below the rest.
        EXPECT_LT(c.label->sizeHint().height(), 2 * c.label->fontMetrics().height());
    }
}

TEST_F(ClassViews, AsteriskStopsAThousandLevelsBelowTheNode)
{
    // A chain of classes below Actor, each extending the last.
    for (int i = 1; i <= 1002; ++i) {
        const std::string name = "C" + std::to_string(i);
        const std::string parent = i == 1 ? "Actor" : "C" + std::to_string(i - 1);
        writeClass("Engine", name.c_str(), "class " + name + " extends " + parent + ";\r\n");
    }
    start();
    Hierarchy->show();
    QApplication::processEvents();
    QTreeWidget *view = Hierarchy->ClassView;
    // The build leaves the first node open, so everything is closed first and whatever is open
    // afterwards was opened by the key.
    view->collapseAll();
    view->setCurrentItem(view->topLevelItem(0)); // Actor
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, "*");
    // Delivers the key directly and returns once it is handled. The event may live on the stack
    // because sendEvent does not take ownership, as postEvent would.
    QApplication::sendEvent(view, &press);
    QTreeWidgetItem *c999 = find(view, "C999");
    QTreeWidgetItem *c1000 = find(view, "C1000");
    ASSERT_TRUE(c999 && c1000);
    EXPECT_TRUE(c999->isExpanded());
    EXPECT_FALSE(c1000->isExpanded());
}

TEST_F(ClassViews, PackageViewGroupsByExactPackageName)
{
    writeFile(system + "/Brakmoor.ini", "EditPackages=Core\r\nEditPackages=Engine\r\nEditPackages=engine\r\n");
    // The same folder reached under two spellings gives two packages of the same classes.
    start();
    QTreeWidget *pv = ClassByPackage->ClassByPackage;
    ASSERT_EQ(pv->topLevelItemCount(), 3);
    EXPECT_EQ(pv->topLevelItem(0)->text(0), "Core");
    for (int i : {1, 2}) {
        // Compared in lower case because the test does not fix which of the two spellings comes
        // first; the check after the loop makes sure they differ.
        EXPECT_EQ(pv->topLevelItem(i)->text(0).toLower(), "engine");
        EXPECT_EQ(texts(pv->topLevelItem(i)), (QStringList{"Actor", "Brush", "Pawn"}));
    }
    EXPECT_NE(pv->topLevelItem(1)->text(0), pv->topLevelItem(2)->text(0));
}

TEST_F(ClassViews, PackageViewSortsEveryLevelAndKeepsItsContentForAnEmptyModel)
{
    start();
    // Pre-order puts package "zeta" and its class "mid" first; the view sorts both levels.
    ClassTree t;
    // Adds a class below the given parent, or at the top level for null, and takes the parent's
    // name from that node so that the link and the stored name agree.
    auto add = [&](ClassNode *parent, const char *cls, const char *pkg) {
        ClassNode *n = t.Add(parent, cls);
        t.SetClassFields(n, cls, parent ? parent->ClassName() : "", std::string("/g/") + cls, pkg);
        return n;
    };
    // Package "zeta" gets classes from two depths and two roots: mid, its child end, and able. The
    // package view must gather them in one sorted list whatever their place in the class tree.
    ClassNode *mid = add(nullptr, "mid", "zeta");
    add(mid, "top", "alpha");
    add(mid, "end", "zeta");
    add(nullptr, "able", "zeta");
    add(nullptr, "base", "alpha");
    ClassByPackage->FillFromTree(t);
    QTreeWidget *pv = ClassByPackage->ClassByPackage;
    EXPECT_EQ(tops(pv), (QStringList{"alpha", "zeta"}));
    EXPECT_EQ(texts(pv->topLevelItem(0)), (QStringList{"base", "top"}));
    EXPECT_EQ(texts(pv->topLevelItem(1)), (QStringList{"able", "end", "mid"}));
    EXPECT_TRUE(pv->isVisibleTo(ClassByPackage));
    // An empty model leaves the package view as it was.
    ClassByPackage->FillFromTree(ClassTree());
    EXPECT_EQ(tops(pv), (QStringList{"alpha", "zeta"}));
}

// Entries named like sources that are none (a link that leads nowhere, a link loop, a FIFO, a
// folder) are left out as folders are; a regular file that cannot be read is named in the log
// and left out. Either way the other classes are built and shown; only a tree without an
// unreadable source is cached, so the next start tries it again.
TEST_F(ClassViews, EntriesThatAreNoReadableSourceNeverEmptyTheTree)
{
    start();
    Hierarchy->ActorsOnly->setChecked(false);
    const QString dir = game + "/Core/Classes/";
    QFile::link(dir + "Gone.vsc", dir + "Dangling.vsc");
    // A link that points to itself, so resolving it fails instead of reaching a file.
    QFile::link(dir + "Loop.vsc", dir + "Loop.vsc");
    // A plain open of a FIFO for reading waits for a writer, and there is none here. A scan that
    // tried to read this entry would hang, so it has to be left out by its type.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "Pipe.vsc").constData(), 0644), 0);
    QDir().mkpath(dir + "Folder.vsc");
    // Read fails on this regular file for any user, root included (nothing is mapped at 0).
    QFile::link("/proc/self/mem", dir + "Locked.vsc");
    // Start-up has already logged a scan, so the checks look just at the lines that follow this
    // count.
    const qsizetype before = OutputLog->Lines().size();
    Main->RebuildClassTree1Click();
    const QStringList log = OutputLog->Lines().mid(before);
    EXPECT_TRUE(msgs->texts("error").isEmpty()) << msgs->texts("error").join("|").toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(Loading->isVisible());
    EXPECT_EQ(Hierarchy->ClassTree.Count(), 5);
    EXPECT_EQ(tops(Hierarchy->ClassView), QStringList{"Object"});
    for (const char *none : {"Dangling", "Loop", "Pipe", "Folder"})
        EXPECT_FALSE(log.contains(QString("Parsing Core.%1.vsc").arg(none))) << none;
    const qsizetype locked = log.indexOf("Parsing Core.Locked.vsc");
    ASSERT_GE(locked, 0);
    // The reason must come directly after the file's own "Parsing" line, so that the log ties it
    // to the right source.
    EXPECT_TRUE(log[locked + 1].startsWith("Cannot read file " + dir + "Locked.vsc"))
        << log[locked + 1].toStdString();
    // The start above had written a cache, so the rebuild must also remove that one and not merely
    // skip writing its own.
    EXPECT_FALSE(QFile::exists(tolmDir() + "/ClassHierarchy.tolm"));

    QFile::remove(dir + "Locked.vsc");
    Main->RebuildClassTree1Click();
    EXPECT_EQ(Hierarchy->ClassTree.Count(), 5);
    // The two links, the FIFO and the folder are still there. Caching works again with them
    // present, so the unreadable file alone had prevented it.
    EXPECT_EQ(QFile(tolmDir() + "/ClassHierarchy.tolm").size(), 10 + 1380 * 5);
}

TEST_F(ClassViews, ReparseMovesTheClassAndRewritesTheCache)
{
    start();
    int changes = 0;
    // Counts the notices to the rest of the program. It refers to a local variable and is
    // therefore cleared at the end of the test.
    Hierarchy->onModelChanged = [&] { ++changes; };
    writeClass("Engine", "Pawn", "class Pawn extends Brush;\r\n");
    // The path is given in lower case while the file lies under Engine/Classes/Pawn.vsc, so the
    // lookup must ignore case.
    const int pos = Hierarchy->FindClassByFile((game + "/engine/classes/pawn.vsc").toStdString());
    // The source already names Brush, but the model keeps the old parent until the class is parsed
    // again.
    EXPECT_EQ(Hierarchy->DescribeClass(pos), "Engine.Pawn (Child of Actor)");
    Hierarchy->ReparseClass(pos);
    EXPECT_EQ(changes, 1);
    // Looked up again because moving the class to another parent can change its position, which
    // may leave pos pointing at a different class.
    const int moved = Hierarchy->FindClass("Pawn");
    EXPECT_EQ(Hierarchy->DescribeClass(moved), "Engine.Pawn (Child of Brush)");
    ASSERT_NE(Hierarchy->ClassTree.Item(moved), nullptr);
    ASSERT_NE(Hierarchy->ClassTree.Item(moved)->Parent(), nullptr);
    EXPECT_EQ(Hierarchy->ClassTree.Item(moved)->Parent()->Text(), "Brush");
    ClassTree back;
    // Loads the cache into a separate tree, so the new parent is confirmed on disk and not just in
    // the window's model.
    ClassStream::LoadFromFile(back, tolmDir() + "/ClassHierarchy.tolm");
    const auto *pawn = back.Item(back.FindClass("Pawn", ""));
    ASSERT_NE(pawn, nullptr);
    ASSERT_NE(pawn->Parent(), nullptr);
    EXPECT_EQ(pawn->Parent()->Text(), "Brush");
    // Parsing a class whose header has not changed sends no notice, whereas the full rebuild below
    // sends one even with the same sources.
    Hierarchy->ReparseClass(moved); // unchanged now
    EXPECT_EQ(changes, 1);
    Main->RebuildClassTree1Click();
    EXPECT_EQ(changes, 2);
    Hierarchy->onModelChanged = nullptr;
}

TEST_F(ClassViews, SystemPackagesListsBothLists)
{
    start();
    QTreeWidget *ep = SystemPackages->EditPacks;
    ASSERT_EQ(ep->topLevelItemCount(), 2);
    EXPECT_EQ(ep->topLevelItem(0)->text(0), "Core");
    // Core has a compiled file, so some date text is expected. Its wording depends on the file's
    // time and the locale, so the test compares it just with the marker and with empty.
    EXPECT_NE(ep->topLevelItem(0)->text(1), "[ Not Compiled ]");
    EXPECT_FALSE(ep->topLevelItem(0)->text(1).isEmpty());
    EXPECT_EQ(ep->topLevelItem(1)->text(1), "[ Not Compiled ]");
    QTreeWidget *av = SystemPackages->AvailablePackages;
    // This list comes from the compiled files, so Engine is missing and Old appears. The second
    // column says whether sources exist: "Yes" for Core, three spaces for Old.
    ASSERT_EQ(av->topLevelItemCount(), 2);
    EXPECT_EQ(av->topLevelItem(0)->text(0), "Core");
    EXPECT_EQ(av->topLevelItem(0)->text(1), "Yes");
    EXPECT_EQ(av->topLevelItem(1)->text(0), "Old");
    EXPECT_EQ(av->topLevelItem(1)->text(1), "   ");
    EXPECT_EQ(SystemPackages->PackageList, (std::vector<std::string>{"Core", "Engine"}));
    // Column widths: the defaults of 100, written back on a resize.
    EXPECT_EQ(ep->columnWidth(0), 100);
    ep->setColumnWidth(0, 140);
    SystemPackages->SaveColumnWidths();
    EXPECT_EQ(IniFile(iniPath()).readString("SystemPackages", "EditPackCol0Width", ""), "140");
    // A name edited in place is what the next rebuild scans.
    ep->topLevelItem(1)->setText(0, "Nothing");
    Main->RebuildClassTree1Click();
    // Engine's row now says "Nothing", which has no sources, so Object and Commandlet from Core
    // are the two classes left.
    EXPECT_EQ(Hierarchy->ClassTree.Count(), 2);
}

TEST_F(ClassViews, CompileDateLeavesOutMidnight)
{
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0));
    const QDateTime later(QDate(2024, 3, 5), QTime(13, 4, 5));
    // The expected text is built with the system locale, so the test does not depend on one date
    // format.
    EXPECT_EQ(TSystemPackages::CompileDateText(midnight),
              QLocale::system().toString(midnight.date(), QLocale::ShortFormat));
    EXPECT_TRUE(TSystemPackages::CompileDateText(later).startsWith(
        TSystemPackages::CompileDateText(midnight) + " "));
    // The date holds 2024, 3 and 5, so "13" must come from the time. It also shows that the hour
    // is written on a 24-hour clock, not as 1 PM.
    EXPECT_TRUE(TSystemPackages::CompileDateText(later).contains("13"));
}

TEST_F(ClassViews, BadColumnWidthEndsCreationButKeepsDesignedWidths)
{
    // The first width is valid and the second is not, which shows where reading stops.
    writeIni("[SystemPackages]\r\nEditPackCol0Width=120\r\nEditPackCol1Width=wide\r\n");
    start();
    EXPECT_TRUE(msgs->texts("error").contains("'wide' is not a valid integer value"));
    // Applied before the bad value was met, so it stays. The columns from the bad one on keep
    // their designed widths, 50 and 280 below, instead of the default of 100 that a missing
    // setting gives.
    EXPECT_EQ(SystemPackages->EditPacks->columnWidth(0), 120);
    EXPECT_EQ(SystemPackages->EditPacks->columnWidth(1), 50);
    EXPECT_EQ(SystemPackages->AvailablePackages->columnWidth(0), 280);
}

} // namespace
