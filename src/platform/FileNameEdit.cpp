/*
 * Puts the file name chosen in a dialog into the edit; an empty result leaves the text alone.
 */
#include "platform/FileNameEdit.h"

#include "platform/UserMessages.h"

void TFileNameEdit::browse()
{
    const QString name = UserMessages::instance().openFileName(QString(), InitialDir, QString());
    if (!name.isEmpty())
        setText(name);
}
