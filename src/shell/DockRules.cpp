/*
 * Decides how docking behaves, with each function computing its answer from its arguments alone.
 * Callers pass in sizes and states and apply the result themselves; the remaining functions
 * translate places and tab sides to and from integers.
 */
#include "shell/DockRules.h"

#include <algorithm>

namespace DockRules {

bool mainSiteAccepts(bool locked, int tag)
{
    return !locked && tag > 0;
}

int sidePanelAfterDrop(int clientCount, int panelWidth, int lrDockWidth)
{
    // Only the first client opens a collapsed panel: at width 0, a dock width of 150 gives 150 and
    // one of 400 gives 200. A panel already 12 or wider keeps its width.
    if (clientCount == 1 && panelWidth < 12)
        return std::min(200, lrDockWidth);
    return panelWidth;
}

int bottomPanelAfterDrop(int clientCount, int panelHeight, int tbDockHeight)
{
    if (clientCount == 1 && panelHeight < 64)
        return std::min(200, tbDockHeight);
    return panelHeight;
}

int tabImageForCaption(const QString &caption)
{
    if (caption == QLatin1String("Object"))
        return 30;
    if (caption == QLatin1String("Package"))
        return 29;
    if (caption == QLatin1String("System"))
        return 28;
    return 51;
}

ViewAction viewToggle(bool visible, bool active, bool docked, bool inspector)
{
    if (!visible)
        return ViewAction::Show;
    // A docked view hides even when inactive, but an inactive inspector is brought to the front
    // first.
    if (active || (docked && !inspector))
        return ViewAction::HideAndFloat;
    return ViewAction::BringToFront;
}

BrowserPlace browserPlaceFromDockSite(int value)
{
    switch (value) {
    case 1:
        return BrowserPlace::LeftPanel;
    case 2:
        return BrowserPlace::RightPanel;
    // Unknown numbers count as floating, so 7 is written back as 0.
    default:
        return BrowserPlace::Floating;
    }
}

int browserDockSiteValue(BrowserPlace place)
{
    switch (place) {
    case BrowserPlace::LeftPanel:
        return 1;
    case BrowserPlace::RightPanel:
        return 2;
    default:
        return 0;
    }
}

TabSide tabSideFromValue(int value)
{
    switch (value) {
    case 1:
        return TabSide::Bottom;
    case 2:
        return TabSide::Left;
    case 3:
        return TabSide::Right;
    default:
        return TabSide::Top;
    }
}

int tabSideValue(TabSide side)
{
    // The result is the enumerator's own number, so reordering TabSide would break the match with
    // tabSideFromValue.
    return static_cast<int>(side);
}

} // namespace DockRules
