/*
 * Shows modal Qt boxes and file dialogs and hands the user's choice back as a plain value. Each
 * box or dialog takes the active window as its parent and lives only for the call, which blocks
 * until the user has answered. The dialogs built on QFileDialog go through prepareFileDialog,
 * which makes the "*.*" filter list names without a dot too. A cancelled file dialog gives an
 * empty string or an empty list, so callers test for emptiness rather than for an error.
 */
#include "platform/DesktopMessages.h"

#include "platform/FileOpenDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

namespace {
QString title()
{
    return QCoreApplication::applicationName();
}

// The patterns of one filter, "Name (*.a *.b)" giving "*.a" and "*.b".
QStringList patternsOf(const QString &filter)
{
    // The last pair of brackets counts, so a description may hold brackets itself: "Maps (old)
    // (*.map *.bak)" gives "*.map" and "*.bak". Text without a proper pair is taken as a bare
    // pattern list.
    const qsizetype open = filter.lastIndexOf('(');
    const qsizetype close = filter.lastIndexOf(')');
    const QString inner = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
    return inner.split(' ', Qt::SkipEmptyParts);
}

bool showsEveryFile(const QString &filter)
{
    // One catch-all pattern among several is enough: "*.txt *.*" counts as showing everything.
    const QStringList p = patternsOf(filter);
    return p.contains("*.*") || p.contains("*");
}

// The file dialog's own list model: "*.*" would hide the names without a dot.
void applyFilter(QFileDialog &dialog, const QString &filter)
{
    if (!showsEveryFile(filter))
        return;
    // Without a list model of Qt's own in the dialog there is nothing to override, and the filter
    // stays as Qt applies it.
    if (auto *model = dialog.findChild<QFileSystemModel *>())
        model->setNameFilters({"*"});
}

QString runForFile(QFileDialog &dialog)
{
    // Meant for dialogs that choose a single name, since just the first one is returned. An
    // accepted dialog with no selection counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}
} // namespace

void DesktopMessages::prepareFileDialog(QFileDialog &dialog, const QString &filter)
{
    dialog.setNameFilter(filter);
    // The signal comes only when a filter is chosen in the dialog, so the filter selected at the
    // start needs the direct call below. That call has to follow setNameFilter, whose patterns it
    // replaces. The lambda holds the dialog by reference; with the dialog as context the
    // connection ends along with it.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString &f) { applyFilter(dialog, f); });
    applyFilter(dialog, dialog.selectedNameFilter());
}

void DesktopMessages::showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // By default Qt guesses the format, and a text with something like a tag in it would be drawn
    // as rich text. Plain text shows file names and messages literally.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void DesktopMessages::showError(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

UserMessages::Answer DesktopMessages::askYesNo(const QString &text)
{
    QMessageBox box(QMessageBox::Question, title(), text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // Every result but Yes counts as No, also when the box is closed without pressing a button.
    return box.exec() == QMessageBox::Yes ? Yes : No;
}

UserMessages::Answer DesktopMessages::askYesNoCancelAll(const QString &text)
{
    QMessageBox box(QMessageBox::Question, title(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::YesToAll,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // The button keeps its YesToAll identity, so the switch below still recognises it under the
    // new caption.
    if (QAbstractButton *all = box.button(QMessageBox::YesToAll))
        all->setText(QObject::tr("All"));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    case QMessageBox::YesToAll:
        return All;
    // Closing the box or pressing Escape lands here too, so a dismissed question never counts as
    // consent.
    default:
        return Cancel;
    }
}

QString DesktopMessages::openFileName(const QString &caption, const QString &dir,
                                      const QString &filter)
{
    // The program's own dialog: it lists and opens names that are not UTF-8 as well.
    TFileOpenDialog dialog(QApplication::activeWindow(), caption, dir, filter);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFile();
}

QString DesktopMessages::openNewFileName(const QString &caption, const QString &dir,
                                         const QString &filter)
{
    QFileDialog dialog(QApplication::activeWindow(), caption, dir);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile lets the user type a name that does not exist yet, although the dialog presents
    // itself as one for opening.
    dialog.setFileMode(QFileDialog::AnyFile);
    prepareFileDialog(dialog, filter);
    return runForFile(dialog);
}

QStringList DesktopMessages::openFileNames(const QString &caption, const QString &dir,
                                           const QString &filter)
{
    QFileDialog dialog(QApplication::activeWindow(), caption, dir);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    prepareFileDialog(dialog, filter);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString DesktopMessages::saveFileName(const QString &caption, const QString &initial,
                                      const QString &filter, bool confirmOverwrite)
{
    QFileDialog dialog(QApplication::activeWindow(), caption, initial);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // With confirmOverwrite false an existing file's name comes back without a question, and
    // asking is then up to the caller.
    if (!confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    prepareFileDialog(dialog, filter);
    return runForFile(dialog);
}

QString DesktopMessages::existingDirectory(const QString &caption, const QString &start)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, start);
}

void DesktopMessages::playAlert(const QString &alias)
{
    // The same sound is played whatever alias is given. The player is looked up on the first call
    // and the result kept for the rest of the run, so a player installed meanwhile is not noticed.
    // It is started detached, so the caller does not wait for the sound to end.
    Q_UNUSED(alias);
    // The desktop's alert sound when a sound player and a theme sound are there, else the beep.
    static const QString player = QStandardPaths::findExecutable("canberra-gtk-play");
    if (!player.isEmpty()) {
        QProcess::startDetached(player, {"-i", "dialog-error"});
        return;
    }
    QApplication::beep();
}
