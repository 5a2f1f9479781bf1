#include "platform/ViewAccessibility.h"

#include <Qsci/qsciscintillabase.h>

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>
#include <vector>

namespace {

std::vector<QsciScintillaBase *> &views()
{
    static std::vector<QsciScintillaBase *> list;
    return list;
}

bool registered(const QObject *object)
{
    const auto &list = views();
    return std::find(list.begin(), list.end(), object) != list.end();
}

class PlainAccessible : public QAccessibleWidget {
public:
    explicit PlainAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::EditableText) {}
};

// Asked with the view's own class name before the library's factory is asked with its base
// class's, so a registered view gets the plain interface first.
QAccessibleInterface *plainFactory(const QString &key, QObject *object)
{
    if (!object || !object->isWidgetType() || ViewAccessibility::assistiveTechnologyActive() ||
        key != QLatin1String(object->metaObject()->className()) || !registered(object))
        return nullptr;
    return new PlainAccessible(static_cast<QWidget *>(object));
}

// Only the kinds of change that never come with an insertion or deletion (a report's type
// carries the undo and user flags along with the insertion).
constexpr unsigned long quietMask =
    QsciScintillaBase::SC_MOD_CHANGEMARKER | QsciScintillaBase::SC_MOD_CHANGEFOLD |
    QsciScintillaBase::SC_MOD_CHANGEINDICATOR | QsciScintillaBase::SC_MOD_CHANGEMARGIN |
    QsciScintillaBase::SC_MOD_CHANGEANNOTATION | QsciScintillaBase::SC_MOD_LEXERSTATE;

// When a screen reader starts, the plain interfaces made so far are dropped, so the next query
// gives the library's interface, and the edits are reported again.
struct AccessibilityWatch : QAccessible::ActivationObserver {
    void accessibilityActiveChanged(bool active) override
    {
        if (!active)
            return;
        for (QsciScintillaBase *v : views()) {
            v->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                             (unsigned long)QsciScintillaBase::SC_MODEVENTMASKALL);
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(v);
            if (iface && dynamic_cast<PlainAccessible *>(iface))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
        }
    }
};

void installOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QAccessible::installFactory(plainFactory);
    static AccessibilityWatch watch;
    QAccessible::installActivationObserver(&watch);
}

} // namespace

bool (*ViewAccessibility::assistiveTechnologyActive)() = &QAccessible::isActive;

void ViewAccessibility::quietWhileUnused(QsciScintillaBase *view)
{
    installOnce();
    if (registered(view))
        return;
    views().push_back(view);
    QObject::connect(view, &QObject::destroyed, [view] {
        auto &list = views();
        list.erase(std::remove(list.begin(), list.end(), view), list.end());
    });
    if (!assistiveTechnologyActive())
        view->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, quietMask);
}
