#pragma once
#include <QString>

// The game folder: the program folder cut before the first "/SYSTEM" found in it without
// regard to letter case (a folder whose name merely begins with "System" matches too); the
// whole folder when there is none.
QString DeriveGameFolder(const QString &programFolder);
