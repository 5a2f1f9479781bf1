#pragma once
#include <QPoint>
#include <QWidget>

class QToolButton;
class TDockForm;

// The strip across the top of a floating window: shows the caption, closes the window, and
// starts the user's drag.
class TCaptionStrip : public QWidget {
public:
    explicit TCaptionStrip(TDockForm *form);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    TDockForm *form_;
    QToolButton *close_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressGlobal_;
};
