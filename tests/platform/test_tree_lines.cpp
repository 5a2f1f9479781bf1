// Tree lines: a tree view shows dotted lines from each item to its parent and between siblings.
#include "platform/TreeLines.h"

#include <QImage>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The pixels of column x between y0 and y1 that differ from the background.
int marked(const QImage &img, int x, int y0, int y1, QRgb background)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        n += img.pixel(x, y) != background;
    return n;
}

TEST(TreeLines, LinkSiblingsAndChildrenToTheirParent)
{
    for (bool lines : {false, true}) {
        QTreeWidget tree;
        tree.setHeaderHidden(true);
        tree.setRootIsDecorated(true);
        if (lines)
            showTreeLines(&tree);
        auto *root = new QTreeWidgetItem(&tree, QStringList{"Object"});
        for (const char *name : {"Actor", "Brush", "Pawn"})
            new QTreeWidgetItem(root, QStringList{name});
        root->setExpanded(true);
        tree.resize(300, 200);
        tree.show();
        const QImage img = tree.viewport()->grab().toImage();
        const QRgb background = tree.palette().color(QPalette::Base).rgb();
        // The children's branch column: its middle, from the first child's row to the last's.
        const QRect first = tree.visualItemRect(root->child(0));
        const QRect last = tree.visualItemRect(root->child(2));
        const int x = first.left() - tree.indentation() / 2;
        const int dots = marked(img, x, first.top(), last.center().y(), background);
        if (lines)
            EXPECT_GT(dots, (last.center().y() - first.top()) / 3);
        else
            EXPECT_EQ(dots, 0) << "the style draws lines of its own: the test shows nothing";
    }
}

} // namespace
