#pragma once
#include "platform/DockSite.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QBoxLayout;
class TDockForm;
class TPanelGrip;

// An edge panel the user resizes by dragging its inner edge; 1 pixel when collapsed.
class TDragPanel : public QWidget {
    Q_OBJECT
public:
    enum Edge { SizeRight, SizeLeft, SizeTop };
    TDragPanel(Edge edge, QWidget *parent = nullptr);

    Edge edge() const { return edge_; }
    int MinSize = 2;
    // Width for side panels, height for the bottom panel.
    int PanelSize() const;
    void SetPanelSize(int v);
    // The contents: the site and, for the bottom panel, what sits below it.
    QWidget *content() const { return content_; }
    void setContent(QWidget *w);
    // The dock site inside the contents (nullptr when there is none).
    TDockSite *Site() const { return site_; }
    // A window docked directly into the panel (the floating browser).
    void addPanelClient(TDockForm *f);
    void removePanelClient(TDockForm *f);
    TDockForm *panelClient() const;
    // Whether anything is docked in the panel: a window in its site or a panel client.
    bool HasDockedContent() const;

    // The grip on the inner edge that the user drags to resize the panel.
    QWidget *Grip() const;

    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool event(QEvent *e) override;

private:
    friend class TPanelGrip;
    void placeGrip();
    void updateContentVisibility();
    Edge edge_;
    int size_ = 1;
    int requestedSize_ = 1;
    bool settingSize_ = false;
    QWidget *content_ = nullptr;
    QPointer<TDockSite> site_;
    QPointer<TDockForm> panelClient_;
    QBoxLayout *layout_ = nullptr;
    TPanelGrip *grip_ = nullptr;
};
