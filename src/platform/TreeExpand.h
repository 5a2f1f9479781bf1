#pragma once
// Expand-all for the tree views ("*" on a node). The view lays out expanded rows recursively,
// one call per expanded level, so a very deep branch expanded whole overflows the stack; the
// expansion stops at a depth the view survives.
#include <QModelIndex>

class QTreeView;

namespace TreeExpand {

// Levels below the node that "*" opens at most.
constexpr int kMaxLevelsBelow = 1000;
// Depth from the top level below which nothing is opened, however often "*" is pressed.
constexpr int kMaxDepth = 10000;

// Expands index and its descendants down to kMaxLevelsBelow levels below it (and no deeper
// than kMaxDepth from the top).
void ExpandBelow(QTreeView *view, const QModelIndex &index);
// Makes "*" in view call ExpandBelow on the current node instead of the view's own unbounded
// expand-all.
void Install(QTreeView *view);

} // namespace TreeExpand
