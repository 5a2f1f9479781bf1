/*
 * Keeps the log as a vector of strings and paints only the rows that fit the viewport. The
 * vertical scroll bar counts lines, so its value is the index of the top row. Appending stores
 * lines and queues a sync, which a single-shot timer or a method needing the current position
 * runs: it renews the scroll ranges and follows the end if the view was there. Mouse and selection
 * calls move a caret and an anchor given in raw characters, which painting turns into pixels. An
 * adapter for screen readers maps those positions to offsets in the joined text and back.
 */
#include "platform/LogView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// At most one timed refresh in 40 ms, that is 25 a second, however fast lines arrive.
constexpr qint64 SyncIntervalMs = 40;

// Decides how far a double-click reaches; the underscore counts, so an identifier is picked as one
// word.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == '_';
}

// The view's text for screen readers: the whole log as one read-only text, its offsets counted
// with one separator character between lines.
class LogViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LogViewAccessible(LogView *v) : QAccessibleWidget(v, QAccessible::EditableText) {}
    LogView *view() const { return static_cast<LogView *>(widget()); }

    // The result is a void pointer, so the cast to the second base class must be made here: it
    // shifts the pointer to that base's part of the object.
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    // The role given to the base class is editable text; these flags tell a screen reader that
    // this one can be read and selected but not changed.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return view()->text();
        return QAccessibleWidget::text(t);
    }

    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index != 0 || !view()->hasSelection())
            return;
        LogView::Pos a, b;
        // The caret and the anchor in order.
        a = view()->caret();
        b = view()->anchor();
        // A selection dragged upwards has its caret before its anchor, while start must not lie
        // after end.
        if (b < a)
            std::swap(a, b);
        *start = view()->offsetOf(a);
        *end = view()->offsetOf(b);
    }
    int selectionCount() const override { return view()->hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // Collapses the selection onto the caret, which stays where it is. The index is ignored
    // because there is never more than one selection.
    void removeSelection(int) override
    {
        const LogView::Pos c = view()->caret();
        view()->setSelection(c.line, c.col, c.line, c.col);
    }
    // The anchor goes to start and the caret to end, so cursorPosition afterwards reports end.
    // Equal offsets merely place the caret, which is how setCursorPosition works.
    void setSelection(int, int start, int end) override
    {
        const LogView::Pos a = view()->posOfOffset(start), b = view()->posOfOffset(end);
        view()->setSelection(a.line, a.col, b.line, b.col);
    }
    int cursorPosition() const override { return view()->offsetOf(view()->caret()); }
    void setCursorPosition(int position) override { setSelection(0, position, position); }
    QString text(int start, int end) const override
    {
        // An end before start gives an empty text: mid would take a negative length as "up to the
        // end".
        return view()->text().mid(start, std::max(0, end - start));
    }
    int characterCount() const override { return view()->characterCount(); }
    QRect characterRect(int offset) const override
    {
        const LogView::Pos p = view()->posOfOffset(offset);
        QRect r = view()->lineRect(p.line);
        const int w = view()->fontMetrics().horizontalAdvance(QLatin1Char('M'));
        r.setLeft(r.left() + p.col * w);
        r.setWidth(w);
        // lineRect has already taken off the horizontal scroll but is relative to the viewport,
        // while accessibility clients expect screen coordinates.
        return QRect(view()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return view()->offsetOf(view()->posAt(view()->viewport()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int start, int) override
    {
        view()->scrollToLine(view()->posOfOffset(start).line);
    }
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = *end = offset;
        return QString();
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                         int *end) const override
    {
        const int count = characterCount();
        offset = std::clamp(offset, 0, count);
        if (type == QAccessible::CharBoundary) {
            *start = offset;
            *end = std::min(count, offset + 1);
        } else if (type == QAccessible::NoBoundary) {
            *start = 0;
            *end = count;
        } else { // words, sentences and paragraphs as lines
            const LogView::Pos p = view()->posOfOffset(offset);
            *start = view()->offsetOf({p.line, 0});
            *end = *start + (view()->lineCount() ? int(view()->line(p.line).size()) : 0);
        }
        return text(*start, *end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                             int *end) const override
    {
        if (type == QAccessible::CharBoundary)
            return textAtOffset(offset - 1, type, start, end);
        const LogView::Pos p = view()->posOfOffset(offset);
        if (p.line == 0) {
            *start = *end = 0;
            return QString();
        }
        // Handing on the first offset of the previous line makes textAtOffset return that whole
        // line; textAfterOffset does the same with the next one.
        return textAtOffset(view()->offsetOf({p.line - 1, 0}), type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                            int *end) const override
    {
        if (type == QAccessible::CharBoundary)
            return textAtOffset(offset + 1, type, start, end);
        const LogView::Pos p = view()->posOfOffset(offset);
        if (p.line + 1 >= view()->lineCount()) {
            *start = *end = characterCount();
            return QString();
        }
        return textAtOffset(view()->offsetOf({p.line + 1, 0}), type, start, end);
    }

};

QAccessibleInterface *logViewFactory(const QString &className, QObject *object)
{
    // Returning null lets Qt go on to its other factories. The widget check comes before the cast,
    // as the class name alone says nothing about the object.
    if (className == QLatin1String("LogView") && object && object->isWidgetType())
        return new LogViewAccessible(static_cast<LogView *>(object));
    return nullptr;
}

} // namespace

LogView::LogView(QWidget *parent) : QAbstractScrollArea(parent)
{
    // The static's initialiser runs once in the process, so the factory is installed with the
    // first view and not again with each further one.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(logViewFactory);
        return true;
    }();
    (void)factoryInstalled;
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // With both bars always shown, the viewport does not change size when the text outgrows it, so
    // the count of rows on screen stays put while lines arrive.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(1);
    syncTimer_.setSingleShot(true);
    connect(&syncTimer_, &QTimer::timeout, this, [this] { sync(); });
    updateScrollBars();
}

void LogView::scrollContentsBy(int, int)
{
    // Every paint draws the rows on screen afresh.
    viewport()->update();
}

void LogView::setTextColor(const QColor &c)
{
    textColorSet_ = true;
    textColor_ = c;
    viewport()->update();
}

void LogView::setTabWidth(int columns)
{
    // At least 1, because expanded takes a remainder by this width.
    tabWidth_ = std::max(1, columns);
    viewport()->update();
}

// Replaces each tab by blanks up to the next multiple of tabWidth_. With a width of 8, "ab\tc" has
// 2 characters out when the tab comes, so 6 blanks follow and c lands in column 8; a tab already
// on a stop gives 8 blanks.
QString LogView::expanded(const QString &line) const
{
    if (!line.contains(QLatin1Char('\t')))
        return line;
    QString out;
    out.reserve(line.size() + 16);
    for (QChar c : line) {
        if (c == QLatin1Char('\t'))
            out.append(QString(tabWidth_ - int(out.size()) % tabWidth_, QLatin1Char(' ')));
        else
            out.append(c);
    }
    return out;
}

// Expanding only the part before col is enough, as a tab's width depends on nothing to its right.
// Here col counts raw characters, with a tab as one.
int LogView::xOf(const QString &line, int col) const
{
    return fontMetrics().horizontalAdvance(expanded(line.left(col)));
}

// Never 0, since other methods divide by it.
int LogView::rowHeight() const
{
    return std::max(1, fontMetrics().lineSpacing());
}

// Only ever raises the widest count, so an append need not look at the older lines; clear sets it
// back to 0.
void LogView::noteWidth(const QString &line)
{
    int cols = int(line.size());
    if (line.contains(QLatin1Char('\t')))
        cols = int(expanded(line).size());
    widestColumns_ = std::max(widestColumns_, cols);
}

void LogView::appendLine(const QString &line)
{
    appendLines(QStringList{line});
}

void LogView::appendLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    // Taken before the lines are stored, as it must be the offset at which the new text begins.
    // The count is needed only for the accessibility event, so it is skipped when nobody listens.
    const int startOffset = QAccessible::isActive() ? characterCount() : 0;
    const bool hadLines = !lines_.empty();
    for (const QString &l : lines) {
        noteWidth(l);
        lines_.push_back(l);
    }
    scheduleSync();
    if (QAccessible::isActive()) {
        QString added = lines.join(separator_);
        // The announced text must match what text() gained: adding "c" to a log holding "ab"
        // reports "\nc" at offset 2. The first lines of an empty log have no separator before
        // them.
        if (hadLines)
            added.prepend(separator_);
        QAccessibleTextInsertEvent ev(this, startOffset, added);
        QAccessible::updateAccessibility(&ev);
    }
}

void LogView::scheduleSync()
{
    if (syncQueued_)
        return;
    // Whether the view follows the new lines is decided by where it was before them.
    syncQueued_ = true;
    // The lines are already stored, but the scroll bar still has its old range, so this compares
    // the position before the append. Further appends leave the answer alone until the sync has
    // run.
    followOnSync_ = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    // Lines arriving in a stream move the scroll bars and repaint at most every SyncIntervalMs,
    // at a pass of the event loop: faster would not be seen.
    const qint64 wait = sinceSync_.isValid() ? SyncIntervalMs - sinceSync_.elapsed() : 0;
    // If the last sync was 15 ms ago the timer waits 25 ms; after 100 ms the difference is
    // negative and it fires at the next pass, as it does for the first append.
    syncTimer_.start(int(std::max<qint64>(0, wait)));
}

// Const so that getters such as firstVisibleLine can call it to see the real position; it does
// nothing unless an append is waiting.
void LogView::sync() const
{
    if (!syncQueued_)
        return;
    auto *self = const_cast<LogView *>(this);
    // Cleared before the scroll bars move, so that a slot reacting to them and asking for the
    // first visible line does not enter here again.
    self->syncQueued_ = false;
    self->syncTimer_.stop();
    self->sinceSync_.start();
    self->updateScrollBars();
    // Only after the range was renewed, since the old maximum would stop short of the new lines.
    if (followOnSync_)
        self->verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    self->viewport()->update();
}

void LogView::clear()
{
    // A sync still waiting belongs to lines that are about to go, and its wish to follow the end
    // goes with them.
    syncQueued_ = false;
    syncTimer_.stop();
    lines_.clear();
    // offsetOf trusts entries already in this table and only adds to it. Left in place, old
    // offsets would be taken for those of new lines.
    starts_.clear();
    widestColumns_ = 0;
    anchor_ = caret_ = Pos();
    updateScrollBars();
    viewport()->update();
    emit selectionChanged();
}

QStringList LogView::lines() const
{
    QStringList out;
    out.reserve(qsizetype(lines_.size()));
    for (const QString &l : lines_)
        out << l;
    return out;
}

QString LogView::text() const
{
    return lines().join(separator_);
}

int LogView::firstVisibleLine() const
{
    sync();
    return verticalScrollBar()->value();
}

// Counts full rows only, so a row cut off at the bottom does not count as seen.
int LogView::linesOnScreen() const
{
    return std::max(1, viewport()->height() / rowHeight());
}

bool LogView::atEnd() const
{
    // Until the sync runs the scroll bar does not know the new lines, so the answer noted before
    // they came is given.
    if (syncQueued_)
        return followOnSync_;
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void LogView::scrollToLine(int line)
{
    sync();
    QScrollBar *v = verticalScrollBar();
    if (line < v->value())
        v->setValue(line);
    else if (line >= v->value() + linesOnScreen())
        v->setValue(line - linesOnScreen() + 1);
}

void LogView::updateScrollBars()
{
    QScrollBar *v = verticalScrollBar();
    const int page = linesOnScreen();
    v->setPageStep(page);
    // The maximum is the top row that puts the last line at the bottom: 100 lines with 30 on
    // screen give 0 to 70. If everything fits, the range is just 0.
    v->setRange(0, std::max(0, lineCount() - page));
    QScrollBar *h = horizontalScrollBar();
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    // Estimated from the widest line in columns of the letter M plus one spare, so no stored line
    // has to be measured again.
    const int width = widestColumns_ * charWidth + charWidth;
    h->setPageStep(std::max(1, viewport()->width()));
    h->setSingleStep(charWidth);
    h->setRange(0, std::max(0, width - viewport()->width()));
}

void LogView::resizeEvent(QResizeEvent *e)
{
    sync();
    // Asked before the ranges change below: a lower view raises the maximum, and a view that was
    // at the end would no longer seem to be.
    const bool follow = atEnd();
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
    if (follow)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LogView::changeEvent(QEvent *e)
{
    QAbstractScrollArea::changeEvent(e);
    // A new font changes the row height and the column width, and both scroll ranges are worked
    // out from them.
    if (e->type() == QEvent::FontChange)
        updateScrollBars();
}

QRect LogView::lineRect(int line) const
{
    const int h = rowHeight();
    // The rectangle begins left of the viewport by the amount scrolled and is wider by the same,
    // so its right edge meets the viewport's. A line above the top row gets a negative y.
    return QRect(-horizontalScrollBar()->value(), (line - firstVisibleLine()) * h,
                 viewport()->width() + horizontalScrollBar()->value(), h);
}

void LogView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.setFont(font());
    const QPalette &pal = palette();
    const QColor fg = textColorSet_ ? textColor_ : pal.color(QPalette::Text);
    const int h = rowHeight();
    const int ascent = fontMetrics().ascent();
    const int x0 = -horizontalScrollBar()->value();
    // The rows as of the last sync: bringing the scroll bars up to date here would ask for
    // another paint, and a stream of lines would repaint the view at every pass of the loop.
    const int first = verticalScrollBar()->value();
    // One row more than the division gives, for a row partly visible at the bottom. An empty log
    // gives -1 and the loop does not run.
    const int last = std::min(lineCount() - 1, first + viewport()->height() / h + 1);
    Pos s = anchor_, t = caret_;
    if (t < s)
        std::swap(s, t);
    const bool sel = hasSelection();
    for (int i = first; i <= last; ++i) {
        const QString &raw = lines_[size_t(i)];
        const int y = (i - first) * h;
        const QString shown = expanded(raw);
        if (sel && i >= s.line && i <= t.line) {
            const int from = i == s.line ? xOf(raw, s.col) : 0;
            // A selection that goes on past the line's end shows one blank beyond its text.
            const int to = i == t.line ? xOf(raw, t.col)
                                       : fontMetrics().horizontalAdvance(shown + QLatin1Char(' '));
            const QRect r(x0 + from, y, to - from, h);
            p.fillRect(r, pal.color(QPalette::Highlight));
            p.setPen(fg);
            // The whole line is drawn twice from the same x, first in the normal colour and then
            // clipped to the highlight, so that selecting does not shift a character as drawing it
            // in pieces might.
            p.setClipRect(QRect(0, y, viewport()->width(), h));
            p.drawText(x0, y + ascent, shown);
            p.setClipRect(r);
            p.setPen(pal.color(QPalette::HighlightedText));
            p.drawText(x0, y + ascent, shown);
            p.setClipping(false);
        } else {
            p.setPen(fg);
            p.drawText(x0, y + ascent, shown);
        }
    }
}

LogView::Pos LogView::clamp(Pos p) const
{
    // Without lines the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (lines_.empty())
        return Pos();
    p.line = std::clamp(p.line, 0, lineCount() - 1);
    // The column may equal the line's length: that is the place after its last character.
    p.col = std::clamp(p.col, 0, int(lines_[size_t(p.line)].size()));
    return p;
}

LogView::Pos LogView::posAt(const QPoint &pt) const
{
    if (lines_.empty())
        return Pos();
    Pos p;
    // firstVisibleLine runs a waiting sync first, so the point is matched to the rows as they will
    // next be drawn. Points above or below the text go to the first or last line.
    p.line = std::clamp(firstVisibleLine() + pt.y() / rowHeight(), 0, lineCount() - 1);
    const QString &raw = lines_[size_t(p.line)];
    const int x = pt.x() + horizontalScrollBar()->value();
    // The character boundary nearest to x.
    int col = 0, prev = 0;
    for (; col < raw.size(); ++col) {
        const int next = xOf(raw, col + 1);
        // With characters 8 pixels wide, x = 11 is left of the middle (12) of the second one and
        // gives column 1, while x = 13 gives column 2. Past the last middle the loop ends at the
        // line's length.
        if (x < (prev + next) / 2)
            break;
        prev = next;
    }
    p.col = col;
    return p;
}

// Keeping the anchor stretches the selection to p; otherwise both ends meet there and nothing is
// selected.
void LogView::setCaret(const Pos &p, bool keepAnchor)
{
    caret_ = clamp(p);
    if (!keepAnchor)
        anchor_ = caret_;
    viewport()->update();
    emit selectionChanged();
}

void LogView::setSelection(int fromLine, int fromCol, int toLine, int toCol)
{
    anchor_ = clamp({fromLine, fromCol});
    caret_ = clamp({toLine, toCol});
    viewport()->update();
    emit selectionChanged();
}

// The selection runs to the start of the next line, so the copied text includes the line break;
// the last line has none to include. The line must exist, as its length is read before
// setSelection clamps anything.
void LogView::selectLine(int line)
{
    if (lines_.empty())
        return;
    if (line + 1 < lineCount())
        setSelection(line, 0, line + 1, 0);
    else
        setSelection(line, 0, line, int(lines_[size_t(line)].size()));
}

void LogView::selectAll()
{
    if (lines_.empty())
        return;
    setSelection(0, 0, lineCount() - 1, int(lines_.back().size()));
}

QString LogView::selectedText() const
{
    if (!hasSelection())
        return QString();
    Pos s = anchor_, t = caret_;
    if (t < s)
        std::swap(s, t);
    if (s.line == t.line)
        return lines_[size_t(s.line)].mid(s.col, t.col - s.col);
    QString out = lines_[size_t(s.line)].mid(s.col);
    for (int i = s.line + 1; i < t.line; ++i)
        out += separator_ + lines_[size_t(i)];
    // When the selection ends at column 0 this adds only the separator, which is how a line picked
    // by selectLine is copied with its break.
    out += separator_ + lines_[size_t(t.line)].left(t.col);
    return out;
}

void LogView::copy() const
{
    // With nothing selected the clipboard keeps what it holds.
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

int LogView::offsetOf(const Pos &p) const
{
    if (lines_.empty())
        return 0;
    // The table of line starts grows with the lines; it is built only when asked.
    const int sep = int(separator_.size());
    if (starts_.size() > lines_.size())
        starts_.clear();
    if (starts_.empty())
        starts_.push_back(0);
    while (starts_.size() < lines_.size())
        starts_.push_back(starts_.back() + int(lines_[starts_.size() - 1].size()) + sep);
    const Pos c = clamp(p);
    return starts_[size_t(c.line)] + c.col;
}

LogView::Pos LogView::posOfOffset(int offset) const
{
    if (lines_.empty())
        return Pos();
    offsetOf({lineCount() - 1, 0}); // the table is whole
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const int line = std::max(0, int(it - starts_.begin()) - 1);
    return clamp({line, offset - starts_[size_t(line)]});
}

int LogView::characterCount() const
{
    if (lines_.empty())
        return 0;
    return offsetOf({lineCount() - 1, 0}) + int(lines_.back().size());
}

void LogView::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(e);
    dragging_ = true;
    // With Shift held the anchor stays, so the click extends the selection to the point.
    setCaret(posAt(e->position().toPoint()), e->modifiers() & Qt::ShiftModifier);
}

void LogView::mouseMoveEvent(QMouseEvent *e)
{
    if (!dragging_ || !(e->buttons() & Qt::LeftButton))
        return;
    const QPoint pt = e->position().toPoint();
    // Dragging past an edge scrolls that way.
    if (pt.y() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
    else if (pt.y() > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
    // Comes after the scrolling, so that the caret is found among the rows now on screen.
    setCaret(posAt(pt), true);
}

void LogView::mouseReleaseEvent(QMouseEvent *e)
{
    dragging_ = false;
    QAbstractScrollArea::mouseReleaseEvent(e);
}

void LogView::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || lines_.empty())
        return;
    const Pos p = posAt(e->position().toPoint());
    if (doubleClick_ == SelectLine) {
        selectLine(p.line);
    } else {
        const QString &raw = lines_[size_t(p.line)];
        int from = p.col, to = p.col;
        // posAt gives the nearest boundary, so a click on the right half of a word's last letter
        // lands behind the word. In "foo bar" boundary 3 has a blank after it but a letter before
        // it, and the second branch still picks "foo". With no word on either side the selection
        // is empty.
        if (from < raw.size() && isWordChar(raw[from])) {
            while (from > 0 && isWordChar(raw[from - 1]))
                --from;
            while (to < raw.size() && isWordChar(raw[to]))
                ++to;
        } else if (from > 0 && isWordChar(raw[from - 1])) {
            while (from > 0 && isWordChar(raw[from - 1]))
                --from;
        }
        setSelection(p.line, from, p.line, to);
    }
    // Keeps a small move with the button still down from replacing the new selection.
    dragging_ = false;
    emit doubleClicked();
}

void LogView::keyPressEvent(QKeyEvent *e)
{
    if (e->matches(QKeySequence::Copy) ||
        (e->key() == Qt::Key_Insert && e->modifiers() == Qt::ControlModifier)) {
        copy();
        return;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    // The keys scroll the view and leave caret and selection alone. Home goes to the left edge,
    // with Ctrl to the top as well; End acts only with Ctrl and is otherwise taken without effect.
    QScrollBar *v = verticalScrollBar();
    QScrollBar *h = horizontalScrollBar();
    switch (e->key()) {
    case Qt::Key_Up: v->triggerAction(QScrollBar::SliderSingleStepSub); return;
    case Qt::Key_Down: v->triggerAction(QScrollBar::SliderSingleStepAdd); return;
    case Qt::Key_PageUp: v->triggerAction(QScrollBar::SliderPageStepSub); return;
    case Qt::Key_PageDown: v->triggerAction(QScrollBar::SliderPageStepAdd); return;
    case Qt::Key_Left: h->triggerAction(QScrollBar::SliderSingleStepSub); return;
    case Qt::Key_Right: h->triggerAction(QScrollBar::SliderSingleStepAdd); return;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier)
            v->setValue(0);
        h->setValue(0);
        return;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier)
            v->setValue(v->maximum());
        return;
    default:
        QAbstractScrollArea::keyPressEvent(e);
    }
}
