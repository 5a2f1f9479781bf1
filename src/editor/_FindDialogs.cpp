#include "editor/_FindDialogs.h"

#include "platform/TextComponent.h"
#include "platform/UserMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

SearchSettings &SearchSettings::shared()
{
    static SearchSettings s;
    return s;
}

bool FindNextIn(TextComponent *t, SearchSettings &s)
{
    int line = -1, index = -1;
    if (!s.fromCursor) {
        if (s.backward) {
            line = std::max(0, t->lines() - 1);
            index = t->text(line).size();
        } else {
            line = 0;
            index = 0;
        }
        s.fromCursor = true;
    }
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
    t->beginUndoAction();
    bool found = t->findFirst(s.text, s.regularExpression, s.caseSensitive, s.wholeWord, false,
                              true, 0, 0, false);
    while (found && n < 1000000) {
        t->replace(with);
        ++n;
        found = t->findNext();
    }
    t->endUndoAction();
    return n;
}

TFindDialog::TFindDialog(TextComponent *text, bool replace, QWidget *parent)
    : QDialog(parent), text_(text)
{
    SearchSettings &s = SearchSettings::shared();
    setWindowTitle(replace ? "Replace Text" : "Find Text");
    FindText = new QComboBox;
    FindText->setEditable(true);
    // The dialogs start with the selection or the word at the caret.
    QString start = text->selectedText();
    if (start.isEmpty() || start.contains('\n')) {
        int line = 0, index = 0;
        text->getCursorPosition(&line, &index);
        start = text->wordAtLineIndex(line, index);
    }
    FindText->setEditText(start.isEmpty() ? s.text : start);
    auto *form = new QFormLayout;
    form->addRow("Text to find:", FindText);
    if (replace) {
        ReplaceText = new QLineEdit;
        form->addRow("Replace with:", ReplaceText);
    }
    CaseSensitive = new QCheckBox("Case sensitive");
    CaseSensitive->setChecked(s.caseSensitive);
    WholeWords = new QCheckBox("Whole words only");
    WholeWords->setChecked(s.wholeWord);
    RegularExpression = new QCheckBox("Regular expressions");
    RegularExpression->setChecked(s.regularExpression);
    auto *options = new QGroupBox("Options");
    auto *ol = new QVBoxLayout(options);
    ol->addWidget(CaseSensitive);
    ol->addWidget(WholeWords);
    ol->addWidget(RegularExpression);
    auto *direction = new QGroupBox("Direction");
    auto *dl = new QVBoxLayout(direction);
    Forward = new QRadioButton("Forward");
    Backward = new QRadioButton("Backward");
    (s.backward ? Backward : Forward)->setChecked(true);
    dl->addWidget(Forward);
    dl->addWidget(Backward);
    auto *origin = new QGroupBox("Origin");
    auto *gl = new QVBoxLayout(origin);
    FromCursor = new QRadioButton("From cursor");
    EntireScope = new QRadioButton("Entire scope");
    FromCursor->setChecked(true);
    gl->addWidget(FromCursor);
    gl->addWidget(EntireScope);
    auto *groups = new QHBoxLayout;
    groups->addWidget(options);
    groups->addWidget(direction);
    groups->addWidget(origin);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    QPushButton *find = buttons->addButton(replace ? "Find Next" : "Find", QDialogButtonBox::AcceptRole);
    find->setDefault(true);
    connect(find, &QPushButton::clicked, this, [this, replace] {
        takeSettings();
        FindNextIn(text_, SearchSettings::shared());
        if (!replace)
            accept();
    });
    if (replace) {
        QPushButton *one = buttons->addButton("Replace", QDialogButtonBox::ActionRole);
        connect(one, &QPushButton::clicked, this, [this] {
            takeSettings();
            if (!text_->isReadOnly() && text_->hasSelectedText())
                text_->replace(ReplaceText->text());
            FindNextIn(text_, SearchSettings::shared());
        });
        QPushButton *all = buttons->addButton("Replace All", QDialogButtonBox::ActionRole);
        connect(all, &QPushButton::clicked, this, [this] {
            takeSettings();
            ReplaceAllIn(text_, SearchSettings::shared(), ReplaceText->text());
            accept();
        });
    }
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(groups);
    lay->addWidget(buttons);
}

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
