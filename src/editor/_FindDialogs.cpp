/*
 * Runs searches and replacements in a text component with one settings object shared by the whole
 * program. At each button press the dialog first copies its controls into that object and then
 * calls FindNextIn or ReplaceAllIn. A repeated search started elsewhere therefore goes on with the
 * same text and flags.
 */
#include "editor/_FindDialogs.h"

#include "platform/TextComponent.h"
#include "platform/UserMessages.h"
#include "ui__FindDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

SearchSettings &SearchSettings::shared()
{
    static SearchSettings s;
    return s;
}

bool FindNextIn(TextComponent *t, SearchSettings &s)
{
    // Line and index stay -1 for a search from the cursor; only a search of the entire scope names
    // a starting place.
    int line = -1, index = -1;
    if (!s.fromCursor) {
        if (s.backward) {
            line = std::max(0, t->lines() - 1);
            index = t->text(line).size();
        } else {
            line = 0;
            index = 0;
        }
        // The origin counts for one search, found or not; otherwise each repeat would start at the
        // same end and find the same match again.
        s.fromCursor = true;
    }
    // An empty text is never passed to the search and is reported as not found.
    const bool found = !s.text.isEmpty() &&
                       t->findFirst(s.text, s.regularExpression, s.caseSensitive, s.wholeWord,
                                    false, !s.backward, line, index, true);
    if (!found)
        UserMessages::instance().showMessage("Search string '" + s.text + "' not found");
    return found;
}

int ReplaceAllIn(TextComponent *t, const SearchSettings &s, const QString &with)
{
    if (s.text.isEmpty() || t->isReadOnly())
        return 0;
    int n = 0;
    // Groups the replacements into one undo step; endUndoAction must follow on the way out.
    t->beginUndoAction();
    bool found = t->findFirst(s.text, s.regularExpression, s.caseSensitive, s.wholeWord, false,
                              true, 0, 0, false);
    // The limit ends the loop after 1,000,000 replacements, even if the pattern would go on
    // matching.
    while (found && n < 1000000) {
        t->replace(with);
        ++n;
        found = t->findNext();
    }
    t->endUndoAction();
    return n;
}

TFindDialog::TFindDialog(TextComponent *text, bool replace, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFindDialog>()), text_(text)
{
    ui->setupUi(this);
    FindText = ui->FindText;
    CaseSensitive = ui->CaseSensitive;
    WholeWords = ui->WholeWords;
    RegularExpression = ui->RegularExpression;
    Forward = ui->Forward;
    Backward = ui->Backward;
    FromCursor = ui->FromCursor;
    EntireScope = ui->EntireScope;
    if (replace) {
        setWindowTitle("Replace Text");
        ReplaceText = ui->ReplaceText;
    } else {
        // The find dialog has no replacement row.
        ui->TextRows->removeRow(ui->ReplaceText);
        // removeRow has deleted the widget, so the pointer to it must not stay behind.
        ui->ReplaceText = nullptr;
    }

    SearchSettings &s = SearchSettings::shared();
    // The dialogs start with the selection or the word at the caret.
    QString start = text->selectedText();
    // A selection over several lines is no use as a search text, so the word at the caret takes
    // its place.
    if (start.isEmpty() || start.contains('\n')) {
        int line = 0, index = 0;
        text->getCursorPosition(&line, &index);
        start = text->wordAtLineIndex(line, index);
    }
    FindText->setEditText(start.isEmpty() ? s.text : start);
    CaseSensitive->setChecked(s.caseSensitive);
    WholeWords->setChecked(s.wholeWord);
    RegularExpression->setChecked(s.regularExpression);
    (s.backward ? Backward : Forward)->setChecked(true);

    QPushButton *find =
        ui->Buttons->addButton(replace ? "Find Next" : "Find", QDialogButtonBox::AcceptRole);
    find->setDefault(true);
    // The find dialog closes after one search, whatever the result; the replace dialog stays open
    // for the next step.
    connect(find, &QPushButton::clicked, this, [this, replace] {
        takeSettings();
        FindNextIn(text_, SearchSettings::shared());
        if (!replace)
            accept();
    });
    if (replace) {
        QPushButton *one = ui->Buttons->addButton("Replace", QDialogButtonBox::ActionRole);
        connect(one, &QPushButton::clicked, this, [this] {
            takeSettings();
            // With nothing selected the first press only finds. The next one replaces that
            // selected match and moves on.
            if (!text_->isReadOnly() && text_->hasSelectedText())
                text_->replace(ReplaceText->text());
            FindNextIn(text_, SearchSettings::shared());
        });
        QPushButton *all = ui->Buttons->addButton("Replace All", QDialogButtonBox::ActionRole);
        connect(all, &QPushButton::clicked, this, [this] {
            takeSettings();
            ReplaceAllIn(text_, SearchSettings::shared(), ReplaceText->text());
            accept();
        });
    }
}

TFindDialog::~TFindDialog() = default;

void TFindDialog::takeSettings()
{
    SearchSettings &s = SearchSettings::shared();
    s.text = FindText->currentText();
    s.caseSensitive = CaseSensitive->isChecked();
    s.wholeWord = WholeWords->isChecked();
    s.regularExpression = RegularExpression->isChecked();
    s.backward = Backward->isChecked();
    s.fromCursor = FromCursor->isChecked();
    // Later searches go on from the cursor.
    FromCursor->setChecked(true);
}
