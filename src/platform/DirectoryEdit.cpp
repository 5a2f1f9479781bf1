/*
 * Opens a folder chooser at the typed path and keeps the old text when the chooser returns
 * nothing.
 */
#include "platform/DirectoryEdit.h"

#include "platform/UserMessages.h"

TDirectoryEdit::TDirectoryEdit(QWidget *parent) : TBrowseEdit(parent)
{
    setFocusProxy(lineEdit());
}

void TDirectoryEdit::browse()
{
    if (!isEnabled())
        return;
    const QString chosen = UserMessages::instance().existingDirectory(QString(), text());
    if (!chosen.isEmpty())
        setText(chosen);
}
