/*
 * Shows a set of editor options in form controls and reads the edited values back. A table of keys
 * drives both directions: the key's name finds the widget, and the type of the member it points to
 * picks the kind of control. The constructor fills the controls through showOptions, and Options()
 * builds a new set from them whenever it is asked. The options passed in are never changed.
 */
#include "editor/_EditorOptions.h"

#include "platform/SchemeLexer.h"
#include "ui__EditorOptions.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QPushButton>
#include <QSpinBox>

#include <type_traits>
#include <variant>

namespace {
QColor buttonColor(const QPushButton *b)
{
    return b->property("color").value<QColor>();
}
void setButtonColor(QPushButton *b, const QColor &c)
{
    // The property carries the color that buttonColor reads back; the caption and the style sheet
    // are only its display.
    b->setProperty("color", c);
    b->setText(c.name(QColor::HexRgb).toUpper());
    // Lightness runs from 0 to 255. Navy (0, 0, 128) has 64 and gets white text, white has 255 and
    // gets black.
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

    // The numbers take the ranges the settings file accepts.
    for (const EditorOptions::Key &k : EditorOptions::keys())
        if (std::holds_alternative<int EditorOptions::*>(k.member))
            control<QSpinBox>(k)->setRange(k.lo, k.hi);
    // The button is captured by value, because the loop variable is gone by the time a click
    // arrives.
    for (QPushButton *b : {Background, SelectionText, SelectionBackground, Gutter, Caret})
        connect(b, &QPushButton::clicked, this, [this, b] {
            // A cancelled color dialog returns an invalid color, and the button then keeps the one
            // it has.
            const QColor picked = QColorDialog::getColor(buttonColor(b), this);
            if (picked.isValid())
                setButtonColor(b, picked);
        });
    // Only the controls go back to the defaults; options_ keeps the values the dialog was opened
    // with.
    connect(ui->Buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            [this] { showOptions(EditorOptions()); });
    // This comes after the ranges are set, since a spin box cuts a value to the range in force at
    // that moment.
    showOptions(o);
}

// Defined here, where the Ui class is complete, as unique_ptr needs for deleting it.
TEditorOptionsDialog::~TEditorOptionsDialog() = default;

// The control of an option: the dialog's widget named like the option's key.
template <class W>
W *TEditorOptionsDialog::control(const EditorOptions::Key &k) const
{
    // The search goes through nested pages too. It gives null when name or widget class differ,
    // which the assertion catches in debug builds only.
    W *w = findChild<W *>(QLatin1String(k.key));
    Q_ASSERT_X(w, "TEditorOptionsDialog", k.key);
    return w;
}

void TEditorOptionsDialog::showOptions(const EditorOptions &o)
{
    for (const EditorOptions::Key &k : EditorOptions::keys())
        std::visit(
            [&](auto member) {
                const auto &v = o.*member;
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>)
                    control<QCheckBox>(k)->setChecked(v);
                else if constexpr (std::is_same_v<T, int>)
                    control<QSpinBox>(k)->setValue(v);
                else if constexpr (std::is_same_v<T, QString>)
                    control<QFontComboBox>(k)->setCurrentFont(
                        QFont(SchemeLexer::fixedFamily(v.toStdString())));
                else
                    setButtonColor(control<QPushButton>(k), v);
            },
            k.member);
}

EditorOptions TEditorOptionsDialog::Options() const
{
    // Starting from the original set keeps whatever no key covers, and gives the font branch below
    // the stored family to compare with.
    EditorOptions o = options_;
    for (const EditorOptions::Key &k : EditorOptions::keys())
        std::visit(
            [&](auto member) {
                auto &v = o.*member;
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>) {
                    v = control<QCheckBox>(k)->isChecked();
                } else if constexpr (std::is_same_v<T, int>) {
                    v = control<QSpinBox>(k)->value();
                } else if constexpr (std::is_same_v<T, QString>) {
                    const QString family = control<QFontComboBox>(k)->currentFont().family();
                    // The default family stays stored as "Courier New", whichever stands in
                    // for it.
                    if (family != SchemeLexer::fixedFamily(v.toStdString()))
                        v = family;
                } else {
                    v = buttonColor(control<QPushButton>(k));
                }
            },
            k.member);
    return o;
}
