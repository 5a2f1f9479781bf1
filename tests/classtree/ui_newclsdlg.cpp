// The New Sub-Class dialog against the real start-up, under offscreen.
#include "ShellFixture.h"

#include "classtree/_Hierarchy.h"
#include "classtree/_NewClsDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Drives the New Sub-Class dialog through the program's real start-up, sending key events straight
// to its widgets and checking its fields while it is open. SetUp writes the packages, classes and
// modifier file that start() then reads. A test next calls createSubclass, which queues the checks
// and opens the dialog, so that they run inside its modal loop. The dialog is one shared global
// object, opened again rather than rebuilt, so a second createSubclass in a test shows what is
// reset and what is kept. The helpers that use NewClsDlg or Hierarchy must come after start().
class NewSubclass : public ShellFixture {
protected:
    void SetUp() override
    {
        // The base goes first because it sets game and system. The package list and modifier file
        // it writes are replaced here, which must happen before start() reads them.
        ShellFixture::SetUp();
        // Core is listed twice: the package list offers it twice.
        writeFile(system + "/Brakmoor.ini",
                  "[Editor.EditorEngine]\r\nEditPackages=Core\r\nEditPackages=Engine\r\n"
                  "EditPackages=Core\r\n");
        writeFile(game + "/Engine/Classes/Pawn.vsc", "class Pawn extends Actor;\r\n");
        writeFile(game + "/Engine/Classes/Actor.vsc", "class Actor extends Object;\r\n");
        writeFile(game + "/Core/Classes/Commandlet.vsc", "class Commandlet extends Object;\r\n");
        QDir().mkpath(tolmDir());
        // The blank third line is deliberate and becomes an item with empty text, so config(User)
        // lands at index 3 of four. The last line ends in a bare LF to cover that ending as well.
        writeFile(tolmDir() + "/ClassModifiers.tolm", "abstract\r\nnative\r\n\r\nconfig(User)\n");
    }

    static void key(QWidget *w, int k, const QString &text = QString(),
                    Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // sendEvent delivers at once and does not take ownership, so the events can live on the
        // stack and a caller can check the result on the next line. Keyboard focus plays no part.
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QKeyEvent release(QEvent::KeyRelease, k, mods, text);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
    static void type(QWidget *w, const QString &text)
    {
        // Qt's key codes for letters are the upper-case character codes, so 'x' goes out as
        // Qt::Key_X with the text "x".
        for (QChar c : text)
            key(w, c.toUpper().unicode(), QString(c));
    }
    static QStringList items(const QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    static QStringList checkedModifiers()
    {
        QStringList out;
        for (int i = 0; i < NewClsDlg->ClassModifiers->count(); ++i)
            if (NewClsDlg->ClassModifiers->item(i)->checkState() == Qt::Checked)
                out << NewClsDlg->ClassModifiers->item(i)->text();
        return out;
    }
    // Runs Create a Subclass; inside runs while the modal dialog is open, which is then
    // cancelled unless inside closed it. Returns how it closed.
    int createSubclass(const std::function<void()> &inside)
    {
        // Stays -1 if finished is not emitted, which tells that case from Rejected (0) and
        // Accepted (1).
        int result = -1;
        // Single-shot because the dialog outlives this call: a lasting connection would write to a
        // dead result the next time the dialog closes.
        QObject::connect(NewClsDlg, &QDialog::finished, NewClsDlg, [&](int r) { result = r; },
                         Qt::SingleShotConnection);
        // Has to be queued before RunCreateSubclass, which blocks until the dialog closes. The
        // timer then fires inside the modal loop, while the locals captured by reference are still
        // alive.
        QTimer::singleShot(0, NewClsDlg, [&] {
            EXPECT_TRUE(NewClsDlg->isVisible());
            inside();
            // A dialog left open would keep the modal loop running and hang the test.
            if (NewClsDlg->isVisible())
                NewClsDlg->reject();
        });
        RunCreateSubclass();
        EXPECT_FALSE(NewClsDlg->isVisible());
        return result;
    }
    static void select(const QString &cls)
    {
        // Classes sit below their parents in the tree, hence the recursive search. A failed
        // assertion here leaves this helper, not the test that called it.
        auto found = Hierarchy->ClassView->findItems(cls, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << cls.toStdString();
        found.first()->setSelected(true);
    }
};

TEST_F(NewSubclass, WithoutASelectionTheDefaultParentAndNoPackage)
{
    start();
    ASSERT_TRUE(NewClsDlg);
    EXPECT_TRUE(msgs->texts("error").isEmpty());
    EXPECT_EQ(NewClsDlg->windowTitle(), "New Sub-Class...");
    Main->setGeometry(50, 40, 900, 700);
    const int closed = createSubclass([&] {
        TNewClsDlg *d = NewClsDlg;
        EXPECT_EQ(d->ParentClass->currentText(), "Engine.Actor");
        // The lists are ordered by package and then class, and include Object from the base
        // fixture.
        const QStringList classes{"Core.Commandlet", "Core.Object", "Engine.Actor", "Engine.Pawn"};
        EXPECT_EQ(items(d->ParentClass), classes);
        EXPECT_EQ(items(d->OuterClass), classes);
        EXPECT_EQ(d->OuterClass->currentText(), "");
        EXPECT_EQ(items(d->Package), (QStringList{"Core", "Core", "Engine"}));
        EXPECT_EQ(d->Package->currentText(), "");
        EXPECT_EQ(d->ChildName->text(), "");
        EXPECT_FALSE(d->Button1->isEnabled());
        EXPECT_EQ(d->focusWidget(), d->ChildName);
        // Centred on the main window.
        const QRect m = Main->frameGeometry(), g = d->frameGeometry();
        // Each half is rounded down separately: widths 900 and 301 give an offset of 450 - 150 =
        // 300, while (900 - 301) / 2 would give 299.
        EXPECT_EQ(g.left(), m.left() + m.width() / 2 - g.width() / 2);
        EXPECT_EQ(g.top(), m.top() + m.height() / 2 - g.height() / 2);

        // OK needs a name and a package; a blank counts as text.
        type(d->ChildName, "Hero");
        EXPECT_FALSE(d->Button1->isEnabled());
        key(d->Package, Qt::Key_Down); // choosing the first package
        EXPECT_EQ(d->Package->currentText(), "Core");
        EXPECT_TRUE(d->Button1->isEnabled());
        d->ChildName->clear();
        EXPECT_FALSE(d->Button1->isEnabled());
        type(d->ChildName, " ");
        EXPECT_TRUE(d->Button1->isEnabled());
        // Empties the text but leaves the list alone, so the count below is still 3.
        d->Package->setEditText(QString());
        EXPECT_FALSE(d->Button1->isEnabled());
        type(d->Package, "MyPack");
        EXPECT_EQ(d->Package->currentText(), "MyPack");
        EXPECT_EQ(d->Package->count(), 3); // a typed name is not added to the list
        EXPECT_TRUE(d->Button1->isEnabled());

        // OK, by click or Enter, keeps the dialog open and changes nothing.
        d->Button1->click();
        key(d->ChildName, Qt::Key_Return, "\r");
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->ChildName->text(), " ");
        // Esc closes it, from a class field too.
        key(d->ParentClass, Qt::Key_Escape, "\x1b");
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(closed, QDialog::Rejected);
}

TEST_F(NewSubclass, TheSelectedClassGivesParentAndPackage)
{
    start();
    select("Pawn");
    createSubclass([&] {
        TNewClsDlg *d = NewClsDlg;
        EXPECT_EQ(d->ParentClass->currentText(), "Engine.Pawn");
        EXPECT_EQ(d->Package->currentText(), "Engine");
        EXPECT_FALSE(d->Button1->isEnabled());
        type(d->ChildName, "x");
        EXPECT_TRUE(d->Button1->isEnabled());
        d->Button2->click();
    });
    // The next Setup starts over: an empty name and OK disabled again.
    createSubclass([&] {
        // The first opening left "x" in the name field, so an empty one shows that it was reset.
        EXPECT_EQ(NewClsDlg->ChildName->text(), "");
        EXPECT_FALSE(NewClsDlg->Button1->isEnabled());
    });
}

TEST_F(NewSubclass, ClassFieldsTakeTheirTextFromTheListOnly)
{
    start();
    createSubclass([&] {
        TNewClsDlg *d = NewClsDlg;
        // The outer class field is disabled until this box is checked.
        d->IncludeOuter->setChecked(true);
        d->OuterClass->setEditText("Core.Object");
        for (QComboBox *c : {d->ParentClass, d->OuterClass}) {
            const QString before = c->currentText();
            type(c, "xy");
            // Keys go to the combo box and also to its inner line edit, which could accept text by
            // itself.
            type(c->lineEdit(), "z");
            key(c, Qt::Key_Backspace, "\b");
            key(c, Qt::Key_Delete, "\x7f");
            key(c, Qt::Key_V, "\x16", Qt::ControlModifier);
            key(c, Qt::Key_X, "\x18", Qt::ControlModifier);
            EXPECT_EQ(c->currentText(), before);
            // Down moves on from the current item. Engine.Actor is item 2, yet Down gives item 0,
            // so showing that text had not made it the current item.
            key(c, Qt::Key_Down); // choosing an item does change it
            EXPECT_EQ(c->currentText(), "Core.Commandlet");
        }
    });
}

TEST_F(NewSubclass, ModifierChecksAndTheOuterChoiceSurviveAReopen)
{
    start();
    TNewClsDlg *d = NewClsDlg;
    ASSERT_EQ(d->ClassModifiers->count(), 4);
    EXPECT_EQ(d->ClassModifiers->item(3)->text(), "config(User)");
    EXPECT_EQ(d->ClassModifiers->item(2)->text(), "");
    EXPECT_TRUE(checkedModifiers().isEmpty());
    // menu is the background a disabled outer class field takes on; window, despite its name,
    // holds the normal Base colour of an enabled one.
    const QColor menu = QApplication::palette("QMenu").color(QPalette::Window);
    const QColor window = QApplication::palette().color(QPalette::Base);
    EXPECT_FALSE(d->OuterClass->isEnabled());
    EXPECT_EQ(d->OuterClass->palette().color(QPalette::Base), menu);

    createSubclass([&] {
        d->IncludeOuter->click();
        EXPECT_TRUE(d->OuterClass->isEnabled());
        EXPECT_EQ(d->OuterClass->palette().color(QPalette::Base), window);
        d->ClassModifiers->item(1)->setCheckState(Qt::Checked);
    });
    // The first opening ended in a cancel, so the choices are kept even when the dialog is
    // rejected.
    createSubclass([&] {
        EXPECT_TRUE(d->IncludeOuter->isChecked());
        EXPECT_TRUE(d->OuterClass->isEnabled());
        EXPECT_EQ(checkedModifiers(), QStringList{"native"});
        d->IncludeOuter->click();
        EXPECT_FALSE(d->OuterClass->isEnabled());
        EXPECT_EQ(d->OuterClass->palette().color(QPalette::Base), menu);
    });
}

TEST_F(NewSubclass, NoModifierFileAndAnEmptyModelStillGiveAWorkingDialog)
{
    // Both files must change before start(), which reads them. The section stays but names no
    // packages, so there are no classes either.
    QFile::remove(tolmDir() + "/ClassModifiers.tolm");
    writeFile(system + "/Brakmoor.ini", "[Editor.EditorEngine]\r\n");
    start();
    EXPECT_EQ(msgs->texts("error"),
              QStringList{"Cannot open file " + tolmDir() + "/ClassModifiers.tolm"});
    ASSERT_TRUE(NewClsDlg);
    EXPECT_EQ(NewClsDlg->ClassModifiers->count(), 0);
    createSubclass([&] {
        EXPECT_EQ(NewClsDlg->ParentClass->count(), 0);
        // The default parent is plain text and does not depend on the class being in the list.
        EXPECT_EQ(NewClsDlg->ParentClass->currentText(), "Engine.Actor");
        EXPECT_EQ(NewClsDlg->Package->count(), 0);
        type(NewClsDlg->ChildName, "A");
        type(NewClsDlg->Package, "P");
        EXPECT_TRUE(NewClsDlg->Button1->isEnabled());
    });
}

} // namespace
