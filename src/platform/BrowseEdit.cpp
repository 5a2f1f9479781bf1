/*
 * Sets an edit and its button side by side; a click calls browse() on the finished object, so the
 * subclass's version runs.
 */
#include "platform/BrowseEdit.h"

#include <QHBoxLayout>

TBrowseEdit::TBrowseEdit(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    edit_ = new QLineEdit(this);
    button_ = new QToolButton(this);
    button_->setText("...");
    lay->addWidget(edit_);
    lay->addWidget(button_);
    connect(button_, &QToolButton::clicked, this, [this] { browse(); });
}
