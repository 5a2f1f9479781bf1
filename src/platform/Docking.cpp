/*
 * Lets tool windows float, sit as tabs in sites or fill a side panel, and lets the user drag them
 * between these places. A drag starts on a window's caption strip or a site's tab bar; both feed
 * the single TDockManager, which finds the site under the cursor and on release calls ManualDock
 * or ManualFloat. Those leave the old host, enter the new one and report through onHostChanged.
 * Windows, sites and panels write to shared fields such as host_, hostPanel_ and visibleInSite_,
 * so these must change together with the widget's parent. Drag positions are global screen
 * coordinates.
 */
#include "platform/Docking.h"

#include <QCoreApplication>

#include <QKeyEvent>

#include "platform/ImageList.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QRubberBand>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>
#include <climits>

// ---- caption strip -----------------------------------------------------------------------

// The strip across the top of a floating window: shows the caption, closes the window, and
// starts the user's drag.
class TCaptionStrip : public QWidget {
public:
    explicit TCaptionStrip(TDockForm *form) : QWidget(form), form_(form)
    {
        setObjectName("CaptionStrip");
        setCursor(Qt::SizeAllCursor);
        close_ = new QToolButton(this);
        close_->setObjectName("CaptionClose");
        close_->setAutoRaise(true);
        close_->setCursor(Qt::ArrowCursor);
        close_->setText(QStringLiteral("\u00d7"));
        // A click on the button must not pull the keyboard focus out of the window's contents.
        close_->setFocusPolicy(Qt::NoFocus);
        // With the form as context object, the connection ends when the form is destroyed. close()
        // leads to closeEvent and so to FormClose.
        QObject::connect(close_, &QToolButton::clicked, form, [form] { form->close(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const bool active = form_->isActiveWindow();
        p.fillRect(rect(), active ? palette().color(QPalette::Highlight) : QColor(110, 110, 120));
        p.setPen(active ? palette().color(QPalette::HighlightedText) : QColor(240, 240, 240));
        // In a strip 200 wide and 20 high the button takes 20, so the text runs from x 4 to 177
        // and is elided beyond 174 pixels.
        QRect textRect = rect().adjusted(4, 0, -(close_->width() + 2), 0);
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(form_->windowTitle(), Qt::ElideRight,
                                            textRect.width()));
    }
    void resizeEvent(QResizeEvent *) override
    {
        const int h = height();
        close_->setGeometry(width() - h, 0, h, h);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        pressed_ = true;
        dragging_ = false;
        pressGlobal_ = e->globalPosition().toPoint();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!pressed_ || !(e->buttons() & Qt::LeftButton))
            return;
        const QPoint g = e->globalPosition().toPoint();
        auto &mgr = TDockManager::instance();
        if (!dragging_) {
            // Smaller moves still count as a click. The length is the sum of both axes, so 6
            // across and 5 down make 11.
            if ((g - pressGlobal_).manhattanLength() < QApplication::startDragDistance())
                return;
            dragging_ = true;
            // Starts from the press point, not the present one, so the cursor stays on the spot it
            // grabbed. A top-level window moves live; one inside a panel is dragged as an outline.
            mgr.beginDrag(form_, pressGlobal_, form_->isWindow());
        }
        mgr.moveDrag(g);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        const bool wasDragging = dragging_;
        // Reset before endDrag, which can dock the window and hide this strip.
        pressed_ = dragging_ = false;
        if (wasDragging)
            TDockManager::instance().endDrag(e->globalPosition().toPoint());
    }

private:
    TDockForm *form_;
    QToolButton *close_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressGlobal_;
};

// ---- TDockForm ---------------------------------------------------------------------------

QPointer<QWidget> TDockForm::FloatingOwner;

// FloatingOwner is read here and again in becomeFloating, so a window built with another parent
// passes to the owner once it has been docked and floated.
TDockForm::TDockForm(QWidget *parent) : QWidget(parent ? parent : FloatingOwner.data(), Qt::Tool)
{
    // Building the strip sends ChildAdded to this window before strip_ is assigned, so event() has
    // to test the pointer.
    strip_ = new TCaptionStrip(this);
    updateStrip();
}

TDockForm::~TDockForm()
{
    // Ends the drag while the window still exists, so no outline or highlighted site is left
    // behind.
    if (TDockManager::instance().drag_.form == this)
        TDockManager::instance().cancelDrag();
}

int TDockForm::captionStripHeight()
{
    // A font 16 pixels high gives a strip of 20. It follows the application font, so the result
    // can differ between calls.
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
    // Depends on the site alone: floating windows and panel clients show the strip, tab pages do
    // not and get the margin back.
    const bool show = !host_;
    const int h = captionStripHeight();
    setContentsMargins(0, show ? h : 0, 0, 0);
    strip_->setGeometry(0, 0, width(), h);
    strip_->setVisible(show);
    if (show)
        strip_->raise();
}

void TDockForm::KeepFloatingSizes()
{
    // Skipped while docked, where width and height are those of the page.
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
    // The fall-backs chain: LRDockWidth 0 and UndockWidth 300 give 300, and with both unset the
    // present width is returned.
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
    // The tab widget puts an inner stack between site and page, so pos() would be relative to that
    // stack; mapTo gives the place inside the site itself.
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

void TDockForm::SetLeft(int v)
{
    // A hosted window is placed by its host's layout, so the value is dropped. The frame's top is
    // passed back because move() positions the frame, and the client area's top would push the
    // window down by its title bar.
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
    // removeClient runs the site's veto before it touches anything, so a false here means nothing
    // has changed. A panel has no veto.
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
    // Already there counts as success, without running the site's handlers or onHostChanged.
    if (host_ == site)
        return true;
    // Asked while the window is still in its old place, so a refusal costs nothing.
    if (!site->accepts(this))
        return false;
    // Must be taken before leaveHost clears the host pointers, since FormVisible picks its source
    // by them.
    const bool wasVisible = FormVisible();
    // The last moment at which the floating size is known; the new host resizes the window. Coming
    // from another host, the sizes kept earlier stand.
    if (Floating()) {
        UndockWidth = width();
        UndockHeight = height();
    }
    if (!leaveHost())
        return false;
    // addClientTab reads this flag to show or hide the new tab, so it has to be set first.
    visibleInSite_ = wasVisible;
    site->addClientTab(this);
    if (onHostChanged)
        onHostChanged();
    return true;
}

bool TDockForm::ManualDockPanel(TDragPanel *panel)
{
    if (!panel)
        return false;
    // A repeated request for the same panel succeeds without a new layout pass or a callback.
    if (hostPanel_ == panel)
        return true;
    const bool wasVisible = FormVisible();
    if (Floating()) {
        UndockWidth = width();
        UndockHeight = height();
    }
    if (!leaveHost())
        return false;
    // addPanelClient applies this flag after reparenting, which hides the widget.
    visibleInSite_ = wasVisible;
    panel->addPanelClient(this);
    if (onHostChanged)
        onHostChanged();
    return true;
}

bool TDockForm::ManualFloat(const QRect &r)
{
    // Saved so that a hidden window floats hidden; after leaveHost the question would go to the
    // widget itself.
    const bool wasVisible = FormVisible();
    if (!leaveHost())
        return false;
    becomeFloating(r, wasVisible);
    if (onHostChanged)
        onHostChanged();
    return true;
}

void TDockForm::becomeFloating(const QRect &r, bool showIt)
{
    // Keeps the resize below from FormResize, whose handler would see a window halfway between two
    // hosts.
    inFrameChange_ = true;
    host_ = nullptr;
    hostPanel_ = nullptr;
    // After removeTab or removeWidget the old host is still the parent, so the window is made
    // top-level here. If it floats already this is skipped, because setParent hides a widget.
    if (!isWindow())
        setParent(FloatingOwner.data(), Qt::Tool);
    move(r.topLeft());
    resize(r.size());
    updateStrip();
    inFrameChange_ = false;
    if (showIt) {
        // Shown after the flag is cleared and the geometry is set, so the window appears in its
        // new place.
        show();
        raise();
    }
}

void TDockForm::ShowForm()
{
    if (host_) {
        visibleInSite_ = true;
        int i = host_->indexOf(this);
        if (i >= 0) {
            host_->setTabVisible(i, true);
            host_->setCurrentIndex(i);
            // After HideForm on the last visible tab the page is still current but hidden, and
            // setCurrentIndex would not show it again.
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
            // Hiding the current tab normally moves on to another. If none is visible, this page
            // stays current and has to be hidden directly.
            if (wasCurrent && host_->currentWidget() == this)
                QWidget::setVisible(false);
        }
        return;
    }
    hide();
}

bool TDockForm::FormVisible() const
{
    // A window on a background tab is not visible to Qt yet counts as shown here.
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
    // When docked, isActiveWindow is true for every page of the active window, so the one holding
    // the focus is meant.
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
        // Touching one screen is enough, even if just a corner shows; the window then keeps its
        // place.
        if (g.intersects(r))
            return;
        // Gap between the window's centre and the screen, zero inside its span: a centre at x 2100
        // and a right edge at 1919 give 181. The squares are summed in 64 bits.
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
    // The largest left that still shows the whole window: right edge 1919 and width 400 give 1520.
    // A window wider than the area would make that less than a.left(), so max raises it and the
    // window starts at the left edge.
    const int x = std::clamp(r.left(), a.left(), std::max(a.left(), a.right() - r.width() + 1));
    const int y = std::clamp(r.top(), a.top(), std::max(a.top(), a.bottom() - r.height() + 1));
    move(x, y);
}

void TDockForm::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The strip is in no layout, so its width has to follow by hand.
    if (strip_)
        strip_->setGeometry(0, 0, width(), captionStripHeight());
    if (!inFrameChange_)
        FormResize();
}

void TDockForm::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
}

void TDockForm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // From now on LeftToSave and TopToSave report the real position in place of the stored one.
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
    // New children are stacked on top and would cover the strip. isHidden, unlike isVisible, does
    // not depend on the window being shown.
    if (e->type() == QEvent::ChildAdded && strip_ && !strip_->isHidden())
        strip_->raise();
    return r;
}

void TDockForm::closeEvent(QCloseEvent *e)
{
    // Qt hides the window after an accepted close event, so FormClose runs while it is still up.
    e->accept();
    FormClose();
}

// ---- TDockSite ---------------------------------------------------------------------------

TDockSite::TDockSite(int tag, QWidget *parent) : QTabWidget(parent), Tag(tag)
{
    setDocumentMode(true);
    setUsesScrollButtons(true);
    tabBar()->installEventFilter(this);
    TDockManager::instance().registerSite(this);
}

TDockSite::~TDockSite()
{
    TDockManager::instance().unregisterSite(this);
}

int TDockSite::DockClientCount() const
{
    return count();
}

TDockForm *TDockSite::DockClient(int i) const
{
    // Returns null for an index out of range and for a page that is no dockable window, so callers
    // test the result.
    return qobject_cast<TDockForm *>(widget(i));
}

namespace {
// Tab texts treat "&" as an access-key mark; a caption such as "Errors & Warnings" shows as is.
QString shownText(const QString &caption)
{
    QString t = caption;
    return t.replace(QLatin1Char('&'), QLatin1String("&&"));
}
} // namespace

void TDockSite::setTabCaption(int i, const QString &caption)
{
    setTabText(i, shownText(caption));
    // Stored unescaped: for "A & B" the tab text is "A && B", while tabCaption must return the
    // original.
    tabBar()->setTabData(i, caption);
    refreshImages();
}

QString TDockSite::tabCaption(int i) const
{
    return tabBar()->tabData(i).toString();
}

void TDockSite::refreshImages()
{
    for (int i = 0; i < count(); ++i) {
        QIcon icon;
        if (ShowImages && Images && onGetImageIndex)
            icon = Images->icon(onGetImageIndex(this, i));
        // An empty icon is set as well, which removes an image shown earlier when images are
        // switched off.
        setTabIcon(i, icon);
    }
}

bool TDockSite::accepts(TDockForm *f)
{
    // A window never docks into a site inside itself (the browser into its own tabs).
    if (!f || f->isAncestorOf(this))
        return false;
    return !onDockOver || onDockOver(this, f);
}

// Asks for acceptance itself, which addClientTab leaves to its caller. The window must already be
// out of its former host, with visibleInSite_ set.
bool TDockSite::insertClient(TDockForm *f)
{
    if (!accepts(f))
        return false;
    addClientTab(f);
    return true;
}

void TDockSite::addClientTab(TDockForm *f)
{
    // Covers the resize and show calls that addTab sets off; they belong to the change of host and
    // not to the user.
    f->inFrameChange_ = true;
    f->host_ = this;
    f->hostPanel_ = nullptr;
    // Needs host_ set above: the strip and its margin go before the page is laid out.
    f->updateStrip();
    const int i = addTab(f, shownText(f->windowTitle()));
    tabBar()->setTabData(i, f->windowTitle());
    setTabVisible(i, f->visibleInSite_);
    // A hidden window must not become current. As the first page it becomes current by itself, so
    // it is hidden directly in the last branch.
    if (f->visibleInSite_)
        setCurrentIndex(i);
    else if (currentWidget() == f)
        f->QWidget::setVisible(false);
    f->inFrameChange_ = false;
    // The handler finds the tab complete and may change its caption, so images and the signal come
    // after it.
    if (onDockDrop)
        onDockDrop(this, f);
    refreshImages();
    emit clientsChanged();
}

bool TDockSite::removeClient(TDockForm *f)
{
    if (onUnDock && !onUnDock(this, f))
        return false;
    const int i = indexOf(f);
    // Takes the page out without deleting it. The window stays a child inside the site until its
    // next host or becomeFloating reparents it.
    if (i >= 0)
        removeTab(i);
    f->host_ = nullptr;
    refreshImages();
    emit clientsChanged();
    return true;
}

void TDockSite::setDropHighlight(bool on)
{
    setProperty("dropTarget", on);
    // The selector names the class so that the border does not spread to child widgets; an empty
    // sheet takes it away.
    setStyleSheet(on ? QStringLiteral("TDockSite { border: 2px solid palette(highlight); }")
                     : QString());
}

bool TDockSite::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != tabBar())
        return false;
    auto &mgr = TDockManager::instance();
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(e);
        if (me->button() == Qt::LeftButton) {
            pressIndex_ = tabBar()->tabAt(me->position().toPoint());
            pressPos_ = me->globalPosition().toPoint();
            tabDragging_ = false;
        }
        // The press is passed on, so the tab bar still selects the tab.
        return false;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(e);
        if (pressIndex_ < 0 || !(me->buttons() & Qt::LeftButton))
            return false;
        const QPoint g = me->globalPosition().toPoint();
        if (!tabDragging_) {
            // Moving along the tab row is the tab bar's own business; leaving it drags out.
            if ((g - pressPos_).manhattanLength() < QApplication::startDragDistance())
                return false;
            // A margin of 8 pixels around the bar: with a height of 24, y from -8 to 31 still
            // belongs to the tab bar.
            const QRect near = tabBar()->rect().adjusted(-8, -8, 8, 8);
            if (near.contains(me->position().toPoint()))
                return false;
            TDockForm *f = DockClient(pressIndex_);
            if (!f)
                return false;
            tabDragging_ = true;
            // Never live: the page stays in the site and an outline moves until the drop. The
            // press point is handed over, although this kind of drag uses a fixed offset.
            mgr.beginDrag(f, pressPos_, false);
        }
        mgr.moveDrag(g);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(e);
        // Forgotten before the drop, since endDrag may remove this tab and renumber the others.
        pressIndex_ = -1;
        if (!tabDragging_ || me->button() != Qt::LeftButton)
            return false;
        tabDragging_ = false;
        mgr.endDrag(me->globalPosition().toPoint());
        return true;
    }
    default:
        return false;
    }
}

// ---- TDragPanel --------------------------------------------------------------------------

// The inner edge of a drag panel, which the user drags to resize it.
class TPanelGrip : public QWidget {
public:
    explicit TPanelGrip(TDragPanel *panel) : QWidget(panel), panel_(panel)
    {
        setObjectName("PanelGrip");
        setCursor(panel->edge() == TDragPanel::SizeTop ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        dragging_ = true;
        // Global coordinates are needed because the grip moves along with the panel while it is
        // dragged.
        startGlobal_ = e->globalPosition().toPoint();
        startSize_ = panel_->PanelSize();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!dragging_)
            return;
        // The size is worked out from the press and not from the last move, so clamping loses
        // nothing. From 200, 30 pixels to the right give 230 for SizeRight and 170 for SizeLeft;
        // for SizeTop, upward is larger.
        const QPoint d = e->globalPosition().toPoint() - startGlobal_;
        int v = startSize_;
        int limit = INT_MAX;
        switch (panel_->edge()) {
        case TDragPanel::SizeRight:
            v += d.x();
            break;
        case TDragPanel::SizeLeft:
            v -= d.x();
            break;
        case TDragPanel::SizeTop:
            v -= d.y();
            break;
        }
        // Leaves 20 pixels of the parent free: a parent 800 wide allows 780. The limit never drops
        // below MinSize, which the clamp below relies on.
        if (QWidget *pw = panel_->parentWidget())
            limit = std::max(panel_->MinSize, (panel_->edge() == TDragPanel::SizeTop
                                                   ? pw->height()
                                                   : pw->width()) -
                                                  20);
        v = std::clamp(v, panel_->MinSize, limit);
        if (v != panel_->PanelSize())
            panel_->SetPanelSize(v);
    }
    void mouseReleaseEvent(QMouseEvent *) override { dragging_ = false; }

private:
    TDragPanel *panel_;
    bool dragging_ = false;
    QPoint startGlobal_;
    int startSize_ = 0;
};

TDragPanel::TDragPanel(Edge edge, QWidget *parent) : QWidget(parent), edge_(edge)
{
    layout_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    grip_ = new TPanelGrip(this);
    // Starts collapsed to one pixel; dropZone still offers a wider strip for the first drop.
    SetPanelSize(1);
}

QWidget *TDragPanel::Grip() const
{
    return grip_;
}

int TDragPanel::PanelSize() const
{
    return size_;
}

void TDragPanel::SetPanelSize(int v)
{
    // Fixing the size sends a resize whose handler may ask for another size (an empty panel
    // snapping back): that request is applied here once the current one is done, so the
    // minimum of one size never mixes with the maximum of the other.
    requestedSize_ = std::max(1, v);
    // A call from inside the resize just leaves its wish in requestedSize_ for the loop below.
    if (settingSize_)
        return;
    settingSize_ = true;
    // If a handler answers a size of 200 by asking for 1, the first pass ends with 200 against 1
    // and a second pass applies 1. It ends once a pass brings no new request.
    do {
        size_ = requestedSize_;
        if (edge_ == SizeTop)
            setFixedHeight(size_);
        else
            setFixedWidth(size_);
        placeGrip();
    } while (size_ != requestedSize_);
    settingSize_ = false;
}

void TDragPanel::placeGrip()
{
    if (!grip_)
        return;
    // Four pixels thick, or as thin as a collapsed panel: at width 200 the grip of a SizeRight
    // panel starts at 196, at width 1 it covers that pixel.
    const int g = std::min(4, edge_ == SizeTop ? height() : width());
    switch (edge_) {
    case SizeRight:
        grip_->setGeometry(width() - g, 0, g, height());
        break;
    case SizeLeft:
        grip_->setGeometry(0, 0, g, height());
        break;
    case SizeTop:
        grip_->setGeometry(0, 0, width(), g);
        break;
    }
    grip_->raise();
}

void TDragPanel::setContent(QWidget *w)
{
    // The old content leaves the layout but is neither deleted nor hidden here.
    if (content_)
        layout_->removeWidget(content_);
    content_ = w;
    // Otherwise the previous site would go on triggering updates for a panel that no longer shows
    // it.
    if (site_)
        disconnect(site_, nullptr, this, nullptr);
    // The content may be the site itself or a container, in which case the first site found inside
    // counts.
    site_ = qobject_cast<TDockSite *>(w);
    if (!site_ && w)
        site_ = w->findChild<TDockSite *>();
    if (site_)
        connect(site_, &TDockSite::clientsChanged, this, [this] { updateContentVisibility(); });
    if (w)
        layout_->addWidget(w, 1);
    placeGrip();
}

void TDragPanel::addPanelClient(TDockForm *f)
{
    f->inFrameChange_ = true;
    f->host_ = nullptr;
    f->hostPanel_ = this;
    f->setParent(this, Qt::Widget);
    // Placed above the content, with the same stretch, so both share the height while both are
    // visible.
    layout_->insertWidget(0, f, 1);
    f->updateStrip();
    // setParent has hidden the window, so the wanted state is put back. The caller sets
    // visibleInSite_ beforehand.
    f->QWidget::setVisible(f->visibleInSite_);
    f->inFrameChange_ = false;
    panelClient_ = f;
    updateContentVisibility();
    placeGrip();
}

void TDragPanel::removePanelClient(TDockForm *f)
{
    // The window stays a child of the panel after this; the next host or becomeFloating gives it a
    // new parent.
    layout_->removeWidget(f);
    f->hostPanel_ = nullptr;
    if (panelClient_ == f)
        panelClient_ = nullptr;
    updateContentVisibility();
}

bool TDragPanel::HasDockedContent() const
{
    // Hidden windows count too, since their tabs or their place in the panel still exist.
    return panelClient_ || (site_ && site_->DockClientCount() > 0);
}

// Acts when the content is the site itself; a container around a site stays visible. Called after
// each change of the panel client and on clientsChanged, so the site comes back with its first
// tab.
void TDragPanel::updateContentVisibility()
{
    // An empty site gives the whole panel to the window docked into the panel itself.
    if (content_ && site_ && content_ == site_)
        content_->setVisible(!(panelClient_ && site_->DockClientCount() == 0));
}

void TDragPanel::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    placeGrip();
    // Comes last because the handler may call SetPanelSize, which places the grip again.
    if (onResize)
        onResize();
}

bool TDragPanel::event(QEvent *e)
{
    const bool r = QWidget::event(e);
    if (e->type() == QEvent::ChildAdded && grip_)
        grip_->raise();
    return r;
}

// ---- TDockManager ------------------------------------------------------------------------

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
    // Also drops entries whose site is already gone, and clears the highlight so that a dying site
    // is not styled again.
    sites_.erase(std::remove_if(sites_.begin(), sites_.end(),
                                [s](const QPointer<TDockSite> &p) { return !p || p == s; }),
                 sites_.end());
    if (highlighted_ == s)
        highlighted_ = nullptr;
}

static TDragPanel *holdingPanel(TDockSite *site)
{
    // Stops at the first panel above the site. If that panel manages another site, the result is
    // null and the site is measured by itself.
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
        // Each case keeps the outer edge and widens inwards. A SizeTop panel 1 pixel high with its
        // bottom at 1079 gets top 1079 - 24 + 1 = 1056.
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
        // Otherwise a dragged window with a site of its own would find that site under the cursor
        // and hide the one beneath.
        if (dragged && dragged->isAncestorOf(s))
            continue;
        // An empty site may be hidden behind its panel's client, so a held site is judged by the
        // panel.
        TDragPanel *panel = holdingPanel(s);
        if (!(panel ? panel->isVisible() : s->isVisible()))
            continue;
        const QRect z = dropZone(s);
        if (!z.contains(global))
            continue;
        const bool inFloating = qobject_cast<TDockForm *>(s->window()) != nullptr;
        const long long area = static_cast<long long>(z.width()) * z.height();
        // A site of 600 by 400 in a floating window beats one of 200 by 100 in an ordinary window.
        // Within the same kind the smaller zone wins, which picks the inner of two nested sites.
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
    // The origin is ruled out before accepts, so onDockOver is not asked about a window the site
    // already holds.
    TDockSite *s = siteAt(global, drag_.form);
    if (!s || s == drag_.origin)
        return nullptr;
    return s->accepts(drag_.form) ? s : nullptr;
}

QRect TDockManager::floatRect(const QPoint &global) const
{
    TDockForm *f = drag_.form;
    // A cursor at (500, 300) with offset (40, 10) puts the corner at (460, 290). drag_.form must
    // be set, which both callers check.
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
            // Swallows the key so that Escape does not also close something else; without a drag
            // it passes through.
            return true;
        }
        return false;
    }
};
} // namespace

void TDockManager::beginDrag(TDockForm *f, const QPoint &global, bool live)
{
    // Also ends a drag whose release never arrived.
    cancelDrag();
    if (!escapeWatch_) {
        escapeWatch_ = new TDragEscapeWatch;
        // Installed once on the application, since the key goes to whichever widget has the focus,
        // and kept for later drags.
        QCoreApplication::instance()->installEventFilter(escapeWatch_);
    }
    drag_.form = f;
    drag_.startPos = f->pos();
    drag_.origin = f->HostDockSite();
    drag_.live = live;
    drag_.moved = false;
    // A live window keeps the exact grab point. An outline uses half the strip height and at most
    // 40 pixels across: width 300 gives 40, width 60 gives 30.
    if (live)
        drag_.offset = global - f->frameGeometry().topLeft();
    else
        drag_.offset = QPoint(std::min(40, std::max(0, f->undockWidthOrFallback() / 2)),
                              TDockForm::captionStripHeight() / 2);
}

void TDockManager::showOutline(const QRect &r)
{
    // Has no parent, so it is a window of its own and can be drawn anywhere on the desktop; it is
    // reused afterwards.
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
    // Done on a change of target alone, as each switch sets a style sheet.
    if (target != highlighted_) {
        if (highlighted_)
            highlighted_->setDropHighlight(false);
        highlighted_ = target;
        if (target)
            target->setDropHighlight(true);
    }
    // Over a target the outline marks its zone. Elsewhere it shows the future floating place,
    // except over the origin, where a drop does nothing, and for a live window, which shows
    // itself.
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
    // Everything that depends on drag_ is worked out here, before the reset; floatRect would find
    // no window afterwards.
    TDockSite *target = acceptingTarget(global);
    const bool onOrigin = drag_.origin && siteAt(global, f) == drag_.origin;
    const bool live = drag_.live;
    const bool moved = drag_.moved;
    const QRect fr = floatRect(global);
    clearHighlight();
    // Cleared before docking, so that handlers run with dragging() false and may start something
    // new.
    drag_ = Drag{};
    if (!moved)
        return;
    if (target) {
        // Can still fail when the present site refuses to let go; the window then stays and no
        // end-dock handler runs.
        if (f->ManualDock(target)) {
            f->ShowForm();
            f->FormEndDock();
        }
        return;
    }
    if (live) {
        // A floating window moved by its strip: the move is where the drag dropped it.
        f->FormEndDock();
        return;
    }
    // Dropped back on its own site, the tab stays as it was.
    if (onOrigin)
        return;
    // Also reached over a site that refused the window, which then floats at that spot.
    if (f->ManualFloat(fr)) {
        f->ShowForm();
        f->FormEndDock();
    }
}

void TDockManager::cancelDrag()
{
    clearHighlight();
    // Leaves a live window where it has got to; putting it back is the task of escapeDrag.
    drag_ = Drag{};
}

void TDockManager::escapeDrag()
{
    QPointer<TDockForm> f = drag_.form;
    // Saved before cancelDrag clears them. A later release finds no form in drag_ and does
    // nothing, so the window stays at its start.
    const bool live = drag_.live && drag_.moved;
    const QPoint start = drag_.startPos;
    cancelDrag();
    if (f && live)
        f->move(start);
}
