/*
 * Resizes the panel while the left button is held: a press records the pointer and the panel size,
 * and each move works out the size from these two. Measuring from the press, not from the last
 * move, keeps the edge with the pointer after it has been beyond a limit.
 */
#include "platform/PanelGrip.h"

#include "platform/DragPanel.h"

#include <QMouseEvent>

#include <algorithm>
#include <climits>

TPanelGrip::TPanelGrip(TDragPanel *panel) : QWidget(panel), panel_(panel)
{
    setObjectName("PanelGrip");
    setCursor(panel->edge() == TDragPanel::SizeTop ? Qt::SizeVerCursor : Qt::SizeHorCursor);
}

void TPanelGrip::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    // Screen coordinates, because the grip itself moves as the panel is resized.
    startGlobal_ = e->globalPosition().toPoint();
    startSize_ = panel_->PanelSize();
}

void TPanelGrip::mouseMoveEvent(QMouseEvent *e)
{
    if (!dragging_)
        return;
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
    // Leaves 20 pixels of the parent free, but the limit never falls below MinSize, since
    // std::clamp needs its bounds in order.
    if (QWidget *pw = panel_->parentWidget())
        limit = std::max(panel_->MinSize, (panel_->edge() == TDragPanel::SizeTop
                                               ? pw->height()
                                               : pw->width()) -
                                              20);
    v = std::clamp(v, panel_->MinSize, limit);
    if (v != panel_->PanelSize())
        panel_->SetPanelSize(v);
}

void TPanelGrip::mouseReleaseEvent(QMouseEvent *)
{
    dragging_ = false;
}
