#include "platform/FileNameEdit.h"

#include "platform/UserMessages.h"

#include <QFileInfo>
#include <QHBoxLayout>

TFileNameEdit::TFileNameEdit(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    edit_ = new QLineEdit(this);
    button_ = new QToolButton(this);
    button_->setText("...");
    lay->addWidget(edit_);
    lay->addWidget(button_);
    connect(button_, &QToolButton::clicked, this, &TFileNameEdit::browse);
}

void TFileNameEdit::browse()
{
    QString name = UserMessages::instance().openFileName(QString(), InitialDir, QString());
    if (!name.isEmpty())
        edit_->setText(QFileInfo(name).fileName() == name ? name : name);
}
