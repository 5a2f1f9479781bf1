#pragma once
// The class hierarchy window: owns the class model (ClassTree, never shown) and shows it as a
// tree of subclasses, whole or only the Actor branch.
#include "classtree/ClassTree.h"
#include "platform/StatusPanel.h"
#include "shell/_ToolForm.h"

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

class THierarchy : public TToolForm {
    Q_OBJECT
public:
    THierarchy();

    // The class model.
    ::ClassTree ClassTree;

    QTreeWidget *ClassView = nullptr;
    QCheckBox *ActorsOnly = nullptr;
    QStatusBar *HierarchyStatus = nullptr;
    TStatusPanel *StatusPanel0 = nullptr; // package.class under the pointer
    TStatusPanel *StatusPanel1 = nullptr; // the selected class
    QMenu *PopupMenu1 = nullptr;
    // Model nodes the view leaves out with their subtrees (nothing fills it yet).
    std::vector<const ClassNode *> HiddenBranches;

    // Fired after every rebuild, cache load and re-link: class positions held elsewhere (the
    // editors' class positions) must be looked up again.
    std::function<void()> onModelChanged;
    // Where the views send the files they open; by default the main window's OpenFile.
    std::function<void(const QString &)> OpenFileFn;

    // Replaces the class model with the content of the cache file (ClassHierarchy.tolm). A
    // damaged file leaves what was read in the model, which then does not count as loaded, and
    // is removed so that the next start rebuilds from the sources.
    void LoadFromFile(const QString &path);
    void BuildView();
    void RebuildHierarchy();
    int FindClass(const std::string &name, const std::string &package = std::string()) const;
    int FindClassByFile(const std::string &fileName) const;
    void ReparseClass(int position);
    QString DescribeClass(int position) const;
    QString CachePath() const;

    // The view's class fields of a node (copied from the model).
    static std::string NodeClassName(const QTreeWidgetItem *item);
    static std::string NodeFileName(const QTreeWidgetItem *item);
    static std::string NodePackageName(const QTreeWidgetItem *item);

    void FormCreate() override;
    void FormResize() override;
    void FormEndDock() override;

    void ActorsOnlyClick();
    void ClassViewMouseMove(const QPoint &pos);
    void ClassViewChange();
    void ClassViewDblClick(QTreeWidgetItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void notifyModelChanged();
    void layoutStatus();
    bool busy_ = false; // a rebuild or re-link is under way
    // The model holds a whole load or rebuild; only then may a re-link write the cache.
    bool complete_ = false;
};

extern THierarchy *Hierarchy;

// Opens a class's file through the main window (or the window's OpenFileFn).
void OpenClassFile(const std::string &fileName);
