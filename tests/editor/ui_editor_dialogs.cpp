// The editors' own dialogs: Editor Settings and Find / Replace, each on its own, under offscreen.
#include "editor/_EditorOptions.h"
#include "editor/_FindDialogs.h"
#include "ScriptedMessages.h"
#include "platform/TextComponent.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Searches the whole widget tree for an exact text match, so an ampersand mnemonic in a caption
// would count as part of it. Null means no such button, which the tests use both to require a
// button and to require its absence.
QPushButton *button(QWidget *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

TEST(EditorSettingsDialog, ShowsAndGivesBackTheOptionsAndRestoresTheDefaults)
{
    EditorOptions o;
    o.autoIndent = false;
    o.useTabs = false;
    o.tabWidth = 8;
    o.indentWidth = 3;
    o.fontHeight = 17;
    o.gutterWidth = 42;
    o.lineNumbers = true;
    o.background = QColor(1, 2, 3);
    o.caret = QColor(250, 0, 0);
    TEditorOptionsDialog dlg(o);
    EXPECT_EQ(dlg.windowTitle(), "Editor Settings");
    EXPECT_EQ(dlg.TabWidth->value(), 8);
    EXPECT_EQ(dlg.Background->text(), "#010203");
    EXPECT_TRUE(dlg.Options() == o);

    dlg.BackspaceUnindents->setChecked(false);
    dlg.GutterWidth->setValue(0);
    // The expected value is a copy of o with two fields altered, so the comparison also checks
    // that the edits leave other options alone.
    EditorOptions changed = o;
    changed.backspaceUnindents = false;
    changed.gutterWidth = 0;
    EXPECT_TRUE(dlg.Options() == changed);

    ASSERT_TRUE(button(&dlg, "Restore Defaults"));
    button(&dlg, "Restore Defaults")->click();
    // Compared with a default-constructed EditorOptions, so the defaults need not be repeated
    // here; only the caret colour is pinned, as white.
    EXPECT_TRUE(dlg.Options() == EditorOptions());
    EXPECT_EQ(dlg.Caret->text(), "#FFFFFF");

    for (auto [text, result] : {std::pair{"OK", QDialog::Accepted}, {"Cancel", QDialog::Rejected}}) {
        // -1 is neither Accepted (1) nor Rejected (0), so a result left over from the previous
        // click or from construction cannot pass.
        dlg.setResult(-1);
        ASSERT_TRUE(button(&dlg, text)) << text;
        button(&dlg, text)->click();
        EXPECT_EQ(dlg.result(), result) << text;
    }
}

class FindDialogs : public ::testing::Test {
protected:
    // The search settings are shared by the whole process, so they are reset before and after each
    // test. "alpha " fills columns 0 to 5 and "Beta" 6 to 9, which puts column 7 inside the word.
    void SetUp() override
    {
        SearchSettings::shared() = SearchSettings();
        text.setText("alpha Beta gamma\nbeta beta\n");
        text.setCursorPosition(0, 7); // inside "Beta"
    }
    void TearDown() override { SearchSettings::shared() = SearchSettings(); }

    ScriptedMessages::Scope msgs;
    TextComponent text;
};

TEST_F(FindDialogs, FindTakesTheWordAtTheCaretAndTheChosenSettings)
{
    TFindDialog dlg(&text, false);
    EXPECT_EQ(dlg.windowTitle(), "Find Text");
    EXPECT_EQ(dlg.FindText->currentText(), "Beta");
    EXPECT_EQ(dlg.ReplaceText, nullptr);
    EXPECT_EQ(button(&dlg, "Replace All"), nullptr);
    EXPECT_TRUE(dlg.Forward->isChecked());
    EXPECT_TRUE(dlg.FromCursor->isChecked());

    dlg.FindText->setEditText("beta");
    dlg.CaseSensitive->setChecked(true);
    dlg.EntireScope->setChecked(true);
    QPushButton *find = button(&dlg, "Find");
    ASSERT_TRUE(find);
    EXPECT_TRUE(find->isDefault());
    find->click();

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const SearchSettings &s = SearchSettings::shared();
    EXPECT_EQ(s.text, "beta");
    EXPECT_TRUE(s.caseSensitive);
    EXPECT_FALSE(s.wholeWord);
    EXPECT_TRUE(s.fromCursor) << "later searches go on from the cursor";
    // Starting from -1 keeps a call that sets nothing from looking like a selection at column 0.
    int line = -1, from = -1, lineTo = -1, to = -1;
    text.getSelection(&line, &from, &lineTo, &to);
    EXPECT_EQ(std::tuple(line, from, to), std::tuple(1, 0, 4)) << "from the top, matching case";
    EXPECT_TRUE(msgs->shown.empty());
}

TEST_F(FindDialogs, EnterInTheTextBoxFinds)
{
    for (bool replace : {false, true}) {
        TFindDialog dlg(&text, replace);
        dlg.show();
        dlg.FindText->setFocus();
        // The caret moves only after the dialog has taken "Beta" from it; at (0, 0) earlier, the
        // dialog would have picked up "alpha". The move also drops the selection left by the first
        // round.
        text.setCursorPosition(0, 0);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(dlg.FindText->lineEdit(), &press);
        EXPECT_EQ(text.selectedText(), "Beta") << "replace " << replace;
        // Rejected is also what a QDialog holds before it is closed, so the visibility check below
        // is what shows that the replace dialog stayed open.
        EXPECT_EQ(dlg.result(), replace ? QDialog::Rejected : QDialog::Accepted)
            << "replace " << replace << ": only the find dialog closes";
        EXPECT_EQ(dlg.isVisible(), replace);
    }
    EXPECT_TRUE(msgs->shown.empty());
}

TEST_F(FindDialogs, ReplaceOneAndReplaceAll)
{
    {
        TFindDialog dlg(&text, true);
        EXPECT_EQ(dlg.windowTitle(), "Replace Text");
        ASSERT_TRUE(dlg.ReplaceText);
        dlg.FindText->setEditText("beta");
        dlg.WholeWords->setChecked(true);
        dlg.ReplaceText->setText("delta");
        ASSERT_TRUE(button(&dlg, "Find Next"));
        button(&dlg, "Find Next")->click(); // selects the next "beta" after the caret
        ASSERT_TRUE(button(&dlg, "Replace"));
        // Replaces the match that Find Next selected. The caret began inside "Beta", so that match
        // is the first "beta" of the second line, and the other one stays.
        button(&dlg, "Replace")->click();
        EXPECT_NE(dlg.result(), QDialog::Accepted) << "Replace leaves the dialog open";
    }
    EXPECT_EQ(text.text(), "alpha Beta gamma\ndelta beta\n");
    {
        TFindDialog dlg(&text, true);
        dlg.FindText->setEditText("beta");
        dlg.ReplaceText->setText("x");
        // Both remaining words change, including the capitalised one on the line above the last
        // replacement, so case is ignored and the caret does not limit the range.
        button(&dlg, "Replace All")->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(text.text(), "alpha x gamma\ndelta x\n");
    // The streamed text is evaluated only on failure, when the list has a first entry to show.
    EXPECT_TRUE(msgs->shown.empty()) << msgs->shown.front().text.toStdString();
}
