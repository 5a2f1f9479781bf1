#include "platform/TreeExpand.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTreeView>

#include <algorithm>

namespace TreeExpand {

void ExpandBelow(QTreeView *view, const QModelIndex &index)
{
    if (!view || !index.isValid())
        return;
    int depth = 0; // of index, its top-level node being 0
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        ++depth;
    // Expanded nodes reach from index down to this many levels below it; the rows one level
    // further are shown.
    const int levels = std::min(kMaxLevelsBelow, kMaxDepth - depth);
    if (levels <= 0)
        return;
    // expandRecursively walks without recursion and lays out once; depth 0 is index alone.
    view->expandRecursively(index, levels - 1);
}

namespace {

class AsteriskFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Asterisk) {
            auto *view = static_cast<QTreeView *>(watched);
            ExpandBelow(view, view->currentIndex());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void Install(QTreeView *view)
{
    view->installEventFilter(new AsteriskFilter(view));
}

} // namespace TreeExpand
