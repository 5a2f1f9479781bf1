#include "platform/InputHold.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

InputHold::InputHold()
{
    QCoreApplication::instance()->installEventFilter(this);
}

InputHold::~InputHold()
{
    QCoreApplication::instance()->removeEventFilter(this);
    releasing_ = true;
    for (Held &h : held_)
        if (h.target)
            QCoreApplication::postEvent(h.target, h.event.release());
}

bool InputHold::eventFilter(QObject *watched, QEvent *event)
{
    if (releasing_ || !watched->isWidgetType())
        return false;
    // A box that start-up itself opens (a message, a question) takes its input at once: it
    // could never be closed otherwise. Qt keeps input from the windows behind it anyway.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        const QWidget *w = static_cast<QWidget *>(watched);
        if (w->window() == modal || modal->isAncestorOf(w))
            return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Close:
        if (event->type() == QEvent::ShortcutOverride)
            return true; // regenerated from the held key press
        if (event->type() == QEvent::Close && !static_cast<QWidget *>(watched)->isWindow())
            return false;
        held_.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
        event->ignore();
        return true;
    default:
        return false;
    }
}
