#pragma once
// One folder's entries as the compile run's out-of-date walk sees them: a plain folder (one that
// carries nothing but the folder attribute) is walked; everything else counts as a file with its
// DOS date. Here a folder is not plain when it is read-only (owner write bit clear), hidden (its
// name begins with a dot) or a symbolic link.
#include <cstdint>
#include <string>
#include <vector>

namespace FolderEntries {

struct Entry {
    std::string name;     // bytes as stored
    bool plainFolder;     // walk into it
    int32_t date;         // DOS date; -1 for folders and entries that vanished
};

// Lists dir ("." and ".." left out), in no particular order. False when it cannot be read.
bool list(const std::string &dir, std::vector<Entry> &out);

} // namespace FolderEntries
