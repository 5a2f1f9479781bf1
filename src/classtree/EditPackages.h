#pragma once
// The edit-package list: read from the game's ini by its line rule, saved in
// EditPackages.tolm, and compared with the saved list to decide whether the class model must be
// rebuilt.
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace EditPackages {

// One ini line: the package name it gives, or nothing. A line counts when it holds
// "EDITPACKAGES=" in any letter case, in any section, and does not begin with "!"; the name is
// at most 255 characters after the "=", with bytes 32 and below trimmed from both ends.
std::optional<std::string> PackageFromLine(const std::string &line);
// Every name of the ini's bytes, in file order, duplicates and empty names kept.
std::vector<std::string> ReadFromIni(const std::string &iniBytes);
// Reads the ini file. Throws EFileError ("File not found" for a missing file).
std::vector<std::string> ReadIniFile(const QString &path);

// Changed unless the lists have the same length and every name of each has an equal (ASCII
// letter case ignored) in the other.
bool PackagesChanged(const std::vector<std::string> &saved, const std::vector<std::string> &current);

// The start-up decision: compares current with the list saved at savedPath (a missing file
// means changed), then saves current there. When the answer is "changed", the cache at
// cachePath is removed first, so that a rebuild that fails leaves no cache a later start would
// take for this package list; when it cannot be removed, the list is not saved either. Throws
// EFileError when a file cannot be read; one that cannot be written or removed throws too,
// unless saveError is given: it then receives the message and the answer still holds.
bool UpdateSavedList(const QString &savedPath, const QString &cachePath,
                     const std::vector<std::string> &current, std::string *saveError = nullptr);

// A name from the ini that can become part of a path inside the game folder: not empty, not
// "..", and no "/" or "\". Others are skipped wherever a package is read or built.
bool IsSafeName(const std::string &name);

} // namespace EditPackages
