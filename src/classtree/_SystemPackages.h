#pragma once
// The system packages window: the edit packages of the game's ini with their compile dates,
// and the compiled packages of the game's System folder.
#include "shell/_ToolForm.h"

#include <string>
#include <vector>

class QLabel;
class QSplitter;
class QTreeWidget;

class TSystemPackages : public TToolForm {
    Q_OBJECT
public:
    TSystemPackages();

    // The edit packages exactly as read from the game's ini, for the whole run.
    std::vector<std::string> PackageList;
    QTreeWidget *EditPacks = nullptr;
    QTreeWidget *AvailablePackages = nullptr;
    QSplitter *Splitter1 = nullptr;

    // Reads the edit packages; true when the class model must be rebuilt.
    bool LoadPackages();
    // The first-column texts of Edit Packages in list order (edited names included).
    std::vector<std::string> EditPackNames() const;

    void ReadEditPackages();
    void FillEditPacks();
    void FillAvailablePackages();
    void SaveColumnWidths();

    void FormCreate() override;
    void FormResize() override;
    void FormEndDock() override;
    void EditPacksResize();

    // The game ini and the compiled package of a name, found without regard to letter case.
    static QString GameIniPath();
    static QString CompiledPackagePath(const std::string &name);
    // "date time", or the date alone at midnight, in the user's formats.
    static QString CompileDateText(const QDateTime &t);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool widthsApplied_ = false;
};

extern TSystemPackages *SystemPackages;
