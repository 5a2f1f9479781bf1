#include "platform/InputHold.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {
int activeHolds = 0;
}

InputHold::InputHold() : active_(activeHolds == 0)
{
    if (!active_)
        return;
    ++activeHolds;
    QCoreApplication::instance()->installEventFilter(this);
}

InputHold::~InputHold()
{
    if (!active_)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    --activeHolds;
    // Posted events keep their order; a replayed key press goes through the shortcut map as a
    // typed one does. Keys go to the widget that has the focus now: the one they were typed
    // into may be gone or hidden (a splash), and the user typed them for the program, not for it.
    for (Held &h : held_) {
        QObject *target = h.target;
        if (h.event->type() == QEvent::KeyPress || h.event->type() == QEvent::KeyRelease)
            target = keyTarget(target);
        if (target)
            QCoreApplication::postEvent(target, h.event.release());
    }
}

QObject *InputHold::keyTarget(QObject *typedInto)
{
    if (QWidget *w = QApplication::focusWidget())
        return w;
    if (QWidget *w = QApplication::activeWindow())
        return w;
    return typedInto;
}

bool InputHold::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    // A box that start-up itself opens (a message, a question) takes its input at once: it
    // could never be closed otherwise. Qt keeps input from the windows behind it anyway.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        const QWidget *w = static_cast<QWidget *>(watched);
        if (w->window() == modal || modal->isAncestorOf(w))
            return false;
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepted: the key is then no shortcut now but a plain key press, which is held below
        // and replayed later, when the shortcut fires.
        event->accept();
        return true;
    case QEvent::Close:
        if (!static_cast<QWidget *>(watched)->isWindow())
            return false;
        held_.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
        event->ignore(); // the window stays open until the close is replayed
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        held_.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
        // Accepted, so Qt does not pass it on to the parent widgets, which would hold it again.
        event->accept();
        return true;
    default:
        return false;
    }
}
