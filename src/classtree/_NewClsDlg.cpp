/*
 * Runs the modal dialog that gathers the data for a new subclass. The constructor must have run
 * first: it wires the controls and sets the global pointer that RunCreateSubclass tests.
 * RunCreateSubclass then takes the class selected in the hierarchy window, has Setup refill the
 * lists from the class model and the edit packages, and shows the dialog. While it is open, the
 * event filter drops typing in the two class fields, and ChildNameChange decides whether OK can be
 * pressed.
 */
#include "classtree/_NewClsDlg.h"

#include "classtree/ClassModifiers.h"
#include "classtree/_Hierarchy.h"
#include "classtree/_SystemPackages.h"
#include "platform/AnsiText.h"
#include "platform/UserMessages.h"
#include "shell/Shell.h"
#include "ui__NewClsDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

TNewClsDlg *NewClsDlg = nullptr;

namespace {

QStringList displayList(const std::vector<std::string> &entries)
{
    QStringList out;
    out.reserve(qsizetype(entries.size()));
    for (const std::string &e : entries)
        out << AnsiText::fromBytes(e);
    return out;
}

// Replaces a combo's items and text without leaving an item current, so that choosing the
// first item later still counts as a change.
void refill(QComboBox *c, const std::vector<std::string> &entries)
{
    c->clear();
    c->addItems(displayList(entries));
    // Adding items to an empty combo makes item 0 current, so the index goes back to -1 here.
    c->setCurrentIndex(-1);
    c->setEditText(QString());
}

} // namespace

TNewClsDlg::TNewClsDlg() : ui(std::make_unique<Ui::TNewClsDlg>())
{
    NewClsDlg = this;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    ui->setupUi(this);
    ParentClass = ui->ParentClass;
    IncludeOuter = ui->IncludeOuter;
    OuterClass = ui->OuterClass;
    ChildName = ui->ChildName;
    ClassModifiers = ui->ClassModifiers;
    Package = ui->Package;
    Button1 = ui->Button1;
    Button2 = ui->Button2;

    // Typed names are never added to the class lists, and long lists must not widen the
    // fixed-size dialog (both set in the form). A typed package name stays as typed.
    Package->setCompleter(nullptr);

    // An editable combo passes the keyboard to its line edit, so both objects need the filter.
    // lineEdit() is null on a combo that is not editable, so the form must declare these two
    // editable.
    for (QComboBox *c : {ParentClass, OuterClass}) {
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
    }
    connect(IncludeOuter, &QCheckBox::toggled, this, [this] { IncludeOuterClick(); });
    connect(ChildName, &QLineEdit::textChanged, this, [this] { ChildNameChange(); });
    connect(Package, &QComboBox::editTextChanged, this, [this] { ChildNameChange(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    // toggled fires only on a change, so the box's initial state has to be applied by hand.
    IncludeOuterClick();
    guarded([this] { FormCreate(); });
}

// Defined here, where the generated header makes Ui::TNewClsDlg complete; unique_ptr cannot delete
// the type that the class header only forward-declares.
TNewClsDlg::~TNewClsDlg() = default;

// The member ClassModifiers hides the global name of the same spelling, hence the leading ::
// throughout this class. Without a main window the list stays empty.
void TNewClsDlg::FormCreate()
{
    if (!Shell::Window())
        return;
    // Read once for the whole run.
    const auto modifiers = ::ClassModifiers::Load(Shell::TolmDir() + "/ClassModifiers.tolm");
    for (const std::string &m : modifiers) {
        auto *item = new QListWidgetItem(AnsiText::fromBytes(m), ClassModifiers);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TNewClsDlg::Setup(const std::string &package, const std::string &parent)
{
    ChildName->clear();

    std::vector<std::string> classes;
    if (Hierarchy)
        classes = ::ClassModifiers::ClassEntries(Hierarchy->ClassTree);
    ::ClassModifiers::SortEntries(classes);
    refill(ParentClass, classes);
    refill(OuterClass, classes);

    std::vector<std::string> packs;
    if (SystemPackages)
        packs = SystemPackages->EditPackNames();
    ::ClassModifiers::SortEntries(packs);
    refill(Package, packs);
    Package->setEditText(AnsiText::fromBytes(package));

    ParentClass->setEditText(
        AnsiText::fromBytes(parent.empty() ? std::string("Engine.Actor") : parent));
    // Clearing a name that is already empty sends no textChanged, so OK is switched off outright.
    Button1->setEnabled(false);
}

void TNewClsDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TNewClsDlg::FormShow()
{
    ChildName->setFocus();
    const QWidget *main = Shell::Window();
    if (!main)
        return;
    const QRect m = main->frameGeometry();
    const QRect d = frameGeometry();
    // Centres frame on frame: a main window at left 100 and 1000 wide, with a dialog 400 wide,
    // gives 100 + 500 - 200 = 400.
    move(m.left() + m.width() / 2 - d.width() / 2, m.top() + m.height() / 2 - d.height() / 2);
}

bool TNewClsDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress &&
        (watched == ParentClass || watched == OuterClass ||
         watched == ParentClass->lineEdit() || watched == OuterClass->lineEdit()))
        return ParentClassKeyPress(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

bool TNewClsDlg::ParentClassKeyPress(QKeyEvent *e)
{
    // Anything that would type, delete or paste is dropped; arrows, Tab, Enter and Esc pass,
    // so the user still chooses from the list and the dialog keys still work.
    static const QKeySequence::StandardKey edits[] = {
        QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
        QKeySequence::Delete, QKeySequence::Backspace, QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine};
    for (QKeySequence::StandardKey k : edits)
        if (e->matches(k))
            return true;
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)
        return true;
    // Tab (9), Enter (13) and Esc (27) lie below 32 and pass, as do arrow keys, which carry no
    // text. A space (32) or a letter returns true and is dropped.
    const QString t = e->text();
    return !t.isEmpty() && t.at(0).unicode() >= 32 && t.at(0).unicode() != 127;
}

void TNewClsDlg::IncludeOuterClick()
{
    const bool on = IncludeOuter->isChecked();
    OuterClass->setEnabled(on);
    QPalette p = OuterClass->palette();
    p.setColor(QPalette::Base, on ? QApplication::palette().color(QPalette::Base)
                                  : QApplication::palette("QMenu").color(QPalette::Window));
    OuterClass->setPalette(p);
}

// Runs on a change of either field, since OK needs both: a name with an empty package keeps it
// disabled.
void TNewClsDlg::ChildNameChange()
{
    Button1->setEnabled(!ChildName->text().isEmpty() && !Package->currentText().isEmpty());
}

void TNewClsDlg::Button1Click()
{
    // Creating the class is not built yet: OK keeps the dialog open and changes nothing.
}

void TNewClsDlg::Button2Click()
{
    reject();
}

// With nothing selected both strings stay empty, so Setup leaves the package blank and uses its
// default parent. Class Pawn in package Engine gives "Engine" and "Engine.Pawn".
void RunCreateSubclass()
{
    if (!NewClsDlg)
        return;
    std::string package, parent;
    if (Hierarchy && Hierarchy->ClassView) {
        const auto sel = Hierarchy->ClassView->selectedItems();
        if (!sel.isEmpty()) {
            package = THierarchy::NodePackageName(sel.first());
            parent = package + "." + THierarchy::NodeClassName(sel.first());
        }
    }
    NewClsDlg->Setup(package, parent);
    NewClsDlg->exec();
}
