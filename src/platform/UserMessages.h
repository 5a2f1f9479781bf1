#pragma once
// Every message box, question, file dialog and alert sound of the program goes through this
// interface. The program installs the desktop implementation (DesktopMessages) at start-up; tests
// install their scripted double (tests/common/ScriptedMessages.h) and script the answers, so no
// test ever waits on a modal box.
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

class UserMessages {
public:
    enum Answer { Ok, Yes, No, Cancel, All };

    virtual ~UserMessages() = default;

    // The plain message box: application title as caption, one OK button.
    virtual void showMessage(const QString &text) = 0;
    // The application's default error box (an error nothing handled).
    virtual void showError(const QString &text) = 0;
    // Yes/No question: Yes or No.
    virtual Answer askYesNo(const QString &text) = 0;
    // Yes/No/Cancel/All question (the "All" button answers Yes for this and every later file).
    virtual Answer askYesNoCancelAll(const QString &text) = 0;
    // File dialogs; an empty result means the user cancelled.
    virtual QString openFileName(const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QStringList openFileNames(const QString &caption, const QString &dir,
                                      const QString &filter) = 0;
    // An open dialog (its button says Open) that also takes the name of a file not there yet,
    // for a file that another program writes later.
    virtual QString openNewFileName(const QString &caption, const QString &dir,
                                    const QString &filter)
    {
        return saveFileName(caption, dir, filter, false);
    }
    // confirmOverwrite=false for callers that ask about an existing file themselves.
    virtual QString saveFileName(const QString &caption, const QString &initial,
                                 const QString &filter, bool confirmOverwrite = true) = 0;
    // The folder chooser, starting in start; "" when the user cancelled.
    virtual QString existingDirectory(const QString &caption, const QString &start) = 0;
    // The system sound registered under alias ("SystemHand"), played asynchronously.
    virtual void playAlert(const QString &alias) = 0;

    // The installed implementation; until one is installed, one that writes each message to
    // standard error and answers No, Cancel or nothing.
    static UserMessages &instance();
    // Installs m (taking ownership); returns the previous one.
    static std::unique_ptr<UserMessages> install(std::unique_ptr<UserMessages> m);
};

// Runs fn and turns an exception into the default error box: no exception crosses an event
// handler. Returns false when an error was shown.
template <typename Fn>
bool guarded(Fn &&fn);

void showDefaultError(const std::exception &e);

#include <exception>
template <typename Fn>
bool guarded(Fn &&fn)
{
    try {
        fn();
        return true;
    } catch (const std::exception &e) {
        showDefaultError(e);
        return false;
    }
}
