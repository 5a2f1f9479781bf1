#include "classtree/_NewClsDlg.h"

#include "classtree/ClassModifiers.h"
#include "classtree/_Hierarchy.h"
#include "classtree/_SystemPackages.h"
#include "platform/UserMessages.h"
#include "shell/_Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TNewClsDlg *NewClsDlg = nullptr;

namespace {

QString display(const std::string &bytes)
{
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

QStringList displayList(const std::vector<std::string> &entries)
{
    QStringList out;
    out.reserve(qsizetype(entries.size()));
    for (const std::string &e : entries)
        out << display(e);
    return out;
}

QComboBox *classCombo(QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setEditable(true);
    // Typed names are never added to the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    // Long class lists must not widen the fixed-size dialog.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(32);
    return c;
}

// Replaces a combo's items and text without leaving an item current, so that choosing the
// first item later still counts as a change.
void refill(QComboBox *c, const std::vector<std::string> &entries)
{
    c->clear();
    c->addItems(displayList(entries));
    c->setCurrentIndex(-1);
    c->setEditText(QString());
}

} // namespace

TNewClsDlg::TNewClsDlg()
{
    NewClsDlg = this;
    setObjectName("NewClsDlg");
    setWindowTitle("New Sub-Class...");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    ParentClass = classCombo(this);
    ParentClass->setObjectName("ParentClass");
    IncludeOuter = new QCheckBox("Include an Outer Class...", this);
    IncludeOuter->setObjectName("IncludeOuter");
    OuterClass = classCombo(this);
    OuterClass->setObjectName("OuterClass");
    ChildName = new QLineEdit(this);
    ChildName->setObjectName("ChildName");
    ClassModifiers = new QListWidget(this);
    ClassModifiers->setObjectName("ClassModifiers");
    ClassModifiers->setFixedHeight(120);
    Package = new QComboBox(this);
    Package->setObjectName("Package");
    Package->setEditable(true);
    Package->setInsertPolicy(QComboBox::NoInsert);
    // A typed package name stays as typed.
    Package->setCompleter(nullptr);
    Button1 = new QPushButton("OK", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button1->setEnabled(false);
    Button2 = new QPushButton("Cancel", this);
    Button2->setObjectName("Button2");

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto *form = new QVBoxLayout(this);
    form->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog border
    auto labelled = [&](const char *text, QWidget *w) {
        auto *l = new QLabel(text, this);
        l->setBuddy(w);
        form->addWidget(l);
        form->addWidget(w);
    };
    labelled("Parent Class", ParentClass);
    form->addWidget(IncludeOuter);
    labelled("Outer Class", OuterClass);
    labelled("Class Name...", ChildName);
    labelled("Class Modifiers...", ClassModifiers);
    labelled("Package", Package);
    form->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    form->addLayout(buttons);

    setTabOrder(ParentClass, ChildName);
    setTabOrder(ChildName, ClassModifiers);
    setTabOrder(ClassModifiers, Package);
    setTabOrder(Package, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, OuterClass);
    setTabOrder(OuterClass, IncludeOuter);

    for (QComboBox *c : {ParentClass, OuterClass}) {
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
    }
    connect(IncludeOuter, &QCheckBox::toggled, this, [this] { IncludeOuterClick(); });
    connect(ChildName, &QLineEdit::textChanged, this, [this] { ChildNameChange(); });
    connect(Package, &QComboBox::editTextChanged, this, [this] { ChildNameChange(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    IncludeOuterClick();
    guarded([this] { FormCreate(); });
}

void TNewClsDlg::FormCreate()
{
    if (!Main)
        return;
    // Read once for the whole run.
    const auto modifiers = ::ClassModifiers::Load(Main->TolmDir() + "/ClassModifiers.tolm");
    for (const std::string &m : modifiers) {
        auto *item = new QListWidgetItem(display(m), ClassModifiers);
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
    Package->setEditText(display(package));

    ParentClass->setEditText(display(parent.empty() ? std::string("Engine.Actor") : parent));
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
    if (!Main)
        return;
    const QRect m = Main->frameGeometry();
    const QRect d = frameGeometry();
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
