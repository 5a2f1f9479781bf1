#pragma once
#include "platform/UserMessages.h"

class QFileDialog;

// The desktop implementation: Qt message boxes and file dialogs, the desktop's alert sound.
class DesktopMessages : public UserMessages {
public:
    void showMessage(const QString &text) override;
    void showError(const QString &text) override;
    Answer askYesNo(const QString &text) override;
    Answer askYesNoCancelAll(const QString &text) override;
    QString openFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString openNewFileName(const QString &caption, const QString &dir,
                            const QString &filter) override;
    QStringList openFileNames(const QString &caption, const QString &dir,
                              const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &initial, const QString &filter,
                         bool confirmOverwrite = true) override;
    QString existingDirectory(const QString &caption, const QString &start) override;
    void playAlert(const QString &alias) override;

    // Sets a file dialog up for a filter list: a filter whose pattern is "*.*" or "*" shows every
    // file, also those without an extension.
    static void prepareFileDialog(QFileDialog &dialog, const QString &filter);
};
