#pragma once
// The backup copy that a save and a compile run make of a file before they replace or delete
// it, and the plain file steps around it. Paths are the program's (AnsiText::pathFromBytes for a
// name that is not UTF-8); the backup's name is made from the file's stored bytes, so the backup
// of a Windows-1252 name keeps that name's bytes.
#include <QString>

#include <string>

namespace FileBackup {

// The backup's name: "~" right after the dot that begins the extension (Foo.vsc -> Foo.~vsc); a
// name without an extension gets "~" before the name, in the same folder. On stored bytes.
std::string nameAt(const std::string &path);
// Copies the file to its backup, keeping its time stamp. False when no file stands at path or
// the copy fails.
bool backUp(const QString &path);
// Puts the backup of path back in its place, keeping the backup's time stamp.
bool restore(const QString &path);
// Deletes the file; true also when nothing stands there. A read-only file is not deleted, as on
// the game's home system.
bool remove(const QString &path);
// What the user is told when remove fails; fileName as the user named it.
QString removeFailedText(const QString &fileName);
// The size of the file (a link's target), -1 when it cannot be looked at.
qint64 size(const QString &path);

} // namespace FileBackup
