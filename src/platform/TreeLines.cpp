#include "platform/TreeLines.h"

#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTreeView>

namespace {

// Draws the branch lines the view's style leaves out, then lets that style draw the button.
class TreeLineStyle : public QProxyStyle {
public:
    explicit TreeLineStyle(QStyle *base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement pe, const QStyleOption *opt, QPainter *p,
                       const QWidget *w) const override
    {
        if (pe == PE_IndicatorBranch)
            drawLines(opt, p);
        QProxyStyle::drawPrimitive(pe, opt, p, w);
    }

private:
    static void drawLines(const QStyleOption *opt, QPainter *p)
    {
        const QRect r = opt->rect;
        const int midH = r.x() + r.width() / 2;
        const int midV = r.y() + r.height() / 2;
        // The button covers the middle of an item with children.
        const int gap = (opt->state & State_Children) ? 5 : 0;
        const QBrush brush(opt->palette.dark().color(), Qt::Dense4Pattern);
        if (opt->state & State_Item) {
            if (opt->direction == Qt::RightToLeft)
                p->fillRect(r.left(), midV, midH - gap - r.left(), 1, brush);
            else
                p->fillRect(midH + gap, midV, r.right() - midH - gap + 1, 1, brush);
        }
        if (opt->state & State_Sibling)
            p->fillRect(midH, midV + gap, 1, r.bottom() - midV - gap + 1, brush);
        if (opt->state & (State_Open | State_Children | State_Item | State_Sibling))
            p->fillRect(midH, r.y(), 1, midV - gap - r.y(), brush);
    }
};

} // namespace

void showTreeLines(QTreeView *view)
{
    auto *style = new TreeLineStyle(nullptr);
    // The proxy goes with the view.
    style->setParent(view);
    view->setStyle(style);
}
