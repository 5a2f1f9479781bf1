/*
 * Moves a tool window between floating, a tab in a dock site and a place in a plain panel, and
 * keeps its size, position and visibility consistent on the way. host_ and hostPanel_ tell which
 * state holds; both null means floating. A move by program first leaves the old host, which may
 * refuse, then joins the new one or becomes a top-level window, and finally calls onHostChanged.
 * Visibility is remembered in visibleInSite_ while docked, because Qt's own flag also depends on
 * the host and on the tab in front. The geometry helpers bring frames restored from a layout back
 * onto a screen.
 */
#include "platform/DockForm.h"

#include "platform/CaptionStrip.h"
#include "platform/DockManager.h"
#include "platform/DockSite.h"
#include "platform/DragPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

QPointer<QWidget> TDockForm::FloatingOwner;

// Qt::Tool makes the form a window of its own even with a parent. FloatingOwner turns null when
// its window is destroyed, and the form then simply has no parent.
TDockForm::TDockForm(QWidget *parent) : QWidget(parent ? parent : FloatingOwner.data(), Qt::Tool)
{
    strip_ = new TCaptionStrip(this);
    updateStrip();
}

TDockForm::~TDockForm()
{
    // A running drag has to be cancelled here, while the form is still whole: the manager's
    // guarded pointer is cleared only later, by the base class destructors.
    if (TDockManager::instance().drag_.form == this)
        TDockManager::instance().cancelDrag();
}

int TDockForm::captionStripHeight()
{
    return QFontMetrics(QApplication::font()).height() + 4;
}

QWidget *TDockForm::CaptionStrip() const
{
    return strip_;
}

void TDockForm::updateStrip()
{
    if (!strip_)
        return;
    const bool show = !host_;
    const int h = captionStripHeight();
    // The top margin keeps the form's layout clear of the strip, which lies outside any layout. In
    // a site the tab replaces the strip and the margin goes back to 0.
    setContentsMargins(0, show ? h : 0, 0, 0);
    strip_->setGeometry(0, 0, width(), h);
    strip_->setVisible(show);
    if (show)
        strip_->raise();
}

void TDockForm::KeepFloatingSizes()
{
    // While docked the host decides the size, so copying it would overwrite the remembered
    // floating size.
    if (!Floating())
        return;
    UndockWidth = width();
    LRDockWidth = width();
    UndockHeight = height();
    TBDockHeight = height();
}

int TDockForm::undockWidthOrFallback() const
{
    return UndockWidth > 0 ? UndockWidth : Width();
}

int TDockForm::undockHeightOrFallback() const
{
    return UndockHeight > 0 ? UndockHeight : Height();
}

int TDockForm::lrDockWidthOrFallback() const
{
    // The fall-backs chain: with LRDockWidth and UndockWidth both 0 and a form 300 wide, the
    // result is 300.
    return LRDockWidth > 0 ? LRDockWidth : undockWidthOrFallback();
}

int TDockForm::tbDockHeightOrFallback() const
{
    return TBDockHeight > 0 ? TBDockHeight : undockHeightOrFallback();
}

int TDockForm::Left() const
{
    if (Floating())
        return frameGeometry().left();
    if (host_)
        return mapTo(host_.data(), QPoint(0, 0)).x();
    return pos().x();
}

int TDockForm::Top() const
{
    if (Floating())
        return frameGeometry().top();
    if (host_)
        return mapTo(host_.data(), QPoint(0, 0)).y();
    return pos().y();
}

int TDockForm::Width() const
{
    return width();
}

int TDockForm::Height() const
{
    return height();
}

QSize FrameMargins(const QWidget *window)
{
    // A visible window gives its own measured frame. For a hidden one the largest width and height
    // among the visible top-level windows are combined: 2 x 30 and 8 x 0 give 8 x 30. If either
    // side is still zero, the fixed size is used.
    QSize margins = window->frameGeometry().size() - window->geometry().size();
    if (window->isVisible())
        return margins;
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible())
            margins = margins.expandedTo(w->frameGeometry().size() - w->geometry().size());
    return margins.isEmpty() ? QSize(8, 32) : margins;
}

QRect ReachableFrame(const QRect &frame)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return frame;
    // A strip the height of a title bar along the frame's top edge.
    constexpr int kTitle = 30;
    constexpr int kGrab = 100; // title bar to grab on a screen, when the frame is that wide
    const QRect title(frame.left(), frame.top(), frame.width(), std::min(kTitle, frame.height()));
    QScreen *best = nullptr;
    qint64 bestDistance = 0;
    for (QScreen *sc : screens) {
        const QRect a = sc->availableGeometry();
        const QRect on = a.intersected(title);
        // The title strip must lie on the screen in its full height and for at least 100 pixels,
        // or its whole width if narrower. On a screen 1920 wide, a frame 400 wide at x 1900 shows
        // only 20 and is moved to x 1520.
        if (on.height() == title.height() && on.width() >= std::min(kGrab, title.width()) &&
            frame.width() <= a.width() && frame.height() <= a.height())
            return frame;
        const QPoint d = a.center() - title.center();
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        // A screen the title strip touches beats one it does not; between equals the nearer centre
        // wins. The squares are 64-bit so that far-off stored positions do not overflow.
        if (!best || a.intersects(title) > best->availableGeometry().intersects(title) ||
            (a.intersects(title) == best->availableGeometry().intersects(title) &&
             distance < bestDistance)) {
            best = sc;
            bestDistance = distance;
        }
    }
    const QRect a = best->availableGeometry();
    // Brought wholly onto that screen, as little moved as that allows.
    QRect r(frame.topLeft(), frame.size().boundedTo(a.size()));
    // The size was cut to the screen first, so the upper limit cannot fall below the lower one, as
    // std::clamp requires. The + 1 is there because QRect::right() is left + width - 1.
    r.moveTo(std::clamp(r.left(), a.left(), a.right() + 1 - r.width()),
             std::clamp(r.top(), a.top(), a.bottom() + 1 - r.height()));
    return r;
}

void TDockForm::KeepReachable()
{
    if (!Floating())
        return;
    const QSize margins = FrameMargins(this);
    // The frame is built from the client size plus the margins, because frameGeometry() has no
    // borders in it before the window is shown.
    const QRect frame(frameGeometry().topLeft(), geometry().size() + margins);
    const QRect fit = ReachableFrame(frame);
    if (fit == frame)
        return;
    // resize() takes the size without the frame, move() the frame's corner, so the margins come
    // off the size only.
    resize(fit.size() - margins);
    move(fit.topLeft());
    // A window never shown saves its stored position, so the corrected one must go there too. -1
    // keeps its meaning of no position.
    if (StoredLeft != -1)
        StoredLeft = fit.left();
    if (StoredTop != -1)
        StoredTop = fit.top();
}

void TDockForm::SetLeft(int v)
{
    // Ignored while docked, where the host places the form; the same holds for the other three
    // setters.
    if (Floating())
        move(v, frameGeometry().top());
}

void TDockForm::SetTop(int v)
{
    if (Floating())
        move(frameGeometry().left(), v);
}

void TDockForm::SetWidth(int v)
{
    if (Floating())
        resize(v, height());
}

void TDockForm::SetHeight(int v)
{
    if (Floating())
        resize(width(), v);
}

bool TDockForm::leaveHost()
{
    // Only a site can refuse. The check comes first, so a refusal leaves the form where it was.
    if (host_ && !host_->removeClient(this))
        return false;
    if (hostPanel_)
        hostPanel_->removePanelClient(this);
    return true;
}

bool TDockForm::ManualDock(TDockSite *site)
{
    if (!site)
        return false;
    if (host_ == site)
        return true;
    // The new site is asked before the old one is left, so a refusal here changes nothing.
    if (!site->accepts(this))
        return false;
    return joinHost([&] { site->addClientTab(this); });
}

bool TDockForm::ManualDockPanel(TDragPanel *panel)
{
    if (!panel)
        return false;
    if (hostPanel_ == panel)
        return true;
    return joinHost([&] { panel->addPanelClient(this); });
}

bool TDockForm::joinHost(const std::function<void()> &join)
{
    // Both the visibility and the floating size must be read before leaving: FormVisible() answers
    // differently once the host changes, and docking resizes the form.
    const bool wasVisible = FormVisible();
    if (Floating()) {
        UndockWidth = width();
        UndockHeight = height();
    }
    if (!leaveHost())
        return false;
    visibleInSite_ = wasVisible;
    join();
    if (onHostChanged)
        onHostChanged();
    return true;
}

bool TDockForm::ManualFloat(const QRect &r)
{
    const bool wasVisible = FormVisible();
    // A form that already floats has no host to ask; it just moves to r, and onHostChanged still
    // runs.
    if (!leaveHost())
        return false;
    becomeFloating(r, wasVisible);
    if (onHostChanged)
        onHostChanged();
    return true;
}

void TDockForm::becomeFloating(const QRect &r, bool showIt)
{
    // While this is set, resizes do not reach FormResize, so overrides do not see half-changed
    // states.
    inFrameChange_ = true;
    host_ = nullptr;
    hostPanel_ = nullptr;
    // setParent() hides the widget, which is why a form that was shown needs the show() at the
    // end.
    if (!isWindow())
        setParent(FloatingOwner.data(), Qt::Tool);
    move(r.topLeft());
    resize(r.size());
    updateStrip();
    inFrameChange_ = false;
    if (showIt) {
        show();
        raise();
    }
}

void TDockForm::ShowForm()
{
    if (host_) {
        // The flag is set even if the form has no tab, so FormVisible() reports what was asked
        // for. The page itself is shown only when it really became the current one.
        visibleInSite_ = true;
        int i = host_->indexOf(this);
        if (i >= 0) {
            host_->setTabVisible(i, true);
            host_->setCurrentIndex(i);
            if (host_->currentWidget() == this)
                QWidget::setVisible(true);
        }
        return;
    }
    if (hostPanel_) {
        show();
        return;
    }
    show();
    raise();
    activateWindow();
}

void TDockForm::HideForm()
{
    if (host_) {
        visibleInSite_ = false;
        int i = host_->indexOf(this);
        if (i >= 0) {
            const bool wasCurrent = host_->currentWidget() == this;
            host_->setTabVisible(i, false);
            // Hiding the current tab normally brings another to the front. If this form is still
            // current, no other tab took over and its page has to be hidden directly.
            if (wasCurrent && host_->currentWidget() == this)
                QWidget::setVisible(false);
        }
        return;
    }
    hide();
}

bool TDockForm::FormVisible() const
{
    // A page behind another tab or in a hidden panel is not visible to Qt though it counts as
    // shown, so the flag answers here.
    if (host_ || hostPanel_)
        return visibleInSite_;
    return isVisible();
}

bool TDockForm::IsActiveForm() const
{
    if (!isActiveWindow())
        return false;
    if (isWindow())
        return true;
    // A docked form shares its window with others, so only keyboard focus inside it makes it the
    // active one.
    QWidget *fw = QApplication::focusWidget();
    return fw && (fw == this || isAncestorOf(fw));
}

void TDockForm::setVisible(bool visible)
{
    // A window in a plain panel is shown and hidden like a floating one; the flag keeps what
    // the program asked for while the panel itself is still hidden.
    if (hostPanel_ && !inFrameChange_)
        visibleInSite_ = visible;
    QWidget::setVisible(visible);
}

void TDockForm::EnsureOnScreen()
{
    if (!Floating())
        return;
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return;
    const QRect r = frameGeometry();
    QScreen *best = nullptr;
    long long bestDist = LLONG_MAX;
    for (QScreen *s : screens) {
        const QRect g = s->geometry();
        // Any overlap with a screen is enough, which is looser than KeepReachable().
        if (g.intersects(r))
            return;
        // The distance runs from the frame's centre to the screen's nearest edge: centre x 2500
        // and a right edge of 1919 give 581, and a centre within the screen's span gives 0.
        const long long dx = r.center().x() < g.left()    ? g.left() - r.center().x()
                             : r.center().x() > g.right() ? r.center().x() - g.right()
                                                          : 0;
        const long long dy = r.center().y() < g.top()      ? g.top() - r.center().y()
                             : r.center().y() > g.bottom() ? r.center().y() - g.bottom()
                                                           : 0;
        const long long d = dx * dx + dy * dy;
        if (d < bestDist) {
            bestDist = d;
            best = s;
        }
    }
    const QRect a = best->availableGeometry();
    // For a window wider than the screen the inner max keeps the limits in order: 2000 on 1920
    // would give -80, so the left edge goes to 0 and the title's start stays in view.
    const int x = std::clamp(r.left(), a.left(), std::max(a.left(), a.right() - r.width() + 1));
    const int y = std::clamp(r.top(), a.top(), std::max(a.top(), a.bottom() - r.height() + 1));
    move(x, y);
}

void TDockForm::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (strip_)
        strip_->setGeometry(0, 0, width(), captionStripHeight());
    if (!inFrameChange_)
        FormResize();
}

void TDockForm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // From now on LeftToSave() and TopToSave() report the real position instead of the stored one.
    wasShown_ = true;
    if (isWindow())
        EnsureOnScreen();
    if (strip_ && strip_->isVisible())
        strip_->raise();
}

void TDockForm::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (strip_ && (e->type() == QEvent::WindowTitleChange ||
                   e->type() == QEvent::ActivationChange))
        strip_->update();
}

bool TDockForm::event(QEvent *e)
{
    const bool r = QWidget::event(e);
    // A new child is stacked above its siblings and would cover the strip. isHidden() is tested,
    // not isVisible(), because children are often added before the form itself is on screen.
    if (e->type() == QEvent::ChildAdded && strip_ && !strip_->isHidden())
        strip_->raise();
    return r;
}

void TDockForm::closeEvent(QCloseEvent *e)
{
    // Qt hides the window only after this handler returns, so FormClose() still runs with the form
    // in place.
    e->accept();
    FormClose();
}
