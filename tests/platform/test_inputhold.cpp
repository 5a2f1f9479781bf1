// Input given while start-up is busy is delivered afterwards, in order, not dropped.
#include "platform/InputHold.h"

#include "MouseInput.h"
#include "Wait.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QDialog>
#include <QTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

// sendEvent hands a key to the edit before it returns, so text that is still empty inside the
// block shows that the hold took the keys.
TEST(InputHold, KeysAreDeferredUntilTheHoldEndsThenDeliveredInOrder)
{
    QLineEdit edit;
    auto type = [&](char c) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(&edit, &press);
    };
    {
        InputHold hold;
        type('a');
        type('b');
        // A turn of the event loop while the hold lives must not let the keys out either.
        QApplication::processEvents();
        EXPECT_EQ(edit.text(), "");
        EXPECT_EQ(hold.heldCount(), 2u);
    }
    // The hold ended at the brace above. The loop runs before the check, so the keys may arrive at
    // once or through the queue.
    QApplication::processEvents();
    EXPECT_EQ(edit.text(), "ab");
    // With no hold left a key goes straight in: no turn of the loop lies between sending and
    // checking.
    type('c');
    EXPECT_EQ(edit.text(), "abc");
}

TEST(InputHold, ABoxOpenedDuringTheHoldTakesItsInputAtOnce)
{
    QLineEdit behind;
    int boxResult = -1;
    size_t heldWhileOpen = 0;
    {
        InputHold hold;
        QDialog box;
        auto *edit = new QLineEdit(&box);
        // The user answers the box: a key into its edit, then Escape closes it.
        QTimer::singleShot(0, &box, [&] {
            QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
            QApplication::sendEvent(edit, &x);
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&box, &esc);
        });
        // Without the box's own input the box would never close; a timer ends the wait.
        QTimer::singleShot(2000, &box, [&] {
            box.setResult(99);
            box.hide();
        });
        // exec runs its own event loop, which fires the zero timer. If the box's keys were held,
        // the second timer would end exec with 99 and the check for Rejected would fail instead of
        // the test hanging.
        boxResult = box.exec();
        EXPECT_EQ(edit->text(), "x");
        heldWhileOpen = hold.heldCount();
        // Sent after the box has closed but under the same hold, so this key has to wait.
        QKeyEvent y(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, "y");
        QApplication::sendEvent(&behind, &y);
    }
    EXPECT_EQ(boxResult, QDialog::Rejected);
    EXPECT_EQ(heldWhileOpen, 0u);
    QApplication::processEvents();
    EXPECT_EQ(behind.text(), "y") << "input for the other windows still waits for the hold's end";
}

TEST(InputHold, ANestedHoldReleasesNothingBeforeTheOuterOneEnds)
{
    QWidget window;
    // A child widget, because Qt offers a key that a widget ignores to its parent as well; the
    // count of 1 below covers that path.
    auto *edit = new QLineEdit(&window);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    {
        InputHold outer;
        {
            InputHold inner;
            QApplication::sendEvent(edit, &a);
        }
        QApplication::processEvents();
        EXPECT_EQ(edit->text(), "");
        EXPECT_EQ(outer.heldCount(), 1u) << "held once, not once per widget it passes";
    }
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), "a");
}

// Keys typed into a window that start-up hides again (the splash) are meant for the program:
// they reach the widget that has the focus when the hold ends, shortcuts included, each once and
// in the order typed; a mouse button stays with the widget it was pressed on.
TEST(InputHold, HeldKeysGoToTheFocusWidgetOfTheirTimeAndMouseButtonsToTheirWidget)
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *button = new QPushButton("B", &window);
    button->move(0, 40);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { edit->insert("|"); ++clicks; });
    auto *compile = new QAction(&window);
    compile->setShortcut(Qt::Key_F7);
    window.addAction(compile);
    int compiles = 0;
    QObject::connect(compile, &QAction::triggered, [&] { edit->insert("7"); ++compiles; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));
    edit->setFocus();
    ASSERT_TRUE(waitFor([&] { return edit->hasFocus(); }));

    QWidget splash;
    auto key = [&](Qt::Key k, const QString &text) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(&splash, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
        QApplication::sendEvent(&splash, &release);
    };
    {
        InputHold hold;
        splash.show();
        key(Qt::Key_A, "a");
        key(Qt::Key_F7, QString());
        const QPoint c = button->mapToGlobal(button->rect().center());
        sendMouse(button, QEvent::MouseButtonPress, c, Qt::LeftButton);
        sendMouse(button, QEvent::MouseButtonRelease, c, Qt::NoButton);
        key(Qt::Key_B, "b");
        splash.hide();
        window.activateWindow();
        edit->setFocus();
        ASSERT_TRUE(waitFor([&] { return edit->hasFocus(); }));
        EXPECT_EQ(edit->text(), "");
    }
    runEventLoopOnce();
    EXPECT_EQ(edit->text(), "a7|b");
    EXPECT_EQ(compiles, 1);
    EXPECT_EQ(clicks, 1);
    runEventLoopOnce();
    EXPECT_EQ(edit->text(), "a7|b") << "each event once";
}

// A double-click during start-up (on a class in a view, say) is held like any button and acts
// once the hold ends.
TEST(InputHold, ADoubleClickIsHeldAndActsAfterwards)
{
    QLineEdit words("first second");
    words.resize(300, 30);
    words.show();
    const QPoint onFirst(12, words.height() / 2); // inside the first word
    {
        InputHold hold;
        doubleClickAt(&words, onFirst);
        QApplication::processEvents();
        EXPECT_EQ(words.selectedText(), "");
        EXPECT_EQ(hold.heldCount(), 4u);
    }
    runEventLoopOnce();
    EXPECT_EQ(words.selectedText(), "first");
}
