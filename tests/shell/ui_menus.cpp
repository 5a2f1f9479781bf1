// The main window's menus and tool bars as the user sees them, and what their commands reach.
#include "ShellFixture.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidgetAction>

namespace {

using Fixture = ShellFixture;

// One menu entry as shown: its caption, then the shortcut written beside it in parentheses;
// "-" for a separator; a sub-menu as "caption > [entries]".
std::string describeMenu(const QMenu *menu)
{
    std::string out;
    for (QAction *a : menu->actions()) {
        if (!out.empty())
            out += ", ";
        if (a->isSeparator()) {
            out += "-";
            continue;
        }
        // A key only shown beside the caption is written after a tab in the text.
        QString caption = a->text().section('\t', 0, 0);
        QString key = a->text().section('\t', 1);
        if (!a->shortcut().isEmpty())
            key = a->shortcut().toString();
        out += caption.toStdString();
        if (!key.isEmpty())
            out += " (" + QKeySequence(key).toString().toStdString() + ")";
        if (a->menu())
            out += " > [" + describeMenu(a->menu()) + "]";
    }
    return out;
}

// One tool bar: each button as "objectName tool tip", each box as "[objectName tool tip]",
// "-" for a separator.
std::string describeToolBar(const QToolBar *bar)
{
    std::string out;
    for (QAction *a : bar->actions()) {
        if (!out.empty())
            out += ", ";
        if (a->isSeparator()) {
            out += "-";
        } else if (auto *w = qobject_cast<QWidgetAction *>(a)) {
            QWidget *box = w->defaultWidget();
            out += "[" + (box->objectName() + " " + box->toolTip()).trimmed().toStdString() + "]";
        } else {
            out += (a->objectName() + " " + a->toolTip()).toStdString();
        }
    }
    return out;
}

// The shortcut as written in the menu, normalised as the key sequence reads it.
std::string key(const char *k)
{
    return QKeySequence(k).toString().toStdString();
}

TEST_F(Fixture, MenusShowEveryItemInOrderWithItsShortcutAndSeparators)
{
    start();
    const struct {
        const char *title;
        std::string entries;
    } menus[] = {
        {"&File", "&New... (Ctrl+N), -, &Open (Ctrl+O), -, &Save (Ctrl+S), Save &As... (" +
                      key("Ctrl+Alt+S") + "), Save Project, Save All (" + key("Ctrl+Alt+A") +
                      "), -, &Close, , Revert (" + key("Ctrl+Alt+R") + "), -, E&xit"},
        {"&Edit", "Undo (Ctrl+Z), Redo (Ctrl+Y), -, Cu&t (Ctrl+X), &Copy (Ctrl+C), &Paste (Ctrl+V), "
                  "-, Select All (Ctrl+A)"},
        {"Search", "Find (Ctrl+F), Find and Replace (Ctrl+R), Find Again (F3), -, Find In Files, -, "
                   "Goto Line..."},
        {"Project", "Compile (F7), Compile && Run (Ctrl+F7), Run (F5), -, Clean && Rebuild (" +
                        key("Shift+Ctrl+F7") +
                        "), -, Project Settings..., -, Perform PreBatch, Perform Postbatch > "
                        "[Simulate Good Compile, Simulate Bad Compile]"},
        {"Class", "Create a Subclass (Ctrl+N), Delete Class, -, Move to New Package, -, "
                  "Default Properties, -, Rebuild Class Tree"},
        {"Tools", "Preferences, Editor Settings"},
        {"&View", "Floating Browser, -, Hierarchy, Class by Packages, System Packages, -, "
                  "Output Log, Errors and Warnings, Search Results, Game Log, -, Class Inspector, "
                  "-, Lock Windows, -, Gorse.ini, User.ini, -, File Tabs > [Visible, Multiline]"},
        {"&Window", "&Cascade, Tile &Horizontally, Tile &Vertically, &Minimize All, &Arrange All, "
                    "-, Close All"},
        {"&Help", "&About..."},
    };
    const QList<QAction *> bar = Main->menuBar()->actions();
    ASSERT_EQ(bar.size(), qsizetype(std::size(menus)));
    for (size_t i = 0; i < std::size(menus); ++i) {
        SCOPED_TRACE(menus[i].title);
        ASSERT_TRUE(bar[qsizetype(i)]->menu());
        EXPECT_EQ(bar[qsizetype(i)]->text().toStdString(), menus[i].title);
        EXPECT_EQ(describeMenu(bar[qsizetype(i)]->menu()), menus[i].entries);
    }

    // Ctrl+N is bound once, to File > New; Create a Subclass only shows it.
    QStringList ctrlN;
    for (QAction *a : Main->findChildren<QAction *>())
        if (a->shortcuts().contains(QKeySequence("Ctrl+N")))
            ctrlN << a->objectName();
    EXPECT_EQ(ctrlN, QStringList{"FileNewItem"});

    // Only the View toggles and the file-tab settings carry check marks; of them only
    // File Tabs > Visible is set at a first start. Everything is enabled.
    const QStringList checkable = {"FloatingBrowser1", "Hierarchy1", "ClassbyPackages1",
                                   "SystemPackages1", "OutputLog1", "ErrorsandWarnings1",
                                   "SearchResults1", "GameLog1", "ClassInspector1",
                                   "Lock1", "Visible1", "Multiline1", "NoBind"};
    QList<QAction *> all;
    std::function<void(const QList<QAction *> &)> collect = [&](const QList<QAction *> &list) {
        for (QAction *a : list) {
            all << a;
            if (a->menu())
                collect(a->menu()->actions());
        }
    };
    collect(Main->menuBar()->actions());
    for (QToolBar *t : Main->findChildren<QToolBar *>())
        collect(t->actions());
    for (QAction *a : all) {
        if (a->isSeparator())
            continue;
        SCOPED_TRACE(a->objectName().toStdString() + " " + a->text().toStdString());
        EXPECT_TRUE(a->isEnabled());
        EXPECT_EQ(a->isCheckable(), checkable.contains(a->objectName()));
        EXPECT_EQ(a->isChecked(), a->objectName() == "Visible1");
    }
}

TEST_F(Fixture, ToolBarsShowTheirButtonsAndBoxesInOrderWithPictures)
{
    start();
    const struct {
        QToolBar *bar;
        const char *entries;
    } bars[] = {
        {Main->ToolBar2, "ToolButton9 New, ToolButton1 Open, ToolButton2 Save, -, ToolButton4 Cut, "
                         "ToolButton5 Copy, ToolButton6 Paste, -, ToolButton8 Cascade, "
                         "ToolButton10 Tile Horizontally, ToolButton11 Tile Vertically"},
        {Main->FindToolBar, "[ComboBox1], ToolButton12 Find, ToolButton13 Find in Files, "
                            "ToolButton14 Find Reference"},
        {Main->CompToolBar, "[CompileMode Compile Mode], -, NoBind Native Linking, -, -, "
                            "ToolButton18 Compile, ToolButton19 Compile && Run, ToolButton20 Run, "
                            "-, -, ToolButton22 Toggle Breakpoint"},
    };
    const QList<QToolBar *> inOrder = Main->findChildren<QToolBar *>();
    ASSERT_EQ(inOrder.size(), 3);
    for (size_t i = 0; i < std::size(bars); ++i) {
        SCOPED_TRACE(bars[i].bar->objectName().toStdString());
        EXPECT_EQ(inOrder[qsizetype(i)], bars[i].bar);
        EXPECT_EQ(describeToolBar(bars[i].bar), bars[i].entries);
        EXPECT_FALSE(bars[i].bar->isMovable());
        EXPECT_EQ(bars[i].bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
        for (QAction *a : bars[i].bar->actions())
            if (!a->isSeparator() && !qobject_cast<QWidgetAction *>(a)) {
                EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
            }
    }
    // The search box keeps its list empty; the compile mode starts at "Release Mode".
    EXPECT_TRUE(Main->ComboBox1->isEditable());
    EXPECT_EQ(Main->ComboBox1->insertPolicy(), QComboBox::NoInsert);
    EXPECT_EQ(Main->ComboBox1->count(), 0);
    EXPECT_EQ(Main->CompileMode->currentText(), "Release Mode");
    EXPECT_EQ(Main->CompileMode->count(), 2);
}

TEST_F(Fixture, EditAndSearchCommandsWithNoEditorOpen)
{
    start();
    // The search commands say there is nowhere to search; the editor commands do nothing.
    const struct {
        const char *action;
        QStringList shown;
    } cases[] = {
        {"Find1", {"Nowhere to search"}},         {"FindandReplace1", {"Nowhere to search"}},
        {"FindAgain1", {"Nowhere to search"}},    {"ToolButton12", {"Nowhere to search"}},
        {"UnDo1", {}},  {"ReDo1", {}},  {"CutItem", {}},  {"CopyItem", {}},  {"PasteItem", {}},
        {"SelectAll1", {}},  {"ToolButton4", {}},  {"ToolButton5", {}},  {"ToolButton6", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        QAction *a = Main->findChild<QAction *>(c.action);
        ASSERT_TRUE(a);
        msgs.m->clear();
        a->trigger();
        EXPECT_EQ(msgs.m->texts(), c.shown);
        EXPECT_TRUE(Main->EditorList().empty());
    }
    // File > New and the New button each open a new editor.
    Main->FileNewItem->trigger();
    Main->findChild<QAction *>("ToolButton9")->trigger();
    EXPECT_EQ(Main->EditorList().size(), 2u);
}

} // namespace
