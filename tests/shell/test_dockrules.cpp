// The main window's dock rules as tables: acceptance, first-drop sizes, tab images, the View
// commands and the floating browser's stored values.
#include "shell/DockRules.h"

#include <gtest/gtest.h>

using namespace DockRules;

// A tag is accepted only when the site is unlocked and the tag is above 0; locking refuses even
// the tags 30 and 52 that are accepted otherwise.
TEST(DockRules, MainSitesAcceptPositiveTagsWhileUnlocked)
{
    struct Case {
        bool locked;
        int tag;
        bool accept;
    } cases[] = {
        {false, 30, true}, {false, 52, true}, {false, 1, true},   {false, 0, false},
        {false, -1, false}, {true, 30, false}, {true, 52, false}, {true, 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mainSiteAccepts(c.locked, c.tag), c.accept) << c.locked << " " << c.tag;
}

// With a count of 1, a size below the panel's threshold is replaced by the dock size, capped at
// 200. The side threshold is 12 and the bottom one 64, so size 63 with dock 120 stays 63 at the
// side but becomes 120 at the bottom. With other counts the size passes through.
TEST(DockRules, TheFirstDropOpensANarrowPanel)
{
    struct Case {
        int count, size, dock, side, bottom;
    } cases[] = {
        {1, 11, 500, 200, 200},  // capped at 200
        {1, 11, 150, 150, 150},
        {1, 1, 150, 150, 150},
        {1, 12, 150, 12, 150},   // side threshold reached: kept
        {1, 63, 120, 63, 120},   // bottom still under its threshold
        {1, 64, 120, 64, 64},    // bottom threshold reached: kept
        {2, 1, 150, 1, 1},       // a second window changes no size
        {0, 1, 150, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.size << " " << c.dock);
        EXPECT_EQ(sidePanelAfterDrop(c.count, c.size, c.dock), c.side);
        EXPECT_EQ(bottomPanelAfterDrop(c.count, c.size, c.dock), c.bottom);
    }
}

// Captions that match no entry get 51, which is also the image expected for "Inspector". Letter
// case and a trailing blank both count as a difference.
TEST(DockRules, TabImagesByExactCaption)
{
    struct Case {
        const char *caption;
        int image;
    } cases[] = {
        {"Object", 30}, {"Package", 29}, {"System", 28}, {"Inspector", 51},
        {"", 51},       {"object", 51},  {"System ", 51}, {"Class Hierarchy", 51},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tabImageForCaption(QString::fromLatin1(c.caption)), c.image) << c.caption;
}

// A hidden window is shown and an active one hidden, docked or not. The two kinds part only when a
// window is visible, inactive and docked: a tool is hidden, the inspector is brought forward.
TEST(DockRules, ViewCommandsShowHideOrBringForward)
{
    using A = ViewAction;
    struct Case {
        bool visible, active, docked;
        A tool, inspector;
    } cases[] = {
        {false, false, false, A::Show, A::Show},
        {false, false, true, A::Show, A::Show},
        {true, true, false, A::HideAndFloat, A::HideAndFloat},
        {true, true, true, A::HideAndFloat, A::HideAndFloat},
        {true, false, true, A::HideAndFloat, A::BringToFront},
        {true, false, false, A::BringToFront, A::BringToFront},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.visible << c.active << c.docked);
        // The last argument chooses between the tool rule and the inspector rule.
        EXPECT_EQ(viewToggle(c.visible, c.active, c.docked, false), c.tool);
        EXPECT_EQ(viewToggle(c.visible, c.active, c.docked, true), c.inspector);
    }
}

TEST(DockRules, BrowserPlaceAndTabPositionMapBothWays)
{
    using P = BrowserPlace;
    EXPECT_EQ(browserPlaceFromDockSite(1), P::LeftPanel);
    EXPECT_EQ(browserPlaceFromDockSite(2), P::RightPanel);
    // Stored values other than 1 and 2 fall back to floating.
    for (int v : {0, 3, -1, 7})
        EXPECT_EQ(browserPlaceFromDockSite(v), P::Floating) << v;
    EXPECT_EQ(browserDockSiteValue(P::Floating), 0);
    EXPECT_EQ(browserDockSiteValue(P::LeftPanel), 1);
    EXPECT_EQ(browserDockSiteValue(P::RightPanel), 2);
    // Elsewhere has no value of its own: it is stored as 0 and so reads back as Floating.
    EXPECT_EQ(browserDockSiteValue(P::Elsewhere), 0);

    using S = TabSide;
    // The index in this array is the stored value, so the order matters.
    const S sides[] = {S::Top, S::Bottom, S::Left, S::Right};
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(tabSideFromValue(v), sides[v]);
        EXPECT_EQ(tabSideValue(sides[v]), v);
    }
    // Values outside 0 to 3 read as Top.
    for (int v : {7, -1, 4})
        EXPECT_EQ(tabSideFromValue(v), S::Top) << v;
}
