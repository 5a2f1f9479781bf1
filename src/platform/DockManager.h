#pragma once
#include "platform/DockForm.h"

#include <QPoint>
#include <QPointer>
#include <QRect>

#include <vector>

class QRubberBand;

// Knows every dock site and runs the user's drags: finds the site under the cursor, asks it,
// highlights it, and docks, floats or moves the window when the drag ends. The end of a drag
// that docks, undocks or moves a window calls the window's end-dock handler.
class TDockManager {
public:
    static TDockManager &instance();

    const std::vector<QPointer<TDockSite>> &sites() const { return sites_; }
    // The area in which a drop reaches the site: its holding panel, widened to a reachable
    // strip when collapsed, or the site itself.
    QRect dropZone(TDockSite *site) const;
    // The site whose drop zone holds the global point, sites inside the dragged window
    // excluded; sites in floating windows come first, then the smallest zone.
    TDockSite *siteAt(const QPoint &global, TDockForm *dragged) const;

    // A user's drag. `live` moves the floating window itself with the cursor; otherwise (a tab
    // or a panel client dragged out) an outline shows where the window will float.
    void beginDrag(TDockForm *f, const QPoint &global, bool live);
    void moveDrag(const QPoint &global);
    void endDrag(const QPoint &global);
    void cancelDrag();
    // Escape during a drag: a floating window goes back where it was and nothing docks.
    void escapeDrag();
    bool dragging() const { return drag_.form != nullptr; }

private:
    friend class TDockSite;
    friend class TDockForm;
    TDockManager() = default;
    void registerSite(TDockSite *s);
    void unregisterSite(TDockSite *s);
    TDockSite *acceptingTarget(const QPoint &global) const;
    QRect floatRect(const QPoint &global) const;
    void showOutline(const QRect &r);
    void clearHighlight();

    std::vector<QPointer<TDockSite>> sites_;
    struct Drag {
        QPointer<TDockForm> form;
        QPointer<TDockSite> origin;
        QPoint offset;     // cursor position inside the window's frame
        QPoint startPos;   // the floating window's position when the drag began
        bool live = false;
        bool moved = false;
    } drag_;
    QPointer<TDockSite> highlighted_;
    QPointer<QRubberBand> outline_;
    QObject *escapeWatch_ = nullptr;
};
