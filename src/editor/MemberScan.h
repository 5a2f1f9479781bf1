#pragma once
// The member scan of the class inspector: one pass over an editor's text (lines joined by CR LF)
// that finds the keywords var, function, event and state where they begin a line, reads the
// declaration after each and counts braces inside state bodies. The result is the inspector's
// tree as plain data: the root (the class), its groups, the members with their 0-based lines.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace MemberScan {

struct MemberItem {
    std::string text;
    // The 0-based line of the declaration's keyword; -1 for the root and the groups.
    int line = -1;
    // Its index among its parent's children (kept by add and SortItems), so a view finds an
    // item's place without a search.
    int row = 0;
    MemberItem *parent = nullptr;
    std::vector<std::unique_ptr<MemberItem>> children;

    MemberItem *add(std::string text, int line = -1);
};

// Scans text and returns the tree under a root item carrying rootText. Every level is left in
// the order the scan found it.
std::unique_ptr<MemberItem> Scan(std::string_view text, const std::string &rootText);
// The same over an editor's own text (TextComponent::utf8(): UTF-8, any line breaks), without
// the joined copy: the same tree, lines and texts (the game's bytes) as Scan of the joined text.
std::unique_ptr<MemberItem> ScanEditorText(std::string_view utf8, const std::string &rootText);

// The inspector's order: texts compared byte by byte, a prefix first (so upper case before
// lower case). Negative, 0 or positive.
int CompareItems(const std::string &a, const std::string &b);
// Sorts every level of the tree by CompareItems; items of equal text keep their order. The
// rows follow.
void SortItems(MemberItem &item);

} // namespace MemberScan
