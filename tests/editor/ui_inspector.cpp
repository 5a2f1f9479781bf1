// The class inspector against the real start-up and real editors, under offscreen.
#include "ShellFixture.h"

#include "editor/_Editor.h"
#include "editor/_ObjectBrowser.h"
#include "platform/TextComponent.h"
#include "shell/_Prefs.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Lines count from 0 here: the class line is 0, "var int A;" is 1 and the event Bump is 10. The
// numbers after "@" in the expected tree are these positions, so inserting or removing a line
// means renumbering both strings.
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

// Each test starts with the shell running, the inspector shown and empty of requests, and the
// message log cleared. The static helpers turn the live tree into plain text or paths, so tests
// compare strings instead of walking the model.
class Inspector : public ShellFixture {
protected:
    QString classes;

    void SetUp() override
    {
        ShellFixture::SetUp();
        classes = game + "/Core/Classes";
        // The class files are written before start(), so they are already in place when the
        // program comes up.
        writeFile(classes + "/Foo.vsc", kFoo);
        writeFile(classes + "/Bar.vsc", "class Bar extends Object;\r\nstate Idle\r\n{\r\n}\r\n"
                                        "var int B;\r\n");
        writeFile(game + "/Notes.txt", "just text\r\nvar int NotAClass;\r\n");
        start();
        runEventLoopOnce();
        // Drops whatever start-up reported, so that a later check for an empty log covers only
        // what the test itself caused.
        msgs->clear();
        // A hidden inspector ignores refresh requests, so without this the tests would find no
        // list to compare.
        ObjectBrowser->ShowForm();
        runEventLoopOnce();
    }
    void TearDown() override
    {
        // The unsaved-text test ends with a modified editor, so the editors are closed here before
        // the base class tears down.
        closeEditorsUnasked();
        ShellFixture::TearDown();
    }

    static QTreeView *view() { return ObjectBrowser->Inspector; }
    static QAbstractItemModel *model() { return view()->model(); }

    // Walks depth first and appends to out, two spaces per level: the state Idle at depth 2
    // becomes "    Idle@7". The parent checks don't stop the walk, so a broken link still leaves a
    // full dump to read.
    static void dump(const QModelIndex &item, int depth, QString &out)
    {
        out += QString(depth * 2, ' ') + item.data().toString();
        const QString line = TObjectBrowser::ColumnText(item);
        if (!line.isEmpty())
            out += "@" + line;
        out += "\n";
        for (int i = 0; i < model()->rowCount(item); ++i) {
            const QModelIndex c = model()->index(i, 0, item);
            // A view finds its way back up through parent(): it must give the index it came from.
            EXPECT_EQ(c.row(), i);
            EXPECT_EQ(model()->parent(c), item) << c.data().toString().toStdString();
            dump(c, depth + 1, out);
        }
    }
    // The whole tree, one item a line, a member's stored line after "@".
    static std::string tree()
    {
        // An empty model gives an empty string, which is how a test sees that the inspector was
        // emptied. The checks here are EXPECT because ASSERT needs a function returning void.
        QString out;
        for (int i = 0; i < model()->rowCount(QModelIndex()); ++i) {
            const QModelIndex top = model()->index(i, 0, QModelIndex());
            EXPECT_FALSE(model()->parent(top).isValid());
            dump(top, 0, out);
        }
        return out.toStdString();
    }
    // Follows the shown texts level by level, so a variable is looked up with its type, as in "int
    // A". A missing step gives an invalid index. The result is a plain index, so look it up again
    // after a refresh instead of keeping it.
    static QModelIndex find(const QStringList &path)
    {
        QModelIndex item;
        for (const QString &t : path) {
            QModelIndex next;
            for (int i = 0; i < model()->rowCount(item) && !next.isValid(); ++i) {
                const QModelIndex c = model()->index(i, 0, item);
                if (c.data().toString() == t)
                    next = c;
            }
            if (!next.isValid())
                return {};
            item = next;
        }
        return item;
    }
    // Lists paths in tree order, each with a leading slash. Children are visited even below a
    // collapsed parent, so an item that is expanded but out of sight is listed too.
    static QStringList expandedItems()
    {
        QStringList out;
        // The lambda calls itself, so it needs a named std::function type; with auto it couldn't
        // refer to itself.
        std::function<void(const QModelIndex &, const QString &)> walk = [&](const QModelIndex &it,
                                                                             const QString &path) {
            const QString p = path + "/" + it.data().toString();
            if (view()->isExpanded(it))
                out << p;
            for (int i = 0; i < model()->rowCount(it); ++i)
                walk(model()->index(i, 0, it), p);
        };
        for (int i = 0; i < model()->rowCount(QModelIndex()); ++i)
            walk(model()->index(i, 0, QModelIndex()), QString());
        return out;
    }
    // Shows the item (its parents expanded) and double-clicks it as the mouse does.
    static void doubleClick(const QModelIndex &item)
    {
        // An item below a collapsed parent has no rectangle to click. Only the parents are
        // expanded, never the item itself, so callers can still compare its own state before and
        // after.
        for (QModelIndex p = item.parent(); p.isValid(); p = p.parent())
            view()->expand(p);
        view()->scrollTo(item);
        runEventLoopOnce();
        const QPoint at = view()->visualRect(item).center();
        // Makes sure the point really hits the item. A failure leaves only this helper, and the
        // calling test goes on.
        ASSERT_EQ(view()->indexAt(at), item);
        QWidget *port = view()->viewport();
        // The buttons argument is what is still held after the event: left for a press, none for a
        // release. Positions are relative to the viewport, which is the widget that receives an
        // item view's mouse events.
        const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
            QMouseEvent e(type, at, port->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(port, &e);
        };
        // Qt delivers a real double-click as press, release, double-click, release. The first
        // press is what makes the item current.
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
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

    const QModelIndex bump = find({"Core.Foo", "States", "Idle", "Events", "Bump"});
    ASSERT_TRUE(bump.isValid());
    doubleClick(bump);
    EXPECT_EQ(view()->currentIndex(), bump);
    EXPECT_EQ(caretLine(e), 10);
    EXPECT_EQ(e->Source->markedLine(), 10);
    EXPECT_FALSE(view()->isExpanded(bump));

    // The root and the groups carry no line: a double-click on them leaves the caret and never
    // expands or collapses them.
    for (const QStringList &path : {QStringList{"Core.Foo"}, QStringList{"Core.Foo", "States"},
                                    QStringList{"Core.Foo", "Global Events"}}) {
        const QModelIndex item = find(path);
        ASSERT_TRUE(item.isValid());
        // Both states are covered: the click on Bump left Core.Foo and States expanded, while
        // Global Events is still collapsed.
        const bool was = view()->isExpanded(item);
        doubleClick(item);
        EXPECT_EQ(view()->currentIndex(), item);
        // Still 10 from the double-click on Bump, so any jump made by a root or group item would
        // show.
        EXPECT_EQ(caretLine(e), 10) << path.join("/").toStdString();
        EXPECT_EQ(view()->isExpanded(item), was) << path.join("/").toStdString();
    }
    EXPECT_TRUE(msgs->shown.empty());
}

// A screen reader reads the rows the view shows, with their texts and whether they expand.
TEST_F(Inspector, AScreenReaderReadsTheShownMembers)
{
    TEditor *e = Main->OpenFile(classes + "/Foo.vsc");
    RefreshInspectorFor(e);
    // Only the root and Variables are opened, so members of the collapsed groups, such as
    // BeginPlay, must not be among the rows read below.
    view()->expand(find({"Core.Foo"}));
    view()->expand(find({"Core.Foo", "Variables"}));
    runEventLoopOnce();

    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(view());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->role(), QAccessible::Tree);
    QStringList names, expandable, expanded;
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface *row = tree->child(i);
        // The tree's accessible children can include others than items, such as header cells;
        // these are skipped.
        if (!row || row->role() != QAccessible::TreeItem)
            continue;
        const QString name = row->text(QAccessible::Name);
        names << name;
        if (row->state().expandable)
            expandable << name;
        if (row->state().expanded)
            expanded << name;
    }
    EXPECT_EQ(names, QStringList({"Core.Foo", "Global Events", "Global Functions", "States",
                                  "Variables", "() string Zeta", "int A"}));
    EXPECT_EQ(expandable, QStringList({"Core.Foo", "Global Events", "Global Functions", "States",
                                       "Variables"}));
    EXPECT_EQ(expanded, QStringList({"Core.Foo", "Variables"}));
}

TEST_F(Inspector, UnsavedTextIsScannedAndTheButtonRefreshesTheActiveEditor)
{
    TEditor *e = Main->OpenFile(classes + "/Foo.vsc");
    RefreshInspectorFor(e);
    // Nothing is saved here, so Added can reach the list only from the text in the editor.
    e->Source->append("\r\nfunction Added();");
    ObjectBrowser->Button1->click();
    ASSERT_TRUE(find({"Core.Foo", "Global Functions", "Added"}).isValid());
    EXPECT_EQ(TObjectBrowser::ColumnText(find({"Core.Foo", "Global Functions", "Added"})), "12");
}

TEST_F(Inspector, GuardsLeaveTheListOrEmptyItForAFileThatIsNoClass)
{
    TEditor *foo = Main->OpenFile(classes + "/Foo.vsc");
    RefreshInspectorFor(foo);
    ASSERT_EQ(tree(), kFooTree);

    // An editor with an empty text keeps the previous list.
    TEditor *empty = Main->OpenFile(game + "/Empty.vsc");
    // This path was not written by SetUp, yet opening it gives an editor with no text.
    ASSERT_NE(empty, nullptr);
    RefreshInspectorFor(empty);
    EXPECT_EQ(tree(), kFooTree);

    // Hidden, the inspector ignores requests; shown again it holds the list it had.
    ObjectBrowser->HideForm();
    TEditor *bar = Main->OpenFile(classes + "/Bar.vsc");
    RefreshInspectorFor(bar);
    // The request for Bar came while the form was hidden. Still seeing Foo shows that it was
    // dropped, not kept until the form returned.
    ObjectBrowser->ShowForm();
    EXPECT_EQ(tree(), kFooTree);

    // Another control of the editor holding the focus: nothing happens.
    auto *other = new QLineEdit(bar->widget());
    bar->widget()->layout()->addWidget(other);
    other->show();
    other->setFocus();
    ASSERT_EQ(bar->focusWidget(), other);
    RefreshInspectorFor(bar);
    EXPECT_EQ(tree(), kFooTree);
    delete other;
    // The same request now succeeds, so the focus alone had held it back. Idle has no members in
    // Bar and therefore gets no Events or Functions group.
    bar->Source->setFocus();
    RefreshInspectorFor(bar);
    EXPECT_EQ(tree(), "Core.Bar\n  States\n    Idle@1\n  Variables\n    int B@4\n");

    // A file that is no known class empties the inspector.
    TEditor *notes = Main->OpenFile(game + "/Notes.txt");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->ClassIndex, -1);
    RefreshInspectorFor(notes);
    // The file does contain a "var int" line, so the empty tree shows that its text is not listed
    // without a class.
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
    const QModelIndex a = find({"Core.Foo", "Variables", "int A"});
    ASSERT_TRUE(a.isValid());
    view()->setCurrentIndex(a);
    ObjectBrowser->InspectorDblClick();
    EXPECT_EQ(caretLine(active), 1);
    EXPECT_TRUE(msgs->shown.empty());
}

TEST_F(Inspector, ExpandedItemsStayExpandedAndAStateCarriesOverToAnotherClass)
{
    TEditor *foo = Main->OpenFile(classes + "/Foo.vsc");
    RefreshInspectorFor(foo);
    view()->expand(find({"Core.Foo"}));
    view()->expand(find({"Core.Foo", "States"}));
    view()->expand(find({"Core.Foo", "States", "Idle"}));
    view()->expand(find({"Core.Foo", "States", "Idle", "Functions"}));
    const QStringList all = {"/Core.Foo", "/Core.Foo/States", "/Core.Foo/States/Idle",
                             "/Core.Foo/States/Idle/Functions"};
    ASSERT_EQ(expandedItems(), all);
    RefreshInspectorFor(foo);
    EXPECT_EQ(expandedItems(), all);

    // Only "States.Idle" names no class: it alone carries over.
    TEditor *bar = Main->OpenFile(classes + "/Bar.vsc");
    RefreshInspectorFor(bar);
    // Idle is expanded while Core.Bar and its States group stay collapsed, so the path stands
    // alone in the list.
    EXPECT_EQ(expandedItems(), QStringList{"/Core.Bar/States/Idle"});
}

TEST_F(Inspector, ActivatingTheInspectorRefreshesOnlyWithAutoRefresh)
{
    TEditor *foo = Main->OpenFile(classes + "/Foo.vsc");
    TEditor *bar = Main->OpenFile(classes + "/Bar.vsc");
    ASSERT_EQ(Main->ActiveEditor(), bar);
    // The list shows another class than the active editor's when the inspector is activated.
    const auto activateInspector = [&] {
        // Moves the focus back to the editor first. On the second call the inspector still has it
        // from the first, and focusing it again would be no activation.
        Main->activateWindow();
        bar->Source->setFocus();
        ASSERT_TRUE(waitFor([&] { return bar->Source->hasFocus(); }));
        // Puts Foo in the list while Bar is the active editor, so a refresh on activation becomes
        // visible as a switch to Bar.
        RefreshInspectorFor(foo);
        ASSERT_EQ(tree(), kFooTree);
        ObjectBrowser->activateWindow();
        ObjectBrowser->Inspector->setFocus();
        ASSERT_TRUE(waitFor([] { return ObjectBrowser->Inspector->hasFocus(); }));
    };

    Prefs->AutoRefreshInspector->setChecked(false);
    activateInspector();
    EXPECT_EQ(tree(), kFooTree);

    Prefs->AutoRefreshInspector->setChecked(true);
    activateInspector();
    EXPECT_TRUE(ObjectBrowser->Inspector->hasFocus());
    EXPECT_EQ(tree(), "Core.Bar\n  States\n    Idle@1\n  Variables\n    int B@4\n");
    // Prefs is reached through a global, so the switch is put back. A failed ASSERT inside the
    // lambda leaves only the lambda, so this line still runs.
    Prefs->AutoRefreshInspector->setChecked(false);
}

} // namespace
