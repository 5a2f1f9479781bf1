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

    // While held, each tab keeps the sizes first measured for it. Adding a tab lays every tab out
    // again and reads each one's text to look its size up, which is what a long run of additions
    // (the reopening of many files) spent its time on. Hold only while tabs are appended.
    void setSizesHeld(bool on);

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
    void dropHeldFrom(int index);

    bool multiLine_ = false;
    std::vector<QRect> rects_;
    int rows_ = 0;
    // Tab sizes by text, for the font and style in use: the strip lays out every tab again for
    // each tab added, and measuring the texts is what that costs.
    mutable QHash<QString, QSize> sizes_, minimumSizes_;
    // The held sizes of the first tabs, by position.
    bool held_ = false;
    mutable bool measuring_ = false;
    mutable std::vector<QSize> heldSizes_, heldMinimumSizes_;
};
