#include "shell/GameFolder.h"

QString DeriveGameFolder(const QString &programFolder)
{
    // Only ASCII letters fold, as the game's home system compares these names.
    QString upper = programFolder;
    for (QChar &c : upper)
        if (c >= QChar('a') && c <= QChar('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    int p = upper.indexOf(QStringLiteral("/SYSTEM"));
    if (p < 0)
        return programFolder;
    return programFolder.left(p);
}
