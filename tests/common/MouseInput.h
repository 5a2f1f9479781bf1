#pragma once
// The mouse events a user's hover, drag and double-click deliver, sent straight to a widget.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// One mouse event at a screen position; a move carries no button of its own.
inline void sendMouse(QWidget *w, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, w->mapFromGlobal(global), global,
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Press at from, move in two steps to to, release there (screen positions).
inline void drag(QWidget *w, QPoint from, QPoint to)
{
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// The mouse moved, no button down, to p inside w.
inline void hoverAt(QWidget *w, QPoint p)
{
    sendMouse(w, QEvent::MouseMove, w->mapToGlobal(p), Qt::NoButton);
}

// A double-click at p inside w (a view's viewport, say).
inline void doubleClickAt(QWidget *w, QPoint p)
{
    const QPointF lp(p), gp(w->mapToGlobal(p));
    QMouseEvent press(QEvent::MouseButtonPress, lp, gp, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, lp, gp, Qt::LeftButton, Qt::NoButton, {});
    QMouseEvent dbl(QEvent::MouseButtonDblClick, lp, gp, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
    QApplication::sendEvent(w, &dbl);
    QApplication::sendEvent(w, &release);
}
