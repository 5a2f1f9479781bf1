#pragma once
// A read-only view of many lines of plain text, for logs that grow while they are watched. Its
// cost follows the rows on screen, not the rows held: an append stores the lines and moves the
// scroll range, and nothing is laid out until a paint draws the visible rows. Text is selected
// with the mouse (a double-click picks a word or the whole line), copied with the usual keys,
// and given to screen readers through the accessible text interface.
#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QTimer>
#include <QString>
#include <QStringList>

#include <vector>

class LogView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum DoubleClickSelects { SelectWord, SelectLine };
    struct Pos {
        int line = 0;
        int col = 0;
        bool operator<(const Pos &o) const { return line < o.line || (line == o.line && col < o.col); }
        bool operator==(const Pos &o) const { return line == o.line && col == o.col; }
    };

    explicit LogView(QWidget *parent = nullptr);

    void appendLine(const QString &line);
    void appendLines(const QStringList &lines);
    void clear();

    int lineCount() const { return int(lines_.size()); }
    const QString &line(int i) const { return lines_[size_t(i)]; }
    QStringList lines() const;
    // All the text, lines joined by the copy separator.
    QString text() const;

    // Columns count characters of the line (a tab is one).
    void setSelection(int fromLine, int fromCol, int toLine, int toCol);
    void selectLine(int line);
    void selectAll();
    bool hasSelection() const { return !(anchor_ == caret_); }
    QString selectedText() const;
    Pos caret() const { return caret_; }
    Pos anchor() const { return anchor_; }
    void copy() const;

    void setDoubleClickSelects(DoubleClickSelects mode) { doubleClick_ = mode; }
    // What separates lines in copied text ("\n" unless set).
    void setLineSeparator(const QString &sep) { separator_ = sep; }
    const QString &lineSeparator() const { return separator_; }
    void setTextColor(const QColor &c);
    void setTabWidth(int columns);

    int firstVisibleLine() const;
    int linesOnScreen() const;
    void scrollToLine(int line);
    // Whether the last line is in view; a view at the end follows new lines.
    bool atEnd() const;
    Pos posAt(const QPoint &viewportPoint) const;
    // The start of the line within the whole text, for the accessible interface.
    int offsetOf(const Pos &p) const;
    Pos posOfOffset(int offset) const;
    int characterCount() const;
    QRect lineRect(int line) const; // in viewport coordinates

signals:
    void doubleClicked();
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();
    void scheduleSync();
    // Brings the scroll bars up to the lines held.
    void sync() const;
    void noteWidth(const QString &line);
    QString expanded(const QString &line) const;
    int xOf(const QString &line, int col) const; // in pixels from the line's start
    int rowHeight() const;
    void setCaret(const Pos &p, bool keepAnchor);
    Pos clamp(Pos p) const;

    std::vector<QString> lines_;
    mutable std::vector<int> starts_; // offsets of the lines in the whole text, built on demand
    Pos anchor_, caret_;
    bool dragging_ = false;
    DoubleClickSelects doubleClick_ = SelectWord;
    QString separator_ = QStringLiteral("\n");
    int tabWidth_ = 8;
    int widestColumns_ = 0;
    bool syncQueued_ = false;
    QTimer syncTimer_;
    QElapsedTimer sinceSync_;
    bool followOnSync_ = false;
    bool textColorSet_ = false;
    QColor textColor_;
};
