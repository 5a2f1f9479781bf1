// The text component: bytes in and out unchanged, the colouring in the component, the marked
// line, and the folder watch.
#include "platform/FolderWatch.h"
#include "platform/SchemeLexer.h"
#include "platform/TextComponent.h"
#include "platform/ViewAccessibility.h"
#include "Wait.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(TextComponent, HoldsEveryByteExactly)
{
    TextComponent t;
    std::string bytes("a\0b\r\n", 5);
    for (int c = 1; c < 256; ++c)
        bytes += char(c);
    t.setReadOnly(true);
    t.setBytes(bytes);
    EXPECT_EQ(t.bytes(), bytes);
    EXPECT_FALSE(t.isModified());
    EXPECT_TRUE(t.isReadOnly());
    // Windows-1252 on the screen: 0x80 shows as the euro sign, 0x92 as a right quote, 0xE9 as
    // e-acute.
    TextComponent u;
    u.setBytes("caf\xE9 \x80 \x92");
    EXPECT_EQ(u.text(), QString::fromUtf8("caf\u00E9 \u20AC \u2019"));
}

TEST(TextComponent, TypedTextIsKeptAsTypedAndCountedInCharacters)
{
    TextComponent t;
    t.setBytes("");
    const QString typed = QString::fromUtf8("a \u20AC b \u2019 c \u2013 d \u00E9");
    for (QChar ch : typed) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(&t, &key);
    }
    EXPECT_EQ(t.bytes(), "a \x80 b \x92 c \x96 d \xE9");
    int line = -1, col = -1;
    t.getCursorPosition(&line, &col);
    EXPECT_EQ(col, typed.size()); // the status bar's column counts characters, not bytes
    EXPECT_FALSE(t.firstUnstorable(nullptr, nullptr));

    // A character the code page has no byte for is found, with its line.
    t.insert(QString::fromUtf8("x\r\n\u00E9 \u2192 y"));
    int badLine = -1;
    QString bad;
    ASSERT_TRUE(t.firstUnstorable(&badLine, &bad));
    EXPECT_EQ(badLine, 1);
    EXPECT_EQ(bad, QString::fromUtf8("\u2192"));
}

// Enter on an indented line adds the line break and the new line's indent: one Undo takes
// back both, whether the indent is a tab or blanks and the break LF or CR LF.
TEST(TextComponent, EnterWithItsIndentIsOneUndoStep)
{
    struct Case {
        std::string before, line;
    } cases[] = {{"\tvar int A;", ""}, {"    if (x)\r\n    {", "\r\n"}, {"\t\tA;\nB;", "\n"}};
    for (const Case &c : cases) {
        TextComponent t;
        t.setAutoIndent(true);
        t.setBytes(c.before);
        if (!c.line.empty())
            t.setEolMode(c.line == "\r\n" ? QsciScintilla::EolWindows : QsciScintilla::EolUnix);
        // The caret at the end of the first line.
        t.setCursorPosition(0, int(t.text(0).remove('\r').remove('\n').size()));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(&t, &enter);
        ASSERT_NE(t.bytes(), c.before);
        ASSERT_EQ(t.lines(), (c.line.empty() ? 2 : 3));
        EXPECT_FALSE(t.text(1).remove('\r').remove('\n').isEmpty()) << "the new line is indented";
        t.undo();
        EXPECT_EQ(t.bytes(), c.before) << c.before;
    }
}

TEST(TextComponent, ColoursInTheComponentAndMarksOneLine)
{
    TextComponent t;
    t.setBytes("if x\r\n/* a\r\nb */ 1\r\nwhile");
    t.colourise(0, -1);
    EXPECT_EQ(t.styleAt(0), 10);  // reserved word
    EXPECT_EQ(t.styleAt(3), 9);   // identifier
    EXPECT_EQ(t.styleAt(12), 6);  // second line of the block comment
    EXPECT_EQ(t.styleAt(17), 1);  // the number after it
    const int whilePos = 20;
    EXPECT_EQ(t.styleAt(whilePos), 10);

    t.setMarkedLine(3);
    EXPECT_EQ(t.styleAt(whilePos), kHighlightLineStyle);
    t.setMarkedLine(0);
    EXPECT_EQ(t.styleAt(whilePos), 10); // the old line gets its own style back
    EXPECT_EQ(t.styleAt(0), kHighlightLineStyle);

    // Typing re-colours from the edited line: opening a comment colours the lines below.
    t.setMarkedLine(-1);
    t.setCursorPosition(0, 0);
    t.insert("/*");
    t.colourise(0, -1);
    EXPECT_EQ(t.styleAt(3), 6);
}

TEST(TextComponent, TypingModeIsSharedByAllComponents)
{
    TextComponent a, b;
    TextComponent::setTypingOverwrite(true);
    EXPECT_TRUE(a.overwriteMode());
    EXPECT_TRUE(b.overwriteMode());
    TextComponent::setTypingOverwrite(false);
    EXPECT_FALSE(b.overwriteMode());
}

TEST(FolderWatch, AnAppendIsReportedOnceAndNothingAfterStop)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/Foo.vsc";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("class Foo;\r\n");
    }
    FolderWatch w;
    int reports = 0;
    QObject::connect(&w, &FolderWatch::directoryChanged, [&] { ++reports; });
    w.setFolder(dir.path() + "/");
    ASSERT_TRUE(w.start());
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("// more\r\n");
    }
    EXPECT_TRUE(waitFor([&] { return reports > 0; }));
    ASSERT_TRUE(waitForFolderReports());
    EXPECT_EQ(reports, 1);

    // A change made while stopped is not reported after a restart.
    w.stop();
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("x");
    }
    ASSERT_TRUE(waitForFolderReports());
    ASSERT_TRUE(w.start());
    ASSERT_TRUE(waitForFolderReports());
    EXPECT_EQ(reports, 1);

    // Two watches on one folder both hear a change.
    FolderWatch w2;
    int reports2 = 0;
    QObject::connect(&w2, &FolderWatch::directoryChanged, [&] { ++reports2; });
    w2.setFolder(dir.path());
    ASSERT_TRUE(w2.start());
    QFile::remove(file);
    EXPECT_TRUE(waitFor([&] { return reports == 2 && reports2 == 1; }));

    FolderWatch missing;
    missing.setFolder(dir.path() + "/nowhere/");
    EXPECT_FALSE(missing.start());
}

} // namespace

namespace {
// Without assistive technology the text component's accessible interface is a plain widget one
// (no text interface that counts characters on each caret move); with it, the component
// library's own, which a screen reader needs.
TEST(TextComponent, PlainAccessibleInterfaceOnlyWhileNoScreenReaderListens)
{
    ASSERT_FALSE(QAccessible::isActive());
    TextComponent t;
    t.setBytes("class A;\r\n");
    QAccessibleInterface *plain = QAccessible::queryAccessibleInterface(&t);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->textInterface(), nullptr);
    EXPECT_EQ(plain->role(), QAccessible::EditableText);
    // Nor are the edits reported to it (each report counts the characters before the edit).
    const auto reported = [](TextComponent &c) {
        return c.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK) &
               QsciScintillaBase::SC_MOD_INSERTTEXT;
    };
    EXPECT_FALSE(reported(t));
    t.setScheme(builtinVeltorScript()); // a new font or scheme keeps it so
    EXPECT_FALSE(reported(t));

    // A screen reader starts: the interface made before is replaced by the library's, and a
    // component made now gets the library's at once; both report their edits.
    ViewAccessibility::assistiveTechnologyActive = [] { return true; };
    QAccessible::setActive(true);
    QAccessibleInterface *full = QAccessible::queryAccessibleInterface(&t);
    ASSERT_NE(full, nullptr);
    EXPECT_NE(full->textInterface(), nullptr);
    TextComponent later;
    QAccessibleInterface *laterIface = QAccessible::queryAccessibleInterface(&later);
    ASSERT_NE(laterIface, nullptr);
    EXPECT_NE(laterIface->textInterface(), nullptr);
    EXPECT_TRUE(reported(t));
    EXPECT_TRUE(reported(later));
    QAccessible::setActive(false);
    ViewAccessibility::assistiveTechnologyActive = &QAccessible::isActive;
}
} // namespace
