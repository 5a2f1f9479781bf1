/*
 * Collects search output in a read-only text and opens the file named on a double-clicked line.
 * The append methods and Clear change the document, lineCount_ and lastLine_ together, and the
 * three must stay in step: the count decides whether a new line needs a break before it and
 * whether Lines returns anything.
 */
#include "editor/_SearchLog.h"
#include "platform/Fonts.h"

#include "editor/FindInFilesScan.h"
#include "editor/_Editor.h"
#include "platform/UserMessages.h"
#include "shell/_Main.h"

#include <QFontInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

TSearchLog *SearchLog = nullptr;

void TSearchOutput::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The base class places the caret first; SearchOutputDblClick reads the line from it.
    QPlainTextEdit::mouseDoubleClickEvent(e);
    emit doubleClicked();
}

TSearchLog::TSearchLog() : TToolForm("Find Results", 52, "", "SearchLog", 6)
{
    SearchLog = this;
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    SearchOutput = new TSearchOutput(this);
    SearchOutput->setObjectName("SearchOutput");
    SearchOutput->setReadOnly(true);
    SearchOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
    SearchOutput->setContextMenuPolicy(Qt::NoContextMenu);
    SearchOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SearchOutput->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this each appended line would also be kept in the undo history.
    SearchOutput->setUndoRedoEnabled(false);
    SearchOutput->setFont(CourierFont(13));
    lay->addWidget(SearchOutput);
    connect(SearchOutput, &TSearchOutput::doubleClicked, this,
            [this] { guarded([this] { SearchOutputDblClick(); }); });
}

QAction *TSearchLog::ViewItem() const
{
    return Main ? Main->SearchResults1 : nullptr;
}

void TSearchLog::Clear()
{
    SearchOutput->clear();
    lineCount_ = 0;
    lastLine_.clear();
}

void TSearchLog::AppendLine(const QString &line)
{
    // The line count is kept here: the text's own block count cannot tell an empty first line
    // from no line at all.
    QTextCursor c(SearchOutput->document());
    c.movePosition(QTextCursor::End);
    // The break goes before a line, not after it, so the text never ends in an extra empty line.
    if (lineCount_ > 0)
        c.insertBlock();
    c.insertText(line);
    ++lineCount_;
    lastLine_ = line;
}

void TSearchLog::AppendLines(const QStringList &lines)
{
    // An empty list would still insert a break below, and back() needs at least one element.
    if (lines.isEmpty())
        return;
    QTextCursor c(SearchOutput->document());
    c.movePosition(QTextCursor::End);
    c.beginEditBlock();
    if (lineCount_ > 0)
        c.insertBlock();
    // insertText starts a new block at each paragraph separator, so "a" and "b" become two blocks
    // and raise the count by 2.
    c.insertText(lines.join(QChar::ParagraphSeparator));
    c.endEditBlock();
    lineCount_ += int(lines.size());
    lastLine_ = lines.back();
}

QStringList TSearchLog::Lines() const
{
    // Splitting the text of an empty document would give one empty string instead of no lines.
    if (lineCount_ == 0)
        return {};
    return SearchOutput->toPlainText().split('\n');
}

void TSearchLog::SearchOutputDblClick()
{
    const QString line = SearchOutput->textCursor().block().text();
    QString path;
    int number = 0;
    // Lines that do not parse as a result, such as an empty one, are ignored.
    if (!FindInFilesScan::ParseEntry(line, path, number) || !Main)
        return;
    // A file that failed to open has had its message; no other editor is moved.
    if (TEditor *e = Main->OpenFile(path))
        e->GotoLine(number);
}
