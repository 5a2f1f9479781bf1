#pragma once
// The file-tab strip: a tab bar that can also lay its tabs out in several rows, 24 pixels each,
// wrapping at its width.
#include <QHash>
#include <QTabBar>
#include <vector>

class TabStrip : public QTabBar {
    Q_OBJECT
public:
    static constexpr int RowHeight = 24;

    explicit TabStrip(QWidget *parent = nullptr);

    void setMultiLine(bool on);
    bool multiLine() const { return multiLine_; }
    // The number of tab rows: 0 without tabs, 1 on a single line.
    int rowCount() const;
    // The rows the tabs take at a given width.
    int rowsAtWidth(int width) const;

    // For a long run of appended tabs (the reopening of many files). Adding a tab lays out every
    // shown tab again and looks at each one for the mouse, so while appending, each new tab but
    // the current one is left out of the bar's own layout; they all take their places, in order,
    // when appending ends. Meanwhile they have no place on the bar (tabRect is empty).
    void setAppending(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void tabLayoutChange() override;
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    std::vector<QRect> layoutAt(int width, int *rows) const;
    void relayout();

    bool multiLine_ = false;
    std::vector<QRect> rects_;
    int rows_ = 0;
    // Tab sizes by text, for the font and style in use: the strip lays out every tab again for
    // each tab added, and measuring the texts is what that costs.
    mutable QHash<QString, QSize> sizes_, minimumSizes_;
    // While appending: the first tab appended.
    bool appending_ = false;
    int firstAppended_ = 0;
};
