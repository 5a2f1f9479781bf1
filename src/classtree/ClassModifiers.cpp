/*
 * Supplies string lists, one split from a text file and one built from the class tree's pre-order,
 * and sorts such lists in place with the tree's own text comparison. The functions share no state.
 */
#include "classtree/ClassModifiers.h"

#include "classtree/ClassTree.h"
#include "platform/AnsiText.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/LineList.h"

#include <algorithm>

namespace ClassModifiers {

std::vector<std::string> Load(const QString &path)
{
    std::string bytes;
    if (!FileSystem::readFile(path, bytes))
        throw EFileError("Cannot open file " + AnsiText::nameToBytes(path));
    return LineList::split(bytes);
}

std::vector<std::string> ClassEntries(const ClassTree &tree)
{
    std::vector<std::string> out;
    out.reserve(size_t(tree.Count()));
    for (const ClassNode *n : tree.PreOrder())
        out.push_back(n->PackageName() + "." + n->ClassName());
    return out;
}

void SortEntries(std::vector<std::string> &entries)
{
    // "Core.Actor" and "core.actor" compare as 0, so a stable sort is needed to keep them as
    // given.
    std::stable_sort(entries.begin(), entries.end(), [](const std::string &a, const std::string &b) {
        return CompareNodeText(a, b) < 0;
    });
}

} // namespace ClassModifiers
