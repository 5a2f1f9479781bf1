/*
 * Decides package by package whether a compile is due: packageNeedsRebuild takes the date of the
 * compiled file and searches the source tree for a build input with a later one. The search ends
 * at its first hit, so an up-to-date package costs the full walk. No result is kept between calls.
 */
#include "compile/OutOfDate.h"

#include "platform/AnsiText.h"
#include "platform/AsciiCase.h"
#include "platform/DosDate.h"
#include "platform/FileSystem.h"
#include "platform/FolderEntries.h"

namespace OutOfDate {

bool isBuildInputFile(std::string_view name)
{
    const size_t dot = name.rfind('.');
    // The difference counts the dot: "Pawn.vsc" gives 8 - 4 = 4 and passes, "a.jpeg" gives 5 and
    // fails. Past this test the three reads below stay inside the name.
    if (dot == std::string_view::npos || name.size() - dot != 4)
        return false;
    char ext[3];
    for (int i = 0; i < 3; ++i) {
        ext[i] = asciiUpper(name[dot + 1 + size_t(i)]);
    }
    static constexpr const char *Inputs[] = {"VSC", "BMP", "PCX", "DDS", "A3D",
                                             "T3D", "PSK", "PSA", "WAV", "TGA"};
    for (const char *in : Inputs)
        if (ext[0] == in[0] && ext[1] == in[1] && ext[2] == in[2])
            return true;
    return false;
}

namespace {
bool walk(const std::string &folder, int32_t age, std::vector<FolderEntries::Entry> &scratch)
{
    // An unreadable sub-folder ends only its own branch; the caller goes on with the next one.
    if (!FolderEntries::list(folder, scratch))
        return false;
    // Files first: the walk stops at the first newer file, and the sub-folders need the
    // scratch list again.
    std::vector<std::string> subFolders;
    for (const FolderEntries::Entry &e : scratch) {
        if (e.plainFolder)
            subFolders.push_back(e.name);
        else if (DosDate::isLater(e.date, age) && isBuildInputFile(e.name))
            return true;
    }
    for (const std::string &sub : subFolders)
        if (walk(folder + "/" + sub, age, scratch))
            return true;
    return false;
}
} // namespace

bool folderHasNewerFile(const QString &folder, int32_t age)
{
    std::vector<FolderEntries::Entry> scratch;
    return walk(AnsiText::pathToBytes(folder), age, scratch);
}

QString compiledPackagePath(const QString &gamePath, const std::string &package)
{
    return FileSystem::resolve(FileSystem::resolve(gamePath, "System"),
                               AnsiText::pathFromBytes(package) + ".vlp");
}

QString packageFolder(const QString &gamePath, const std::string &package)
{
    return FileSystem::resolve(gamePath, AnsiText::pathFromBytes(package));
}

QString classesFolder(const QString &gamePath, const std::string &package)
{
    return FileSystem::resolve(packageFolder(gamePath, package), "Classes");
}

bool packageNeedsRebuild(const Check &check, const std::string &package)
{
    // An empty function means no package counts as default; calling it would throw.
    if (check.isDefaultPackage && check.isDefaultPackage(package))
        return false;
    const int32_t age = DosDate::fileDate(compiledPackagePath(check.gamePath, package));
    // Missing is a marker, not a date, so it is handled before any comparison.
    if (age == DosDate::Missing)
        return true;
    // With checkAll off, a newer G/P/Textures/a.pcx goes unnoticed; with it on, the walk starts at
    // G/P and finds it.
    return folderHasNewerFile(check.checkAll ? packageFolder(check.gamePath, package)
                                             : classesFolder(check.gamePath, package),
                              age);
}

int countSourceFiles(const QString &gamePath, const std::vector<std::string> &packages)
{
    int n = 0;
    // A package listed twice is counted twice.
    for (const std::string &p : packages)
        n += int(FileSystem::listByExtension(classesFolder(gamePath, p), "vsc").size());
    return n;
}

} // namespace OutOfDate
