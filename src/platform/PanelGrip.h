#pragma once
#include <QPoint>
#include <QWidget>

class TDragPanel;

// The inner edge of a drag panel, which the user drags to resize it.
class TPanelGrip : public QWidget {
public:
    explicit TPanelGrip(TDragPanel *panel);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    TDragPanel *panel_;
    bool dragging_ = false;
    QPoint startGlobal_;
    int startSize_ = 0;
};
