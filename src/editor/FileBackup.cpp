/*
 * Keeps one backup beside a file: backUp and restore both derive its name through nameAt from the
 * file's stored bytes, so they meet at the same copy, and a new backup goes to the same name as
 * the last.
 */
#include "editor/FileBackup.h"

#include "platform/AnsiText.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace FileBackup {

std::string nameAt(const std::string &path)
{
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // A dot before the name belongs to a folder: my.dir/Foo becomes my.dir/~Foo.
    if (dot == std::string::npos || dot < nameStart)
        return path.substr(0, nameStart) + "~" + path.substr(nameStart);
    return path.substr(0, dot + 1) + "~" + path.substr(dot + 1);
}

bool backUp(const QString &path)
{
    if (!FileSystem::isFile(path))
        return false;
    const std::string stored = AnsiText::pathToBytes(path);
    return FileSystem::copyKeepTimeAt(stored, nameAt(stored));
}

bool restore(const QString &path)
{
    const std::string stored = AnsiText::pathToBytes(path);
    return FileSystem::copyKeepTimeAt(nameAt(stored), stored);
}

bool remove(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone needs the second test to be deleted
    // rather than taken for absent.
    if (!info.exists() && !info.isSymLink())
        return true;
    return !FileSystem::isReadOnly(path) && QFile::remove(path);
}

QString removeFailedText(const QString &fileName)
{
    return "Could not delete " + fileName + "!  File is read-only or locked.";
}

qint64 size(const QString &path)
{
    struct stat st;
    if (::stat(AnsiText::pathToBytes(path).c_str(), &st) != 0)
        return -1;
    return qint64(st.st_size);
}

} // namespace FileBackup
