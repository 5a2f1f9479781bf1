#pragma once
// Tools > Editor Settings: the "Editor", "Display" and "Colors" pages of the options that every
// editor follows.
#include "platform/EditorOptions.h"

#include <QDialog>

class QCheckBox;
class QFontComboBox;
class QPushButton;
class QSpinBox;

class TEditorOptionsDialog : public QDialog {
    Q_OBJECT
public:
    TEditorOptionsDialog(const EditorOptions &options, QWidget *parent = nullptr);
    EditorOptions Options() const;

    QCheckBox *AutoIndent, *BackspaceUnindents, *UseTabs, *LineNumbers;
    QSpinBox *TabWidth, *IndentWidth, *FontHeight, *GutterWidth;
    QFontComboBox *FontName;
    QPushButton *Background, *SelectionText, *SelectionBackground, *Gutter, *Caret;

private:
    QPushButton *colorButton(const QColor &c);
    EditorOptions options_;
};
