#include "shell/GameFolder.h"

#include "platform/AsciiCase.h"

QString DeriveGameFolder(const QString &programFolder)
{
    // Only ASCII letters fold, as the game's home system compares these names.
    QString upper = programFolder;
    for (QChar &c : upper)
        c = QChar(asciiUpper(c.unicode()));
    int p = upper.indexOf(QStringLiteral("/SYSTEM"));
    if (p < 0)
        return programFolder;
    return programFolder.left(p);
}
