// The class inspector against the real start-up and real editors, under offscreen.
#include "ShellFixture.h"

#include "editor/_Editor.h"
#include "editor/_ObjectBrowser.h"
#include "platform/TextComponent.h"
#include "shell/_Prefs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Opens small class files in real editors, has the inspector scan them, and compares its tree as
// indented text with each member's line number. RefreshInspectorFor fills the tree from an
// editor's current text, but only while the inspector is visible and the editor's focus is not on
// another control. A double-click goes the other way, using the line stored in the tree item to
// move the caret of the active editor. The fixture therefore shows the inspector before each test,
// and several tests first load Foo to have a known list that must survive or be replaced.
const char *kFoo = "class Foo extends Object;\r\n"
                   "var int A;\r\n"
                   "var() string Zeta;\r\n"
                   "function Tick(float D);\r\n"
                   "event BeginPlay()\r\n"
                   "{\r\n"
                   "}\r\n"
                   "state Idle\r\n"
                   "{\r\n"
                   "\tfunction Tick(float D);\r\n"
                   "\tevent Bump(Actor A);\r\n"
                   "}\r\n";

// Stored lines are zero-based: the class line is 0, so "var int A" is 1 and Bump is 10. Tick
// appears twice, as a global function at 3 and inside Idle at 9. Groups and members are in name
// order, and variables sort by their whole text, which puts "() string Zeta" before "int A".
const char *kFooTree = "Core.Foo\n"
                       "  Global Events\n"
                       "    BeginPlay@4\n"
                       "  Global Functions\n"
                       "    Tick@3\n"
                       "  States\n"
                       "    Idle@7\n"
                       "      Events\n"
                       "        Bump@10\n"
                       "      Functions\n"
                       "        Tick@9\n"
                       "  Variables\n"
                       "    () string Zeta@2\n"
                       "    int A@1\n";

// Foo and Bar both declare a state called Idle, which the test of carried-over expansion needs.
class Inspector : public ShellFixture {
protected:
    QString classes;

    void SetUp() override
    {
        ShellFixture::SetUp();
        classes = game + "/Core/Classes";
        writeFile(classes + "/Foo.vsc", kFoo);
        writeFile(classes + "/Bar.vsc", "class Bar extends Object;\r\nstate Idle\r\n{\r\n}\r\n"
                                        "var int B;\r\n");
        // It contains a variable declaration but lies outside the class folder, so an empty tree
        // for it shows that the scan depends on the class being known, not on the text.
        writeFile(game + "/Notes.txt", "just text\r\nvar int NotAClass;\r\n");
        start();
        runEventLoopOnce();
        msgs->clear();
        // A hidden inspector ignores refresh requests, so it has to be shown before a test can
        // fill it.
        ObjectBrowser->ShowForm();
        runEventLoopOnce();
    }
    void TearDown() override
    {
        // Iterates over a copy because an editor leaves the list when it closes.
        for (TEditor *e : std::vector<TEditor *>(Main ? Main->EditorList() : std::vector<TEditor *>()))
            e->CloseApproved();
        ShellFixture::TearDown();
    }

    // Appends the item and then its children, two spaces deeper per level. ColumnText is empty for
    // the root and the groups, so they get no "@" part.
    static void dump(const QTreeWidgetItem *item, int depth, QString &out)
    {
        out += QString(depth * 2, ' ') + item->text(0);
        const QString line = TObjectBrowser::ColumnText(item);
        if (!line.isEmpty())
            out += "@" + line;
        out += "\n";
        for (int i = 0; i < item->childCount(); ++i)
            dump(item->child(i), depth + 1, out);
    }
    // The whole tree, one item a line, a member's stored line after "@".
    static std::string tree()
    {
        QString out;
        for (int i = 0; i < ObjectBrowser->Inspector->topLevelItemCount(); ++i)
            dump(ObjectBrowser->Inspector->topLevelItem(i), 0, out);
        return out.toStdString();
    }
    // Follows the exact item texts down from the top level, taking the first match at each step. A
    // null item stands for the level above the top-level items. The result is null if a step has
    // no match, and also for an empty path.
    static QTreeWidgetItem *find(const QStringList &path)
    {
        QTreeWidgetItem *item = nullptr;
        for (const QString &t : path) {
            QTreeWidgetItem *next = nullptr;
            const int n = item ? item->childCount() : ObjectBrowser->Inspector->topLevelItemCount();
            for (int i = 0; i < n && !next; ++i) {
                QTreeWidgetItem *c = item ? item->child(i) : ObjectBrowser->Inspector->topLevelItem(i);
                if (c->text(0) == t)
                    next = c;
            }
            if (!next)
                return nullptr;
            item = next;
        }
        return item;
    }
    // Lists expanded items as slash-separated paths, parents before children. It also descends
    // into collapsed items, so an expanded item under a collapsed parent is still reported.
    static QStringList expandedItems()
    {
        QStringList out;
        // A std::function is used because the lambda has to call itself by name.
        std::function<void(QTreeWidgetItem *, const QString &)> walk = [&](QTreeWidgetItem *it,
                                                                           const QString &path) {
            const QString p = path + "/" + it->text(0);
            if (it->isExpanded())
                out << p;
            for (int i = 0; i < it->childCount(); ++i)
                walk(it->child(i), p);
        };
        for (int i = 0; i < ObjectBrowser->Inspector->topLevelItemCount(); ++i)
            walk(ObjectBrowser->Inspector->topLevelItem(i), QString());
        return out;
    }
    // Zero-based like the lines stored in the tree, so the two compare directly.
    static int caretLine(TEditor *e)
    {
        int line = -1, col = -1;
        e->Source->getCursorPosition(&line, &col);
        return line;
    }
};

TEST_F(Inspector, RefreshListsTheMembersAndADoubleClickGoesToTheLine)
{
    TEditor *e = Main->OpenFile(classes + "/Foo.vsc");
    ASSERT_NE(e, nullptr);
    RefreshInspectorFor(e);
    EXPECT_EQ(tree(), kFooTree);

    QTreeWidget *t = ObjectBrowser->Inspector;
    QTreeWidgetItem *bump = find({"Core.Foo", "States", "Idle", "Events", "Bump"});
    ASSERT_NE(bump, nullptr);
    // The double-click handler takes no item and works on the current one, so the item is made
    // current before the signal is emitted.
    t->setCurrentItem(bump);
    emit t->itemDoubleClicked(bump, 0);
    EXPECT_EQ(caretLine(e), 10);
    EXPECT_EQ(e->Source->markedLine(), 10);
    EXPECT_FALSE(bump->isExpanded());

    // The root and the groups carry no line: a double-click on them leaves the caret and never
    // expands or collapses them.
    for (const QStringList &path : {QStringList{"Core.Foo"}, QStringList{"Core.Foo", "States"}}) {
        QTreeWidgetItem *item = find(path);
        ASSERT_NE(item, nullptr);
        const bool was = item->isExpanded();
        t->setCurrentItem(item);
        emit t->itemDoubleClicked(item, 0);
        EXPECT_EQ(caretLine(e), 10) << path.join("/").toStdString();
        EXPECT_EQ(item->isExpanded(), was);
    }
    EXPECT_TRUE(msgs->shown.empty());
}

TEST_F(Inspector, UnsavedTextIsScannedAndTheButtonRefreshesTheActiveEditor)
{
    TEditor *e = Main->OpenFile(classes + "/Foo.vsc");
    RefreshInspectorFor(e);
    // The new function is never saved, so finding it in the tree proves that the editor's text was
    // scanned and not the file.
    e->Source->append("\r\nfunction Added();");
    ObjectBrowser->Button1->click();
    ASSERT_NE(find({"Core.Foo", "Global Functions", "Added"}), nullptr);
    EXPECT_EQ(TObjectBrowser::ColumnText(find({"Core.Foo", "Global Functions", "Added"})), "12");
}

TEST_F(Inspector, GuardsLeaveTheListOrEmptyItForAFileThatIsNoClass)
{
    TEditor *foo = Main->OpenFile(classes + "/Foo.vsc");
    RefreshInspectorFor(foo);
    ASSERT_EQ(tree(), kFooTree);

    // An editor with an empty text keeps the previous list.
    TEditor *empty = Main->OpenFile(game + "/Empty.vsc");
    ASSERT_NE(empty, nullptr);
    RefreshInspectorFor(empty);
    EXPECT_EQ(tree(), kFooTree);

    // Hidden, the inspector ignores requests; shown again it holds the list it had.
    ObjectBrowser->HideForm();
    TEditor *bar = Main->OpenFile(classes + "/Bar.vsc");
    RefreshInspectorFor(bar);
    ObjectBrowser->ShowForm();
    EXPECT_EQ(tree(), kFooTree);

    // Another control of the editor holding the focus: nothing happens.
    auto *other = new QLineEdit(bar->widget());
    bar->widget()->layout()->addWidget(other);
    other->show();
    other->setFocus();
    // The refresh looks at which control has the focus within the editor, so this makes sure the
    // line edit really took it.
    ASSERT_EQ(bar->focusWidget(), other);
    RefreshInspectorFor(bar);
    EXPECT_EQ(tree(), kFooTree);
    delete other;
    bar->Source->setFocus();
    RefreshInspectorFor(bar);
    // The same call now succeeds, which shows that the hidden inspector and the foreign focus were
    // what kept Foo's list before.
    EXPECT_EQ(tree(), "Core.Bar\n  States\n    Idle@1\n  Variables\n    int B@4\n");

    // A file that is no known class empties the inspector.
    TEditor *notes = Main->OpenFile(game + "/Notes.txt");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->ClassIndex, -1);
    RefreshInspectorFor(notes);
    EXPECT_EQ(tree(), "");

    // Closing the scanned editor leaves the list; a double-click then acts on the active one.
    RefreshInspectorFor(foo);
    foo->CloseApproved();
    // Compares the pointer only: the editor is gone once it has left the list.
    ASSERT_TRUE(waitFor([&] {
        const auto list = Main->EditorList();
        return std::find(list.begin(), list.end(), foo) == list.end();
    }));
    EXPECT_EQ(tree(), kFooTree);
    TEditor *active = Main->ActiveEditor();
    ASSERT_NE(active, nullptr);
    QTreeWidgetItem *a = find({"Core.Foo", "Variables", "int A"});
    ObjectBrowser->Inspector->setCurrentItem(a);
    ObjectBrowser->InspectorDblClick();
    // The stored line of "int A" is 1; it is applied to the active editor although the list still
    // describes the closed Foo.
    EXPECT_EQ(caretLine(active), 1);
    EXPECT_TRUE(msgs->shown.empty());
}

TEST_F(Inspector, ExpandedItemsStayExpandedAndAStateCarriesOverToAnotherClass)
{
    TEditor *foo = Main->OpenFile(classes + "/Foo.vsc");
    RefreshInspectorFor(foo);
    find({"Core.Foo"})->setExpanded(true);
    find({"Core.Foo", "States"})->setExpanded(true);
    find({"Core.Foo", "States", "Idle"})->setExpanded(true);
    find({"Core.Foo", "States", "Idle", "Functions"})->setExpanded(true);
    // The order matches the walk in expandedItems, which reports a parent before its children.
    const QStringList all = {"/Core.Foo", "/Core.Foo/States", "/Core.Foo/States/Idle",
                             "/Core.Foo/States/Idle/Functions"};
    ASSERT_EQ(expandedItems(), all);
    RefreshInspectorFor(foo);
    EXPECT_EQ(expandedItems(), all);

    // Only "States.Idle" names no class: it alone carries over.
    TEditor *bar = Main->OpenFile(classes + "/Bar.vsc");
    RefreshInspectorFor(bar);
    // Idle is expanded while Core.Bar and its States group stay collapsed, because their
    // remembered paths contain Foo's class name. Foo's expanded Functions group has no
    // counterpart, as Bar's Idle has no members.
    EXPECT_EQ(expandedItems(), QStringList{"/Core.Bar/States/Idle"});
}

TEST_F(Inspector, ActivatingTheInspectorRefreshesOnlyWithAutoRefresh)
{
    TEditor *foo = Main->OpenFile(classes + "/Foo.vsc");
    TEditor *bar = Main->OpenFile(classes + "/Bar.vsc");
    ASSERT_EQ(Main->ActiveEditor(), bar);
    // The list shows another class than the active editor's when the inspector is activated.
    const auto activateInspector = [&] {
        Main->activateWindow();
        bar->Source->setFocus();
        ASSERT_TRUE(waitFor([&] { return bar->Source->hasFocus(); }));
        // The refresh takes the editor it is given, not the active one, which is how Foo gets
        // listed while Bar is active.
        RefreshInspectorFor(foo);
        ASSERT_EQ(tree(), kFooTree);
        ObjectBrowser->activateWindow();
        ObjectBrowser->Inspector->setFocus();
        ASSERT_TRUE(waitFor([] { return ObjectBrowser->Inspector->hasFocus(); }));
    };

    Prefs->AutoRefreshInspector->setChecked(false);
    activateInspector();
    // With the option off, activation leaves Foo's list although Bar is the active editor.
    EXPECT_EQ(tree(), kFooTree);

    Prefs->AutoRefreshInspector->setChecked(true);
    activateInspector();
    // The refresh on activation must not take the focus away from the inspector.
    EXPECT_TRUE(ObjectBrowser->Inspector->hasFocus());
    EXPECT_EQ(tree(), "Core.Bar\n  States\n    Idle@1\n  Variables\n    int B@4\n");
    // Prefs is a global form, so the option is switched off again before the test ends.
    Prefs->AutoRefreshInspector->setChecked(false);
}

} // namespace
