/*
 * Draws a window's caption and turns the left button's press, move and release into a drag carried
 * out by TDockManager. A press only notes the place; the drag begins once the mouse has moved far
 * enough, and the release ends it. pressed_ and dragging_ tell these stages apart, so a plain
 * click never reaches the manager.
 */
#include "platform/CaptionStrip.h"

#include "platform/DockForm.h"
#include "platform/DockManager.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

TCaptionStrip::TCaptionStrip(TDockForm *form) : QWidget(form), form_(form)
{
    setObjectName("CaptionStrip");
    setCursor(Qt::SizeAllCursor);
    close_ = new QToolButton(this);
    close_->setObjectName("CaptionClose");
    close_->setAutoRaise(true);
    close_->setCursor(Qt::ArrowCursor);
    close_->setText(QStringLiteral("\u00d7"));
    close_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(close_, &QToolButton::clicked, form, [form] { form->close(); });
}

void TCaptionStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool active = form_->isActiveWindow();
    p.fillRect(rect(), active ? palette().color(QPalette::Highlight) : QColor(110, 110, 120));
    p.setPen(active ? palette().color(QPalette::HighlightedText) : QColor(240, 240, 240));
    // The text starts 4 pixels in and stops 2 before the close button, whose width resizeEvent has
    // set.
    QRect textRect = rect().adjusted(4, 0, -(close_->width() + 2), 0);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(form_->windowTitle(), Qt::ElideRight, textRect.width()));
}

void TCaptionStrip::resizeEvent(QResizeEvent *)
{
    // Keeps the button square at the right end: a strip 200 by 20 puts it at x 180, 20 by 20.
    const int h = height();
    close_->setGeometry(width() - h, 0, h, h);
}

void TCaptionStrip::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    dragging_ = false;
    pressGlobal_ = e->globalPosition().toPoint();
}

void TCaptionStrip::mouseMoveEvent(QMouseEvent *e)
{
    if (!pressed_ || !(e->buttons() & Qt::LeftButton))
        return;
    const QPoint g = e->globalPosition().toPoint();
    auto &mgr = TDockManager::instance();
    if (!dragging_) {
        // The distance is the sum of both axes: 6 across and 5 down make 11.
        if ((g - pressGlobal_).manhattanLength() < QApplication::startDragDistance())
            return;
        dragging_ = true;
        // The drag starts from the pressed point, not the current one, so the movement spent on
        // reaching the threshold is not lost; moveDrag below catches up at once.
        mgr.beginDrag(form_, pressGlobal_, form_->isWindow());
    }
    mgr.moveDrag(g);
}

void TCaptionStrip::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Kept aside because the flags are cleared before endDrag runs.
    const bool wasDragging = dragging_;
    pressed_ = dragging_ = false;
    if (wasDragging)
        TDockManager::instance().endDrag(e->globalPosition().toPoint());
}
