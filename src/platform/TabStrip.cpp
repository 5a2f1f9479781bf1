#include "platform/TabStrip.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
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
        sizes_.clear();
        minimumSizes_.clear();
        dropHeldFrom(0);
    }
    QTabBar::changeEvent(e);
}

void TabStrip::setSizesHeld(bool on)
{
    held_ = on;
    heldSizes_.clear();
    heldMinimumSizes_.clear();
}

QSize TabStrip::tabSizeHint(int index) const
{
    if (held_ && !measuring_ && index >= 0 && size_t(index) < heldSizes_.size())
        return heldSizes_[size_t(index)];
    const QString text = tabText(index);
    auto it = sizes_.constFind(text);
    if (it == sizes_.cend())
        it = sizes_.insert(text, QTabBar::tabSizeHint(index));
    if (held_ && !measuring_ && size_t(index) == heldSizes_.size())
        heldSizes_.push_back(*it);
    return *it;
}

QSize TabStrip::minimumTabSizeHint(int index) const
{
    if (held_ && index >= 0 && size_t(index) < heldMinimumSizes_.size())
        return heldMinimumSizes_[size_t(index)];
    // The bar measures each tab a second time with its text elided.
    const QString text = tabText(index);
    auto it = minimumSizes_.constFind(text);
    if (it == minimumSizes_.cend()) {
        const QScopedValueRollback<bool> measuring(measuring_, true);
        it = minimumSizes_.insert(text, QTabBar::minimumTabSizeHint(index));
    }
    if (held_ && size_t(index) == heldMinimumSizes_.size())
        heldMinimumSizes_.push_back(*it);
    return *it;
}

void TabStrip::dropHeldFrom(int index)
{
    // What was held from here on belongs to other tabs now.
    if (size_t(index) < heldSizes_.size())
        heldSizes_.resize(size_t(index));
    if (size_t(index) < heldMinimumSizes_.size())
        heldMinimumSizes_.resize(size_t(index));
}

void TabStrip::tabInserted(int index)
{
    dropHeldFrom(index);
    QTabBar::tabInserted(index);
}

void TabStrip::tabRemoved(int index)
{
    dropHeldFrom(index);
    QTabBar::tabRemoved(index);
}

void TabStrip::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    relayout();
}
