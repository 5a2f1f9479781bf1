/*
 * Handles painting, mouse presses and size hints itself while several rows are on, and leaves them
 * to QTabBar otherwise. The row geometry comes from layoutAt: relayout stores its rectangles for
 * painting and hit-testing, and the size hint uses its row count. Tab sizes come from caches keyed
 * by text, which a font or style change has to empty. A run of appended tabs is hidden as it grows
 * and shown from firstAppended_ on when it ends.
 */
#include "platform/TabStrip.h"

#include <QEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>

TabStrip::TabStrip(QWidget *parent) : QTabBar(parent)
{
}

void TabStrip::setMultiLine(bool on)
{
    if (multiLine_ == on)
        return;
    multiLine_ = on;
    relayout();
    updateGeometry();
    update();
}

std::vector<QRect> TabStrip::layoutAt(int width, int *rows) const
{
    std::vector<QRect> rects;
    int x = 0, row = 0;
    for (int i = 0; i < count(); ++i) {
        const int w = tabSizeHint(i).width();
        // A tab that would cross the right edge starts a new row: three tabs of width 60 at width
        // 130 land at x 0 and 60 on row 0, then at x 0, y 24. The x > 0 test keeps an overwide tab
        // from leaving an empty row before it; a width of 0 or less puts all tabs on one row.
        if (x > 0 && width > 0 && x + w > width) {
            ++row;
            x = 0;
        }
        rects.emplace_back(x, row * RowHeight, w, RowHeight);
        x += w;
    }
    *rows = count() ? row + 1 : 0;
    return rects;
}

int TabStrip::rowsAtWidth(int width) const
{
    if (!multiLine_)
        return count() ? 1 : 0;
    int rows = 0;
    layoutAt(width, &rows);
    return rows;
}

int TabStrip::rowCount() const
{
    return rowsAtWidth(width());
}

void TabStrip::relayout()
{
    // On one line the tab bar lays the tabs out itself.
    if (!multiLine_) {
        rects_.clear();
        rows_ = 0;
        return;
    }
    rects_ = layoutAt(width(), &rows_);
}

QSize TabStrip::sizeHint() const
{
    if (!multiLine_)
        return QTabBar::sizeHint();
    // Returning the present width makes the strip ask for height alone; without tabs it still
    // keeps one row.
    return QSize(width(), std::max(1, rowCount()) * RowHeight);
}

QSize TabStrip::minimumSizeHint() const
{
    if (!multiLine_)
        return QTabBar::minimumSizeHint();
    return QSize(0, RowHeight);
}

void TabStrip::paintEvent(QPaintEvent *e)
{
    if (!multiLine_) {
        QTabBar::paintEvent(e);
        return;
    }
    relayout();
    QStylePainter p(this);
    for (int i = 0; i < count() && i < int(rects_.size()); ++i) {
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        opt.rect = rects_[size_t(i)];
        opt.position = QStyleOptionTab::Middle;
        p.drawControl(QStyle::CE_TabBarTab, opt);
    }
}

void TabStrip::mousePressEvent(QMouseEvent *e)
{
    if (!multiLine_) {
        QTabBar::mousePressEvent(e);
        return;
    }
    // The base class places the tabs on a single row, so the press is matched against rects_,
    // brought up to date first.
    relayout();
    for (int i = 0; i < int(rects_.size()); ++i)
        if (rects_[size_t(i)].contains(e->position().toPoint())) {
            setCurrentIndex(i);
            break;
        }
    e->accept();
}

void TabStrip::mouseMoveEvent(QMouseEvent *e)
{
    if (!multiLine_)
        QTabBar::mouseMoveEvent(e);
    else
        e->accept();
}

void TabStrip::mouseReleaseEvent(QMouseEvent *e)
{
    if (!multiLine_)
        QTabBar::mouseReleaseEvent(e);
    else
        e->accept();
}

void TabStrip::resizeEvent(QResizeEvent *e)
{
    QTabBar::resizeEvent(e);
    relayout();
}

void TabStrip::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        // Emptied before the base class reacts, since it measures the tabs again through the size
        // hints below and would get the old sizes.
        sizes_.clear();
        minimumSizes_.clear();
    }
    QTabBar::changeEvent(e);
}

void TabStrip::setAppending(bool on)
{
    if (on == appending_)
        return;
    appending_ = on;
    if (on) {
        firstAppended_ = count();
        return;
    }
    for (int i = firstAppended_; i < count(); ++i)
        setTabVisible(i, true);
    updateGeometry();
}

QSize TabStrip::tabSizeHint(int index) const
{
    const QString text = tabText(index);
    auto it = sizes_.constFind(text);
    if (it == sizes_.cend())
        it = sizes_.insert(text, QTabBar::tabSizeHint(index));
    return *it;
}

QSize TabStrip::minimumTabSizeHint(int index) const
{
    // The bar measures each tab a second time with its text elided.
    const QString text = tabText(index);
    auto it = minimumSizes_.constFind(text);
    if (it == minimumSizes_.cend())
        it = minimumSizes_.insert(text, QTabBar::minimumTabSizeHint(index));
    return *it;
}

void TabStrip::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    // The current tab stays in: hiding it would make another one current.
    if (appending_ && index != currentIndex())
        setTabVisible(index, false);
}

void TabStrip::tabRemoved(int index)
{
    // A tab removed ahead of the run shifts it down: with firstAppended_ at 5, removing tab 2
    // makes it 4. Without this the run's first tab would stay hidden when appending ends.
    if (appending_ && index < firstAppended_)
        --firstAppended_;
    QTabBar::tabRemoved(index);
}

void TabStrip::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    relayout();
}
