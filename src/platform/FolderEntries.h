#pragma once
// The one walk over a folder's entries that every listing of the program shares, and one
// folder's entries as the compile run's out-of-date walk sees them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace FolderEntries {

// Called for each entry: the folder's descriptor (for a look at the entry), its name as stored
// and its d_type (DT_UNKNOWN where the file system does not say).
using Visit = std::function<void(int dfd, const char *name, unsigned char type)>;
// Visits every entry of dir ("." and ".." left out) in the order the system gives them. False
// when the folder cannot be read.
bool forEach(const std::string &dir, const Visit &visit);
// The same for a folder held open, which stays open and may be walked again.
bool forEachAt(int folderFd, const Visit &visit);

// The out-of-date walk's view: a plain folder (one that carries nothing but the folder
// attribute) is walked; everything else counts as a file with its DOS date. Here a folder is not
// plain when it is read-only (owner write bit clear), hidden (its name begins with a dot) or a
// symbolic link.

struct Entry {
    std::string name;     // bytes as stored
    bool plainFolder;     // walk into it
    int32_t date;         // DOS date; -1 for folders and entries that vanished
};

// Lists dir ("." and ".." left out), in no particular order. False when it cannot be read.
bool list(const std::string &dir, std::vector<Entry> &out);

} // namespace FolderEntries
