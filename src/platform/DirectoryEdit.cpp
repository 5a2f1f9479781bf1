#include "platform/DirectoryEdit.h"

#include "platform/UserMessages.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TDirectoryEdit::TDirectoryEdit(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    edit_ = new QLineEdit(this);
    button_ = new QToolButton(this);
    button_->setText("...");
    lay->addWidget(edit_);
    lay->addWidget(button_);
    setFocusProxy(edit_);
    connect(button_, &QToolButton::clicked, this, &TDirectoryEdit::browse);
}

QString TDirectoryEdit::text() const
{
    return edit_->text();
}

void TDirectoryEdit::setText(const QString &t)
{
    edit_->setText(t);
}

void TDirectoryEdit::browse()
{
    if (!isEnabled())
        return;
    const QString chosen = UserMessages::instance().existingDirectory(QString(), edit_->text());
    if (!chosen.isEmpty())
        edit_->setText(chosen);
}
