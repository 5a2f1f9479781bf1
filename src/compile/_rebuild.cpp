/*
 * Builds the dialog that lists out-of-date packages and answers through QDialog's accept and
 * reject. The constructor leaves BuildList empty and publishes the dialog in the global rebuild;
 * each show then places it over the main window.
 */
#include "compile/_rebuild.h"

#include "shell/Shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

Trebuild *rebuild = nullptr;

void CentreOnMain(QWidget *w)
{
    const QWidget *main = Shell::Window();
    if (!main)
        return;
    const QRect m = main->frameGeometry();
    // A main window at left 100 and 801 wide puts a 360 wide widget at 100 + 400 - 180 = 320.
    w->move(m.left() + m.width() / 2 - w->width() / 2, m.top() + m.height() / 2 - w->height() / 2);
}

Trebuild::Trebuild() : QDialog(Shell::Window())
{
    rebuild = this;
    setObjectName("rebuild");
    setWindowTitle("Tolm - Rebuilding");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel("The following packages are out of date and need to be rebuilt...");
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    BuildList = new QListWidget;
    BuildList->setObjectName("BuildList");
    layout->addWidget(BuildList);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    OkButton = new QPushButton("OK");
    OkButton->setObjectName("OkButton");
    OkButton->setDefault(true);
    CancelButton = new QPushButton("Cancel");
    CancelButton->setObjectName("CancelButton");
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 280);
}

// Centring waits for the show because the main window may have moved or been resized since
// construction.
void Trebuild::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    CentreOnMain(this);
}
