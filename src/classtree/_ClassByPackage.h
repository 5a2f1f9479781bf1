#pragma once
// The class by package window: the packages with their classes, sorted.
#include "shell/_ToolForm.h"

class ClassTree;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class TClassByPackage : public TToolForm {
    Q_OBJECT
public:
    TClassByPackage();

    QWidget *Panel1 = nullptr;
    QLineEdit *QuickFind = nullptr;
    QTreeWidget *ClassByPackage = nullptr;

    // Rebuilds the view from a class tree; an empty tree leaves the view as it was.
    void FillFromTree(const ClassTree &tree);

    void FormCreate() override;
    void FormResize() override;
    void FormEndDock() override;
    void Panel1Resize();
    void ClassByPackageDblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TClassByPackage *ClassByPackage;
