#pragma once
// The find-in-files dialog: searches a text in the class files of the hierarchy, the game folder
// or any folder and writes one line per hit line into the Find Results window. The search runs
// inside the dialog, letting pending events run after each file and each hit, so Cancel works.
#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>

#include <memory>
#include <string>

class ClassNode;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidgetItem;
class TDirectoryEdit;
class TextSearch;
namespace Ui {
class TFindInFiles;
}

// The controls are declared in forms/_FindInFiles.ui; the fields point at them.
class TFindInFiles : public QDialog {
    Q_OBJECT
public:
    TFindInFiles();
    ~TFindInFiles() override;

    // The searcher of the running search; a search runs exactly while it is set.
    std::unique_ptr<TextSearch> Searcher;
    bool Cancelled = false;
    int MatchCount = 0;
    int FileCount = 0;
    bool Syncing = false;

    QLabel *Label1 = nullptr;
    QComboBox *FindText = nullptr;
    QCheckBox *SearchClass = nullptr;
    QGroupBox *Location = nullptr;
    QButtonGroup *LocationItems =
        nullptr; // ids 0 "All Objects", 1 "All Actors", 2 "Current Branch"
    QCheckBox *SearchGame = nullptr;
    QFrame *LMDSimplePanel1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *GameInclude = nullptr;
    QCheckBox *SearchAnywhere = nullptr;
    QFrame *LMDSimplePanel2 = nullptr;
    QLabel *Label4 = nullptr;
    TDirectoryEdit *SearchPath = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *SearchInclude = nullptr;
    QCheckBox *Recurse = nullptr;
    QPushButton *Button1 = nullptr; // GO
    QPushButton *Button2 = nullptr; // Cancel
    QStatusBar *Status = nullptr;

    int LocationIndex() const;
    void SetLocationIndex(int index);

    void Button1Click();
    void Button2Click();
    void SearchClassClick();
    void SearchGameClick();
    void SearchAnywhereClick();
    void SetSearchMode(int mode);

    void ResetCounts();
    void WriteSummary();
    void SearchHierarchy();
    // Searches node's class file and, below and after it, the classes in pre-order: with
    // onlyBranch its subtree only, otherwise also the siblings that follow it.
    void SearchNode(const ClassNode *node, bool onlyBranch);
    // The same over the Class Hierarchy window's tree, as it shows the classes.
    void SearchNode(QTreeWidgetItem *item, bool onlyBranch);
    void SearchDirectory(const QString &folder, const QString &masks, bool recurse);
    void SearchFile(const QString &path);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    std::unique_ptr<Ui::TFindInFiles> ui;
    // Searches one class file of a hierarchy walk; false, searching nothing, once cancelled.
    bool searchClassFile(const std::string &fileName);
    void setStatus(const QString &text);
    // Result lines and the status text wait here and are shown together at most about every
    // 30 ms; pending messages (Cancel among them) run at most about every 20 ms. Painting once
    // per file and once per hit would cost many times the search itself.
    void appendResult(const QString &entry);
    void showProgress();
    void pumpEvents();
    // The pattern holds characters Windows-1252 cannot hold: files are counted, nothing matches.
    bool unmatchable_ = false;
    QStringList pendingLines_;
    QString pendingStatus_;
    QElapsedTimer eventsClock_, showClock_;
};

extern TFindInFiles *FindInFiles;

// The Find in Files tool button's command: shows the dialog modally.
void RunFindInFiles();
