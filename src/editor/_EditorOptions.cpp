#include "editor/_EditorOptions.h"

#include "platform/SchemeLexer.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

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
    : QDialog(parent), options_(o)
{
    setWindowTitle("Editor Settings");
    auto *tabs = new QTabWidget(this);

    auto *editor = new QWidget;
    auto *ef = new QFormLayout(editor);
    AutoIndent = new QCheckBox("Auto indent");
    AutoIndent->setChecked(o.autoIndent);
    BackspaceUnindents = new QCheckBox("Backspace unindents");
    BackspaceUnindents->setChecked(o.backspaceUnindents);
    UseTabs = new QCheckBox("Tab key inserts a tab character");
    UseTabs->setChecked(o.useTabs);
    TabWidth = new QSpinBox;
    TabWidth->setRange(1, 32);
    TabWidth->setValue(o.tabWidth);
    IndentWidth = new QSpinBox;
    IndentWidth->setRange(1, 32);
    IndentWidth->setValue(o.indentWidth);
    ef->addRow(AutoIndent);
    ef->addRow(BackspaceUnindents);
    ef->addRow(UseTabs);
    ef->addRow("Tab stops:", TabWidth);
    ef->addRow("Block indent:", IndentWidth);
    tabs->addTab(editor, "Editor");

    auto *display = new QWidget;
    auto *df = new QFormLayout(display);
    FontName = new QFontComboBox;
    FontName->setFontFilters(QFontComboBox::MonospacedFonts);
    FontName->setCurrentFont(QFont(SchemeLexer::fixedFamily(o.fontFamily.toStdString())));
    FontHeight = new QSpinBox;
    FontHeight->setRange(6, 72);
    FontHeight->setSuffix(" px");
    FontHeight->setValue(o.fontHeight);
    GutterWidth = new QSpinBox;
    GutterWidth->setRange(0, 200);
    GutterWidth->setSuffix(" px");
    GutterWidth->setValue(o.gutterWidth);
    LineNumbers = new QCheckBox("Line numbers");
    LineNumbers->setChecked(o.lineNumbers);
    df->addRow("Font:", FontName);
    df->addRow("Font height:", FontHeight);
    df->addRow("Gutter width:", GutterWidth);
    df->addRow(LineNumbers);
    tabs->addTab(display, "Display");

    auto *colors = new QWidget;
    auto *cf = new QFormLayout(colors);
    Background = colorButton(o.background);
    SelectionText = colorButton(o.selectionText);
    SelectionBackground = colorButton(o.selectionBackground);
    Gutter = colorButton(o.gutter);
    Caret = colorButton(o.caret);
    cf->addRow("Background:", Background);
    cf->addRow("Selected text:", SelectionText);
    cf->addRow("Selection background:", SelectionBackground);
    cf->addRow("Gutter:", Gutter);
    cf->addRow("Caret:", Caret);
    tabs->addTab(colors, "Colors");

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                         QDialogButtonBox::RestoreDefaults);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this, [this] {
        const EditorOptions d;
        AutoIndent->setChecked(d.autoIndent);
        BackspaceUnindents->setChecked(d.backspaceUnindents);
        UseTabs->setChecked(d.useTabs);
        TabWidth->setValue(d.tabWidth);
        IndentWidth->setValue(d.indentWidth);
        FontName->setCurrentFont(QFont(SchemeLexer::fixedFamily(d.fontFamily.toStdString())));
        FontHeight->setValue(d.fontHeight);
        GutterWidth->setValue(d.gutterWidth);
        LineNumbers->setChecked(d.lineNumbers);
        setButtonColor(Background, d.background);
        setButtonColor(SelectionText, d.selectionText);
        setButtonColor(SelectionBackground, d.selectionBackground);
        setButtonColor(Gutter, d.gutter);
        setButtonColor(Caret, d.caret);
    });
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(tabs);
    lay->addWidget(buttons);
}

QPushButton *TEditorOptionsDialog::colorButton(const QColor &c)
{
    auto *b = new QPushButton;
    setButtonColor(b, c);
    connect(b, &QPushButton::clicked, this, [this, b] {
        const QColor picked = QColorDialog::getColor(buttonColor(b), this);
        if (picked.isValid())
            setButtonColor(b, picked);
    });
    return b;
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
