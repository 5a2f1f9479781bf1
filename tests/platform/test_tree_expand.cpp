// Expand-all on a very deep branch stops at a depth the tree view survives.
#include "platform/TreeExpand.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TreeExpand, AsteriskOnADeepChainStopsAtADepthTheViewSurvives)
{
    QTreeWidget view;
    view.setHeaderHidden(true);
    view.resize(300, 400);
    TreeExpand::Install(&view);
    // A chain of 30,000 classes, each extending the last, built apart from the view, which then
    // takes it whole.
    const int depth = 30000;
    std::vector<QTreeWidgetItem *> chain;
    chain.push_back(new QTreeWidgetItem(QStringList{"C0"}));
    for (int i = 1; i < depth; ++i)
        chain.push_back(new QTreeWidgetItem(chain.back(), QStringList{QString("C%1").arg(i)}));
    view.addTopLevelItem(chain[0]);
    view.show();

    auto star = [&](int node) {
        view.setCurrentItem(chain[size_t(node)]);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, "*");
        QApplication::sendEvent(&view, &press);
        QApplication::processEvents();
    };
    auto expect = [&](int lastOpened) {
        EXPECT_TRUE(chain[size_t(lastOpened)]->isExpanded());
        EXPECT_FALSE(chain[size_t(lastOpened) + 1]->isExpanded());
        view.scrollToItem(chain[size_t(lastOpened) + 1]); // lays the rows out
        EXPECT_FALSE(view.visualItemRect(chain[size_t(lastOpened) + 1]).isEmpty());
    };
    star(0);
    expect(999); // a thousand levels below the node are shown
    // Pressed again and again further down, it never opens deeper than the view takes.
    for (int node = 1000; node <= 9000; node += 1000)
        star(node);
    expect(TreeExpand::kMaxDepth - 1);

    // Taken out of the view whole, then apart leaf first: deleting the top item would recurse
    // once per level.
    view.takeTopLevelItem(0);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        delete *it;
}

} // namespace
