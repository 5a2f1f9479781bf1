#include "platform/UserMessages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

namespace {
std::unique_ptr<UserMessages> &current()
{
    static std::unique_ptr<UserMessages> m = std::make_unique<DesktopMessages>();
    return m;
}

QString title()
{
    return QCoreApplication::applicationName();
}
} // namespace

UserMessages &UserMessages::instance()
{
    return *current();
}

std::unique_ptr<UserMessages> UserMessages::install(std::unique_ptr<UserMessages> m)
{
    std::unique_ptr<UserMessages> old = std::move(current());
    current() = std::move(m);
    return old;
}

void showDefaultError(const std::exception &e)
{
    UserMessages::instance().showError(QString::fromLocal8Bit(e.what()));
}

void DesktopMessages::showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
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
    return box.exec() == QMessageBox::Yes ? Yes : No;
}

UserMessages::Answer DesktopMessages::askYesNoCancelAll(const QString &text)
{
    QMessageBox box(QMessageBox::Question, title(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::YesToAll,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    if (QAbstractButton *all = box.button(QMessageBox::YesToAll))
        all->setText(QObject::tr("All"));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    case QMessageBox::YesToAll:
        return All;
    default:
        return Cancel;
    }
}

QString DesktopMessages::openFileName(const QString &caption, const QString &dir,
                                      const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
}

QStringList DesktopMessages::openFileNames(const QString &caption, const QString &dir,
                                           const QString &filter)
{
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), caption, dir, filter);
}

QString DesktopMessages::saveFileName(const QString &caption, const QString &initial,
                                      const QString &filter, bool confirmOverwrite)
{
    return QFileDialog::getSaveFileName(
        QApplication::activeWindow(), caption, initial, filter, nullptr,
        confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
}

QString DesktopMessages::existingDirectory(const QString &caption, const QString &start)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, start);
}

void DesktopMessages::playAlert(const QString &alias)
{
    Q_UNUSED(alias);
    // The desktop's alert sound when a sound player and a theme sound are there, else the beep.
    static const QString player = QStandardPaths::findExecutable("canberra-gtk-play");
    if (!player.isEmpty()) {
        QProcess::startDetached(player, {"-i", "dialog-error"});
        return;
    }
    QApplication::beep();
}
