#pragma once
// Tools > Editor Settings: the "Editor", "Display" and "Colors" pages of the options that every
// editor follows.
#include "platform/EditorOptions.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QFontComboBox;
class QPushButton;
class QSpinBox;
namespace Ui {
class TEditorOptionsDialog;
}

// The pages and controls are declared in forms/_EditorOptions.ui; the fields point at them.
class TEditorOptionsDialog : public QDialog {
    Q_OBJECT
public:
    TEditorOptionsDialog(const EditorOptions &options, QWidget *parent = nullptr);
    ~TEditorOptionsDialog() override;
    EditorOptions Options() const;

    QCheckBox *AutoIndent, *BackspaceUnindents, *UseTabs, *LineNumbers;
    QSpinBox *TabWidth, *IndentWidth, *FontHeight, *GutterWidth;
    QFontComboBox *FontName;
    QPushButton *Background, *SelectionText, *SelectionBackground, *Gutter, *Caret;

private:
    // Shows the options' values in the controls.
    void showOptions(const EditorOptions &o);
    template <class W>
    W *control(const EditorOptions::Key &k) const;

    std::unique_ptr<Ui::TEditorOptionsDialog> ui;
    EditorOptions options_;
};
