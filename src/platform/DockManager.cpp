/*
 * Tracks the dock sites and carries one drag at a time from beginDrag through moveDrag to endDrag,
 * cancelDrag or escapeDrag. The state of the drag lives in drag_, and a null form there means that
 * no drag runs, so late moves and releases do nothing. Each move looks up the site under the
 * cursor, asks whether it accepts the window and updates the highlight and the outline. The
 * release repeats the lookup, resets drag_ and only then docks or floats the window, so handlers
 * called from there see no drag in progress.
 */
#include "platform/DockManager.h"

#include "platform/DragPanel.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QRubberBand>

#include <algorithm>

TDockManager &TDockManager::instance()
{
    static TDockManager m;
    return m;
}

void TDockManager::registerSite(TDockSite *s)
{
    sites_.emplace_back(s);
}

void TDockManager::unregisterSite(TDockSite *s)
{
    sites_.erase(std::remove_if(sites_.begin(), sites_.end(),
                                [s](const QPointer<TDockSite> &p) { return !p || p == s; }),
                 sites_.end());
    if (highlighted_ == s)
        highlighted_ = nullptr;
}

static TDragPanel *holdingPanel(TDockSite *site)
{
    // The nearest panel decides: a site nested deeper in a panel that holds a different site has
    // no holding panel and uses its own area.
    for (QWidget *p = site->parentWidget(); p; p = p->parentWidget())
        if (auto *dp = qobject_cast<TDragPanel *>(p))
            return dp->Site() == site ? dp : nullptr;
    return nullptr;
}

QRect TDockManager::dropZone(TDockSite *site) const
{
    if (TDragPanel *panel = holdingPanel(site)) {
        QRect r(panel->mapToGlobal(QPoint(0, 0)), panel->size());
        // A collapsed panel is a single pixel; give the drop a strip the user can hit.
        const int reach = 24;
        // The zone grows from the fixed outer edge towards the inner one. A SizeLeft panel 1 pixel
        // wide at x 1919 gets left 1919 - 24 + 1 = 1896, so 24 columns.
        switch (panel->edge()) {
        case TDragPanel::SizeRight:
            if (r.width() < reach)
                r.setWidth(reach);
            break;
        case TDragPanel::SizeLeft:
            if (r.width() < reach)
                r.setLeft(r.right() - reach + 1);
            break;
        case TDragPanel::SizeTop:
            if (r.height() < reach)
                r.setTop(r.bottom() - reach + 1);
            break;
        }
        return r;
    }
    return QRect(site->mapToGlobal(QPoint(0, 0)), site->size());
}

TDockSite *TDockManager::siteAt(const QPoint &global, TDockForm *dragged) const
{
    TDockSite *best = nullptr;
    bool bestFloating = false;
    long long bestArea = 0;
    for (const auto &p : sites_) {
        TDockSite *s = p.data();
        if (!s || !s->window()->isVisible())
            continue;
        if (dragged && dragged->isAncestorOf(s))
            continue;
        // The panel's visibility counts, not the site's, because an empty site is hidden while a
        // window fills its panel and must still be found.
        TDragPanel *panel = holdingPanel(s);
        if (!(panel ? panel->isVisible() : s->isVisible()))
            continue;
        const QRect z = dropZone(s);
        if (!z.contains(global))
            continue;
        const bool inFloating = qobject_cast<TDockForm *>(s->window()) != nullptr;
        const long long area = static_cast<long long>(z.width()) * z.height();
        // A site in a floating window wins even with the larger zone. Between equals the smaller
        // area wins, and on a tie the site registered first stays.
        if (!best || (inFloating && !bestFloating) ||
            (inFloating == bestFloating && area < bestArea)) {
            best = s;
            bestFloating = inFloating;
            bestArea = area;
        }
    }
    return best;
}

TDockSite *TDockManager::acceptingTarget(const QPoint &global) const
{
    TDockSite *s = siteAt(global, drag_.form);
    // The site the window came from is no target, so a drop there does not dock it again.
    if (!s || s == drag_.origin)
        return nullptr;
    return s->accepts(drag_.form) ? s : nullptr;
}

QRect TDockManager::floatRect(const QPoint &global) const
{
    TDockForm *f = drag_.form;
    return QRect(global - drag_.offset,
                 QSize(f->undockWidthOrFallback(), f->undockHeightOrFallback()));
}

namespace {
// Watches the keyboard while a drag runs, so Escape can call it off.
class TDragEscapeWatch : public QObject {
public:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape &&
            TDockManager::instance().dragging()) {
            TDockManager::instance().escapeDrag();
            return true;
        }
        return false;
    }
};
} // namespace

void TDockManager::beginDrag(TDockForm *f, const QPoint &global, bool live)
{
    // Clears what an unfinished drag left on screen before its state is overwritten.
    cancelDrag();
    if (!escapeWatch_) {
        escapeWatch_ = new TDragEscapeWatch;
        QCoreApplication::instance()->installEventFilter(escapeWatch_);
    }
    drag_.form = f;
    drag_.startPos = f->pos();
    drag_.origin = f->HostDockSite();
    drag_.live = live;
    drag_.moved = false;
    if (live)
        drag_.offset = global - f->frameGeometry().topLeft();
    else
        drag_.offset = QPoint(std::min(40, std::max(0, f->undockWidthOrFallback() / 2)),
                              TDockForm::captionStripHeight() / 2);
}

void TDockManager::showOutline(const QRect &r)
{
    if (!outline_)
        outline_ = new QRubberBand(QRubberBand::Rectangle);
    outline_->setGeometry(r);
    outline_->show();
    outline_->raise();
}

void TDockManager::clearHighlight()
{
    if (highlighted_)
        highlighted_->setDropHighlight(false);
    highlighted_ = nullptr;
    if (outline_)
        outline_->hide();
}

void TDockManager::moveDrag(const QPoint &global)
{
    TDockForm *f = drag_.form;
    if (!f)
        return;
    drag_.moved = true;
    if (drag_.live)
        f->move(global - drag_.offset);
    TDockSite *target = acceptingTarget(global);
    // The highlight changes a style sheet, so it is touched when the target changes and not on
    // each move.
    if (target != highlighted_) {
        if (highlighted_)
            highlighted_->setDropHighlight(false);
        highlighted_ = target;
        if (target)
            target->setDropHighlight(true);
    }
    if (target)
        showOutline(dropZone(target));
    else if (!drag_.live && !(drag_.origin && siteAt(global, f) == drag_.origin))
        showOutline(floatRect(global));
    else if (outline_)
        outline_->hide();
}

void TDockManager::endDrag(const QPoint &global)
{
    QPointer<TDockForm> f = drag_.form;
    if (!f)
        return;
    TDockSite *target = acceptingTarget(global);
    const bool onOrigin = drag_.origin && siteAt(global, f) == drag_.origin;
    const bool live = drag_.live;
    const bool moved = drag_.moved;
    // floatRect reads drag_, so it has to run before the reset below.
    const QRect fr = floatRect(global);
    clearHighlight();
    drag_ = Drag{};
    if (!moved)
        return;
    if (target) {
        if (f->ManualDock(target)) {
            f->ShowForm();
            f->FormEndDock();
        }
        return;
    }
    // The window has followed the cursor already, so just the handler is left to call.
    if (live) {
        // A floating window moved by its strip: the move is where the drag dropped it.
        f->FormEndDock();
        return;
    }
    if (onOrigin)
        return;
    if (f->ManualFloat(fr)) {
        f->ShowForm();
        f->FormEndDock();
    }
}

void TDockManager::cancelDrag()
{
    clearHighlight();
    drag_ = Drag{};
}

void TDockManager::escapeDrag()
{
    QPointer<TDockForm> f = drag_.form;
    // Copied out first because cancelDrag wipes drag_. A window that never moved, or was merely
    // outlined, needs no return.
    const bool live = drag_.live && drag_.moved;
    const QPoint start = drag_.startPos;
    cancelDrag();
    if (f && live)
        f->move(start);
}
