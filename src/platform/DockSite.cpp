/*
 * Hosts windows as tab pages and turns a tab pulled off the tab bar into a drag run by
 * TDockManager. Windows come in through addClientTab and go out through removeClient, which keep
 * the tab, the window's host_ pointer and the tab images in step and then emit clientsChanged. The
 * owner's callbacks can refuse either way. The tab bar is watched through an event filter.
 */
#include "platform/DockSite.h"

#include "platform/DockForm.h"
#include "platform/DockManager.h"
#include "platform/ImageList.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>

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
    // The tab text has its ampersands doubled, so the plain caption is kept as tab data for
    // tabCaption to return.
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

void TDockSite::addClientTab(TDockForm *f)
{
    // Set before addTab, whose resize would otherwise reach FormResize. The caller must have set
    // visibleInSite_ and taken the window out of its former host.
    f->inFrameChange_ = true;
    f->host_ = this;
    f->hostPanel_ = nullptr;
    f->updateStrip();
    const int i = addTab(f, shownText(f->windowTitle()));
    tabBar()->setTabData(i, f->windowTitle());
    setTabVisible(i, f->visibleInSite_);
    if (f->visibleInSite_)
        setCurrentIndex(i);
    else if (currentWidget() == f)
        f->QWidget::setVisible(false);
    f->inFrameChange_ = false;
    // Runs with the tab in place and the flag cleared, so the handler can rename the tab; the
    // images are chosen after it.
    if (onDockDrop)
        onDockDrop(this, f);
    refreshImages();
    emit clientsChanged();
}

bool TDockSite::removeClient(TDockForm *f)
{
    // Asked first, so a refusal leaves tab and pointers untouched.
    if (onUnDock && !onUnDock(this, f))
        return false;
    const int i = indexOf(f);
    // removeTab neither deletes the window nor reparents it; the next host or becomeFloating does
    // that.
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
    // The type selector keeps the border off the widgets inside the site. Switching off empties
    // the site's own style sheet altogether.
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
            // Is -1 when the press misses the tabs, which makes the move branch ignore it.
            pressIndex_ = tabBar()->tabAt(me->position().toPoint());
            pressPos_ = me->globalPosition().toPoint();
            tabDragging_ = false;
        }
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
            // For a bar 24 pixels high this spans y -8 to 31, so a slightly slanted move along the
            // tabs does not tear one out.
            const QRect near = tabBar()->rect().adjusted(-8, -8, 8, 8);
            if (near.contains(me->position().toPoint()))
                return false;
            TDockForm *f = DockClient(pressIndex_);
            if (!f)
                return false;
            tabDragging_ = true;
            mgr.beginDrag(f, pressPos_, false);
        }
        mgr.moveDrag(g);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(e);
        // Cleared before endDrag, which may remove tabs and shift the indexes.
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
