/*
 * Gets package names out of ini text and decides whether they differ from the list saved last
 * time. Reading runs from the file to its bytes, to lines, to one name per line. UpdateSavedList
 * compares, removes the cache and saves, in that order. No state is kept between calls.
 */
#include "classtree/EditPackages.h"

#include "platform/AsciiCase.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/LineList.h"

#include <QFile>
#include <unordered_set>

namespace EditPackages {

std::optional<std::string> PackageFromLine(const std::string &line)
{
    static const std::string Key = "EDITPACKAGES=";
    // Only the search uses the upper-cased copy; the name is cut from the line itself and keeps
    // its letter case. "EditPackages= Core " gives at 0, v " Core ", then b 1 and e 5, so "Core".
    const size_t at = upperAscii(line).find(Key);
    if (at == std::string::npos)
        return std::nullopt;
    if (!line.empty() && line[0] == '!')
        return std::nullopt;
    // The cut comes before the trimming, so leading blanks count towards the 255.
    std::string v = line.substr(at + Key.size(), 255);
    size_t b = 0, e = v.size();
    // Without the cast, bytes above 127 would be negative where char is signed, and be trimmed as
    // blanks.
    while (b < e && (unsigned char)v[b] <= 32)
        ++b;
    while (e > b && (unsigned char)v[e - 1] <= 32)
        --e;
    return v.substr(b, e - b);
}

std::vector<std::string> ReadFromIni(const std::string &iniBytes)
{
    std::vector<std::string> out;
    for (const std::string &line : LineList::split(iniBytes))
        if (auto name = PackageFromLine(line))
            out.push_back(*name);
    return out;
}

std::vector<std::string> ReadIniFile(const QString &path)
{
    std::string bytes;
    if (!FileSystem::readFile(path, bytes)) {
        if (!FileSystem::isFile(path))
            throw EFileError("File not found");
        throw EFileError("Cannot open file " + path.toStdString());
    }
    return ReadFromIni(bytes);
}

bool PackagesChanged(const std::vector<std::string> &saved, const std::vector<std::string> &current)
{
    if (saved.size() != current.size())
        return true;
    // Sets ignore order and repeats: A, A, B and A, B, B count as unchanged.
    std::unordered_set<std::string> s, c;
    for (const std::string &n : saved)
        s.insert(upperAscii(n));
    for (const std::string &n : current)
        c.insert(upperAscii(n));
    for (const std::string &n : c)
        if (!s.count(n))
            return true;
    // The second direction is needed for repeats: with A, B saved and A, A current, only this loop
    // finds that B is gone.
    for (const std::string &n : s)
        if (!c.count(n))
            return true;
    return false;
}

bool UpdateSavedList(const QString &savedPath, const QString &cachePath,
                     const std::vector<std::string> &current, std::string *saveError)
{
    std::vector<std::string> saved;
    bool changed = true;
    // The load stands outside the try, so what it throws reaches the caller even when saveError is
    // given.
    if (LineList::load(savedPath, saved))
        changed = PackagesChanged(saved, current);
    try {
        // A cache of the old list that stays must never meet the new list saved beside it.
        if (changed && QFile::exists(cachePath) && !QFile::remove(cachePath))
            throw EFileError("Cannot delete file " + cachePath.toStdString());
        LineList::save(savedPath, current);
    } catch (const EFileError &e) {
        if (!saveError)
            throw;
        *saveError = e.what();
    }
    return changed;
}

bool IsSafeName(const std::string &name)
{
    return !name.empty() && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

} // namespace EditPackages
