// Input given while start-up is busy is delivered afterwards, in order, not dropped.
#include "platform/InputHold.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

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
        QApplication::processEvents();
        EXPECT_EQ(edit.text(), "");
        EXPECT_EQ(hold.heldCount(), 2u);
    }
    QApplication::processEvents();
    EXPECT_EQ(edit.text(), "ab");
    type('c');
    EXPECT_EQ(edit.text(), "abc");
}
