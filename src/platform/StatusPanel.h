#pragma once
// A status bar panel. Its width is what it takes while the bar has room: a panel sized from its
// window's width must never become that window's minimum (a fixed width would, and the window
// would then grow with every resize that sets the panel again). A narrow bar clips the panels.
#include <QLabel>

class TStatusPanel : public QLabel {
    Q_OBJECT
public:
    explicit TStatusPanel(QWidget *parent = nullptr);

    // -1: as wide as its text.
    void setPanelWidth(int width);
    int panelWidth() const { return width_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int width_ = -1;
};
