#pragma once
// The New Sub-Class dialog: gathers a new class's parent, optional outer class, name,
// modifiers and package. It creates nothing yet.
#include <QDialog>

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace Ui {
class TNewClsDlg;
}

// The controls are declared in forms/_NewClsDlg.ui; the fields below point at them, so callers
// reach them by their names without the generated header, which is private to the windows.
class TNewClsDlg : public QDialog {
    Q_OBJECT
public:
    TNewClsDlg();
    ~TNewClsDlg() override;

    QComboBox *ParentClass = nullptr;
    QCheckBox *IncludeOuter = nullptr;
    QComboBox *OuterClass = nullptr;
    QLineEdit *ChildName = nullptr;
    QListWidget *ClassModifiers = nullptr;
    QComboBox *Package = nullptr;
    QPushButton *Button1 = nullptr; // OK
    QPushButton *Button2 = nullptr; // Cancel

    // Fills the lists from the class model and the edit packages and preselects package and
    // parent (PackageName.ClassName; empty means "Engine.Actor"). The outer-class choice and
    // the modifier checks stay as the user left them.
    void Setup(const std::string &package, const std::string &parent);

    void FormCreate();
    void FormShow();
    // True when the key must be dropped: the class fields take their text from their lists.
    bool ParentClassKeyPress(QKeyEvent *e);
    void IncludeOuterClick();
    void ChildNameChange();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TNewClsDlg> ui;
};

extern TNewClsDlg *NewClsDlg;

// Class > Create a Subclass: prepares the dialog from the class selected in the class
// hierarchy view (or the defaults) and shows it modally.
void RunCreateSubclass();
