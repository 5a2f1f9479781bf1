#include "editor/_EditorOptions.h"

#include "platform/SchemeLexer.h"
#include "ui__EditorOptions.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QPushButton>
#include <QSpinBox>

namespace {
QColor buttonColor(const QPushButton *b)
{
    return b->property("color").value<QColor>();
}
void setButtonColor(QPushButton *b, const QColor &c)
{
    b->setProperty("color", c);
    b->setText(c.name(QColor::HexRgb).toUpper());
    b->setStyleSheet(QString("background-color: %1; color: %2;")
                         .arg(c.name(), c.lightness() > 128 ? "black" : "white"));
}
} // namespace

TEditorOptionsDialog::TEditorOptionsDialog(const EditorOptions &o, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TEditorOptionsDialog>()), options_(o)
{
    ui->setupUi(this);
    AutoIndent = ui->AutoIndent;
    BackspaceUnindents = ui->BackspaceUnindents;
    UseTabs = ui->UseTabs;
    LineNumbers = ui->LineNumbers;
    TabWidth = ui->TabWidth;
    IndentWidth = ui->IndentWidth;
    FontHeight = ui->FontHeight;
    GutterWidth = ui->GutterWidth;
    FontName = ui->FontName;
    Background = ui->Background;
    SelectionText = ui->SelectionText;
    SelectionBackground = ui->SelectionBackground;
    Gutter = ui->Gutter;
    Caret = ui->Caret;

    for (QPushButton *b : {Background, SelectionText, SelectionBackground, Gutter, Caret})
        connect(b, &QPushButton::clicked, this, [this, b] {
            const QColor picked = QColorDialog::getColor(buttonColor(b), this);
            if (picked.isValid())
                setButtonColor(b, picked);
        });
    connect(ui->Buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            [this] { showOptions(EditorOptions()); });
    showOptions(o);
}

TEditorOptionsDialog::~TEditorOptionsDialog() = default;

void TEditorOptionsDialog::showOptions(const EditorOptions &o)
{
    AutoIndent->setChecked(o.autoIndent);
    BackspaceUnindents->setChecked(o.backspaceUnindents);
    UseTabs->setChecked(o.useTabs);
    TabWidth->setValue(o.tabWidth);
    IndentWidth->setValue(o.indentWidth);
    FontName->setCurrentFont(QFont(SchemeLexer::fixedFamily(o.fontFamily.toStdString())));
    FontHeight->setValue(o.fontHeight);
    GutterWidth->setValue(o.gutterWidth);
    LineNumbers->setChecked(o.lineNumbers);
    setButtonColor(Background, o.background);
    setButtonColor(SelectionText, o.selectionText);
    setButtonColor(SelectionBackground, o.selectionBackground);
    setButtonColor(Gutter, o.gutter);
    setButtonColor(Caret, o.caret);
}

EditorOptions TEditorOptionsDialog::Options() const
{
    EditorOptions o = options_;
    o.autoIndent = AutoIndent->isChecked();
    o.backspaceUnindents = BackspaceUnindents->isChecked();
    o.useTabs = UseTabs->isChecked();
    o.tabWidth = TabWidth->value();
    o.indentWidth = IndentWidth->value();
    const QString family = FontName->currentFont().family();
    // The default family stays stored as "Courier New", whichever stands in for it.
    if (family != SchemeLexer::fixedFamily(o.fontFamily.toStdString()))
        o.fontFamily = family;
    o.fontHeight = FontHeight->value();
    o.gutterWidth = GutterWidth->value();
    o.lineNumbers = LineNumbers->isChecked();
    o.background = buttonColor(Background);
    o.selectionText = buttonColor(SelectionText);
    o.selectionBackground = buttonColor(SelectionBackground);
    o.gutter = buttonColor(Gutter);
    o.caret = buttonColor(Caret);
    return o;
}
