#pragma once
// The preferences window. Its controls are the live settings that the rest of the program reads;
// LoadSettings fills them from section "Preferences" of Tolm.ini and the data files beside it,
// SaveSettings writes them back. Also the two message helpers, the enable toggles of dependent
// controls and the token list's commands (import, export, clear) with its file; the token list
// is in _PrefsTokens.cpp.
#include "shell/TokenStream.h"

#include <QDialog>

#include <exception>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TFileNameEdit;
namespace Ui {
class TPrefs;
}

// The pages and controls are declared in forms/_Prefs.ui; the fields below point at them, so
// the rest of the program reads the settings by their names without the generated header.
class TPrefs : public QDialog {
    Q_OBJECT
public:
    TPrefs();
    ~TPrefs() override;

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

    // The window itself.
    QTabWidget *PageControl1, *PageControl2;
    QPushButton *Button1, *Button2, *Button3; // OK, Cancel, file association
    QPushButton *BitBtn1, *BitBtn2, *Add, *Remove, *Clear; // token commands
    QToolButton *SpeedButton11, *SpeedButton12;             // token import and export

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

    void FormShow();
    void Button3Click();
    void ImportTokens1Click();
    void ExportTokens1Click();
    void ClearClick();
    void AddClick();
    void RemoveClick();

    // The token list and its file (Tokens.tolm, exported *.TKL).
    void LoadTreeItemsFromFile(const QString &fileName);
    // False when the user declined to store a character the file cannot hold.
    bool SaveTreeItemsToFile(const QString &fileName);
    // The list as a token tree; withSelection marks the selected items.
    TokenTree TokenItems(bool withSelection = true) const;
    void SetTokenItems(const TokenTree &tree);

    // The lines of a memo as the data files hold them (Windows-1252 bytes).
    static std::vector<std::string> MemoLines(const QPlainTextEdit *memo);
    // Whether text may be written to the file where: every character has its byte, or the user
    // agreed to '?' for those without one.
    static bool MayStore(const QString &text, const QString &where);
    static void SetMemoLines(QPlainTextEdit *memo, const std::vector<std::string> &lines);

private:
    // The compile-log box has no key: the name last confirmed with OK, to which a load (and so
    // Cancel) returns the box.
    QString compileLog_ = "Zund.log";
    // A data file whose load failed is left alone by the saves until its control changes, so
    // a file we could not read is never replaced by what the control happened to hold.
    struct DataFile {
        explicit DataFile(const char *n) : name(n) {}
        const char *name;
        bool loadFailed = false;
        std::vector<std::string> contentAtFailure;
    };
    DataFile defaultPacksFile_{"DefaultPacks.tolm"}, newClassFile_{"Newclass.tolm"},
        preCompileFile_{"PreCompile.tolm"}, postCompileFile_{"PostCompile.tolm"};
    QString dataPath(const char *name) const;
    bool loadMemo(DataFile &file, QPlainTextEdit *memo);
    bool tryLoadMemo(DataFile &file, QPlainTextEdit *memo);
    void saveMemo(DataFile &file, QPlainTextEdit *memo);
    // The main window's copies of the preferences (see _Prefs.cpp): all of them, or those of
    // one key (the derived values, never stored, for a null key).
    void copyToMain();
    void copyToMain(const char *key);
    // The rows of section "Preferences" (see _Prefs.cpp), and loading and saving one of them.
    struct Setting;
    static const std::vector<Setting> &settings();
    void loadSetting(const Setting &row);
    void saveSetting(const Setting &row);
    void setCaptions(); // the check boxes' captions, from the rows
    // The first data file that failed during LoadSettings, rethrown once the rest is loaded.
    std::exception_ptr loadError_;
    void noteLoadError();
    void styleControls();
    void setUpFileBoxes();
    void connectHandlers();
    void connectTokenList();
    void setUpFileBox(TFileNameEdit *box, const QString &title, const QString &filter,
                      const QString &defaultExt, bool acceptDrops, bool mustExist);
    void browseFileBox(TFileNameEdit *box);
    static QString nameForBox(const TFileNameEdit *box, const QString &fileName);
    // Windows-style filter pairs ("Text|pattern|Text|pattern") as a file dialog's filter list.
    static QString dialogFilter(const QString &pairs);
    void loadTokens();
    void saveTokens();
    std::string tokenContent() const; // the list's stream, selection left out

    // Attributes of the list's invisible root, kept to be written back as read.
    TokenItem tokenRoot_ = TokenTree().items[0];
    // Tokens.tolm failed to load: the saves leave it alone while the list is as it was then.
    bool tokensLoadFailed_ = false;
    std::string tokensAtFailure_;
    struct BrowseSetup {
        QString title, filter, defaultExt;
        bool mustExist; // only an existing file may be chosen
    };
    std::vector<std::pair<TFileNameEdit *, BrowseSetup>> browseSetups_;
    std::unique_ptr<Ui::TPrefs> ui;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
};

extern TPrefs *Prefs;

// The default new-class header template.
std::vector<std::string> DefaultHeaderTemplate();
