#pragma once
// The preferences window. Its controls are the live settings that the rest of the program reads;
// LoadSettings fills them from section "Preferences" of Tolm.ini and the data files beside it,
// SaveSettings writes them back. Also the two message helpers.
#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class TFileNameEdit;

class TPrefs : public QDialog {
    Q_OBJECT
public:
    TPrefs();

    void Create();       // runs FormCreate under the creation-error rule
    void FormCreate();   // LoadSettings, then the main window's start-up continuation

    QLineEdit *GamePath, *GameEXE, *CompEXE, *GameCmd, *CompCmd;
    TFileNameEdit *GameINI, *UserINI, *GameLog, *CompileLog, *VCWorkspace, *ChangeList, *VersionDLL;
    QCheckBox *CheckAll, *PreviewCompile, *AutoCloseCompile, *AutoSave, *AutoLoadProject,
        *AutoExpand, *LimitPopups, *BeQuiet, *MinimizeOnRun, *RestrictTolm, *AutoExpandClass,
        *AutoRefreshInspector, *PerformPreCompile, *PerformPostCompile, *UseVC, *VCUpdatePackage,
        *VCUpdateClass, *SimpleVersioning, *ComplexVersioning;
    QPlainTextEdit *DefaultPacks;
    QPlainTextEdit *HeaderTemplate;
    QTreeWidget *TokenList;
    QPlainTextEdit *PreCompileScript, *PostCompileScript;

    std::string ReadIniString(const std::string &section, const std::string &key,
                              const std::string &def);
    bool ReadIniBool(const std::string &section, const std::string &key, bool def);
    void WriteIniString(const std::string &section, const std::string &key,
                        const std::string &value);
    void WriteIniBool(const std::string &section, const std::string &key, bool value);

    void LoadSettings();
    void SaveSettings();

    void PlayAlertSound(const QString &alias);
    void ShowInfo(const QString &msg);
    void ShowError(const QString &msg);

    void UseVCClick();
    void SimpleVersioningClick();
    void ComplexVersioningClick();
    void PerformPreCompileClick();
    void PerformPostCompileClick();

    // The lines of a memo as the data files hold them (text bytes, Latin-1).
    static std::vector<std::string> MemoLines(const QPlainTextEdit *memo);
    static void SetMemoLines(QPlainTextEdit *memo, const std::vector<std::string> &lines);

private:
    // A data file whose load failed is left alone by the saves until its control changes, so
    // a file we could not read is never replaced by what the control happened to hold.
    struct DataFile {
        const char *name;
        bool loadFailed = false;
        std::vector<std::string> contentAtFailure;
    };
    DataFile defaultPacksFile_{"DefaultPacks.tolm"}, newClassFile_{"Newclass.tolm"},
        preCompileFile_{"PreCompile.tolm"}, postCompileFile_{"PostCompile.tolm"};
    QString dataPath(const char *name) const;
    bool loadMemo(DataFile &file, QPlainTextEdit *memo);
    void saveMemo(DataFile &file, QPlainTextEdit *memo);
    void copyToMain();
    void buildControls();
};

extern TPrefs *Prefs;

// The default new-class header template.
std::vector<std::string> DefaultHeaderTemplate();
