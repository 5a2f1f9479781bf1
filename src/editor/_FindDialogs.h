#pragma once
// The find and replace dialogs of the editors and the search settings they share: text, case,
// whole words, regular expression, direction and origin (cursor or entire scope).
#include <QDialog>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class TextComponent;
namespace Ui {
class TFindDialog;
}

struct SearchSettings {
    QString text;
    bool caseSensitive = false;
    bool wholeWord = false;
    bool regularExpression = false;
    bool backward = false;
    bool fromCursor = true; // false: from the start (or end) of the text, once

    static SearchSettings &shared();
};

// Finds the next match with the settings; shows "Search string '...' not found" when there is
// none. True when found.
bool FindNextIn(TextComponent *text, SearchSettings &s);
// Replaces every match (from the start of the text); returns the number replaced.
int ReplaceAllIn(TextComponent *text, const SearchSettings &s, const QString &with);

// The controls are declared in forms/_FindDialogs.ui; the fields point at them. The find
// dialog drops the replacement row (ReplaceText stays null); the buttons depend on the kind.
class TFindDialog : public QDialog {
    Q_OBJECT
public:
    TFindDialog(TextComponent *text, bool replace, QWidget *parent = nullptr);
    ~TFindDialog() override;

    QComboBox *FindText;
    QLineEdit *ReplaceText = nullptr;
    QCheckBox *CaseSensitive, *WholeWords, *RegularExpression;
    QRadioButton *Forward, *Backward, *FromCursor, *EntireScope;

private:
    void takeSettings();
    std::unique_ptr<Ui::TFindDialog> ui;
    TextComponent *text_;
};
