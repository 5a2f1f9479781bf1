#pragma once
// The class inspector: the members of the class shown in an editor (variables, functions and
// events outside states, states with their own functions and events), each with its line. The
// list is rebuilt on request from the editor's current text; a double-click on a member moves the
// active editor to its line.
#include "shell/_ToolForm.h"

#include <QTreeView>

class InspectorModel;
class QPushButton;
class TEditor;

class TObjectBrowser : public TToolForm {
    Q_OBJECT
public:
    TObjectBrowser();
    ~TObjectBrowser() override;

    QWidget *Panel1 = nullptr;
    QPushButton *Button1 = nullptr;
    QWidget *HierarchyPanel = nullptr;
    QTreeView *Inspector = nullptr;

    // Rebuilds the list from the editor's text (see RefreshInspectorFor).
    void Refresh(TEditor *editor);

    void FormActivate();
    void Panel1Resize();
    void Button1Click();
    void InspectorDblClick();

    // A member's index gives its 0-based line as decimal text under this role of column 0 (the
    // tree shows no columns); the root and the groups have none.
    static constexpr int ColumnTextRole = Qt::UserRole + 1;
    static QString ColumnText(const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void focusMoved(QWidget *old, QWidget *now);

    InspectorModel *model_ = nullptr;
};

extern TObjectBrowser *ObjectBrowser;

// TEditor::RefreshInspector: rebuilds the class inspector from this editor. Does nothing while
// the inspector is hidden, when the editor's text is empty, or when a control of the editor
// other than its text has the focus.
void RefreshInspectorFor(TEditor *editor);
