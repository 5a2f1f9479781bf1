#pragma once
// Dotted tree lines for a tree view: from each item to its parent's line and between siblings,
// the root items included, drawn under the expand buttons of the view's own style.
class QTreeView;

void showTreeLines(QTreeView *view);
