/*
 * Lays out an edge panel as a column, with a directly docked window above the content and a grip
 * kept outside the layout, over the inner edge. Setting the size triggers a resize, which places
 * the grip again and calls onResize. Docking changes lead to updateContentVisibility, which
 * decides whether an empty site gives up its space.
 */
#include "platform/DragPanel.h"

#include "platform/DockForm.h"
#include "platform/PanelGrip.h"

#include <QBoxLayout>
#include <QEvent>

#include <algorithm>

TDragPanel::TDragPanel(Edge edge, QWidget *parent) : QWidget(parent), edge_(edge)
{
    layout_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    grip_ = new TPanelGrip(this);
    SetPanelSize(1);
}

TDockForm *TDragPanel::panelClient() const
{
    return panelClient_;
}

QWidget *TDragPanel::Grip() const
{
    return grip_;
}

int TDragPanel::PanelSize() const
{
    return size_;
}

void TDragPanel::SetPanelSize(int v)
{
    // Fixing the size sends a resize whose handler may ask for another size (an empty panel
    // snapping back): that request is applied here once the current one is done, so the
    // minimum of one size never mixes with the maximum of the other.
    requestedSize_ = std::max(1, v);
    // A nested call only leaves its request for the loop below: if the handler answers 200 with 1,
    // a second pass ends at 1. The handler must settle on a size, or the loop never ends.
    if (settingSize_)
        return;
    settingSize_ = true;
    do {
        size_ = requestedSize_;
        if (edge_ == SizeTop)
            setFixedHeight(size_);
        else
            setFixedWidth(size_);
        placeGrip();
    } while (size_ != requestedSize_);
    settingSize_ = false;
}

void TDragPanel::placeGrip()
{
    if (!grip_)
        return;
    // A collapsed panel, 1 pixel thick, gets a 1-pixel grip instead of one reaching past its edge.
    const int g = std::min(4, edge_ == SizeTop ? height() : width());
    switch (edge_) {
    case SizeRight:
        grip_->setGeometry(width() - g, 0, g, height());
        break;
    case SizeLeft:
        grip_->setGeometry(0, 0, g, height());
        break;
    case SizeTop:
        grip_->setGeometry(0, 0, width(), g);
        break;
    }
    grip_->raise();
}

void TDragPanel::setContent(QWidget *w)
{
    // The old content only leaves the layout; it is neither deleted nor given another parent here.
    if (content_)
        layout_->removeWidget(content_);
    content_ = w;
    if (site_)
        disconnect(site_, nullptr, this, nullptr);
    site_ = qobject_cast<TDockSite *>(w);
    if (!site_ && w)
        site_ = w->findChild<TDockSite *>();
    if (site_)
        connect(site_, &TDockSite::clientsChanged, this, [this] { updateContentVisibility(); });
    if (w)
        layout_->addWidget(w, 1);
    placeGrip();
}

void TDragPanel::addPanelClient(TDockForm *f)
{
    // The flag and both host fields are set before setParent, so events sent during the move
    // already find the new state.
    f->inFrameChange_ = true;
    f->host_ = nullptr;
    f->hostPanel_ = this;
    f->setParent(this, Qt::Widget);
    layout_->insertWidget(0, f, 1);
    f->updateStrip();
    // setParent hides the widget, so its visibility has to be applied again.
    f->QWidget::setVisible(f->visibleInSite_);
    f->inFrameChange_ = false;
    panelClient_ = f;
    updateContentVisibility();
    placeGrip();
}

void TDragPanel::removePanelClient(TDockForm *f)
{
    // The window stays a child of this panel until something else gives it a new parent.
    layout_->removeWidget(f);
    f->hostPanel_ = nullptr;
    if (panelClient_ == f)
        panelClient_ = nullptr;
    updateContentVisibility();
}

bool TDragPanel::HasDockedContent() const
{
    return panelClient_ || (site_ && site_->DockClientCount() > 0);
}

void TDragPanel::updateContentVisibility()
{
    // An empty site gives the whole panel to the window docked into the panel itself.
    if (content_ && site_ && content_ == site_)
        content_->setVisible(!(panelClient_ && site_->DockClientCount() == 0));
}

void TDragPanel::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    placeGrip();
    if (onResize)
        onResize();
}

bool TDragPanel::event(QEvent *e)
{
    const bool r = QWidget::event(e);
    // A new child is stacked above its siblings and would cover the grip.
    if (e->type() == QEvent::ChildAdded && grip_)
        grip_->raise();
    return r;
}
