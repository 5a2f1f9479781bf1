#include "platform/StatusPanel.h"

#include <algorithm>

TStatusPanel::TStatusPanel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText); // panel texts are names and paths, never markup
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
}

void TStatusPanel::setPanelWidth(int width)
{
    width = std::max(-1, width);
    if (width == width_)
        return;
    width_ = width;
    // A panel with a width of its own takes no more than that.
    setSizePolicy(width_ < 0 ? QSizePolicy::Preferred : QSizePolicy::Maximum,
                  sizePolicy().verticalPolicy());
    updateGeometry();
}

QSize TStatusPanel::sizeHint() const
{
    const QSize s = QLabel::sizeHint();
    return {width_ < 0 ? s.width() : width_, s.height()};
}

QSize TStatusPanel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}
