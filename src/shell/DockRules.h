#pragma once
// The main window's dock rules as plain decisions: which window a site accepts, how far a
// panel opens for its first window, which image a tab shows, what a View command does, and how
// the floating browser's place and tab position are stored.
#include <QString>

namespace DockRules {

// The three sites of the main window take a window only while the lock is off and only a
// window with a positive tag (editor windows and the floating browser have none).
bool mainSiteAccepts(bool locked, int tag);

// Size of a side panel after a drop: the first window opens a panel narrower than 12 pixels
// to its left-right dock width, at most 200; otherwise the panel keeps its width.
int sidePanelAfterDrop(int clientCount, int panelWidth, int lrDockWidth);
// The same for the bottom panel: under 64 pixels high, opened to the top-bottom dock height,
// at most 200.
int bottomPanelAfterDrop(int clientCount, int panelHeight, int tbDockHeight);

// Tab image by caption, case-sensitive.
int tabImageForCaption(const QString &caption);

enum class ViewAction { Show, HideAndFloat, BringToFront };
// A tool window's View command. The class inspector hides only when it is the active window;
// the others also when they are docked anywhere.
ViewAction viewToggle(bool visible, bool active, bool docked, bool inspector);

// Where the floating browser sits, as its section stores it under "DockSite".
enum class BrowserPlace { Floating, LeftPanel, RightPanel, Elsewhere };
BrowserPlace browserPlaceFromDockSite(int value);   // 1 left, 2 right, anything else floating
int browserDockSiteValue(BrowserPlace place);       // 1 left, 2 right, 0 otherwise

// "TabPosition": 0 top, 1 bottom, 2 left, 3 right; any other value means top.
enum class TabSide { Top = 0, Bottom = 1, Left = 2, Right = 3 };
TabSide tabSideFromValue(int value);
int tabSideValue(TabSide side);

} // namespace DockRules
