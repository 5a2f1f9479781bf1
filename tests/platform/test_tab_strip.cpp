// The file-tab strip: tabs appended in one run, as the reopening of many files adds them.
#include "platform/TabStrip.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct Shown {
    QStringList texts;
    std::vector<QRect> rects;
    std::vector<bool> visible;
    int current;
    int rows;
    bool operator==(const Shown &) const = default;
};

Shown shown(TabStrip &t)
{
    Shown s{{}, {}, {}, t.currentIndex(), t.rowCount()};
    for (int i = 0; i < t.count(); ++i) {
        s.texts << t.tabText(i);
        s.rects.push_back(t.tabRect(i));
        s.visible.push_back(t.isTabVisible(i));
    }
    return s;
}

} // namespace

// Tabs appended in a run take the places and sizes tabs added one by one take, on one line and
// on several, with tabs there before and one of those removed during the run.
TEST(TabStrip, TabsAppendedInARunAreAsIfAddedOneByOne)
{
    const QStringList before{"Actor.vsc", "gen1.vsc"};
    QStringList run;
    for (int i = 0; i < 12; ++i)
        run << (i % 3 ? "Gen" : "a much longer name than the others ") + QString::number(i) + ".vsc";
    for (const bool multiLine : {false, true}) {
        SCOPED_TRACE(multiLine ? "several rows" : "one line");
        TabStrip one, bulk;
        for (TabStrip *t : {&one, &bulk}) {
            t->setExpanding(false);
            t->setMultiLine(multiLine);
            t->resize(700, TabStrip::RowHeight);
            t->show();
            for (const QString &text : before)
                t->addTab(text);
        }
        for (const QString &text : run)
            one.setCurrentIndex(one.addTab(text));
        one.removeTab(0);
        bulk.hide(); // as the reopening hides it
        bulk.setAppending(true);
        for (int i = 0; i < run.size(); ++i) {
            bulk.addTab(run[i]);
            if (i == 4)
                bulk.removeTab(0);
        }
        bulk.setAppending(false);
        bulk.show();
        bulk.setCurrentIndex(bulk.count() - 1);
        QApplication::processEvents();
        EXPECT_EQ(shown(bulk), shown(one));
        if (multiLine) {
            EXPECT_GT(one.rowCount(), 1);
        }
    }
}
