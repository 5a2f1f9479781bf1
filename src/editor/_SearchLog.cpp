#include "editor/_SearchLog.h"

#include "editor/FindInFilesScan.h"
#include "editor/_Editor.h"
#include "platform/UserMessages.h"
#include "shell/Shell.h"

#include "platform/LogView.h"

TSearchLog *SearchLog = nullptr;

TSearchLog::TSearchLog() : TToolForm("Find Results", 52, "", "SearchLog", 6)
{
    SearchLog = this;
    SearchOutput = AddLogPane("SearchOutput");
    // The double-click selects the word and places the caret first, then opens the result.
    connect(SearchOutput, &LogView::doubleClicked, this,
            [this] { guarded([this] { SearchOutputDblClick(); }); });
}

void TSearchLog::Clear()
{
    SearchOutput->clear();
}

void TSearchLog::AppendLine(const QString &line)
{
    SearchOutput->appendLine(line);
}

void TSearchLog::AppendLines(const QStringList &lines)
{
    SearchOutput->appendLines(lines);
}

int TSearchLog::LineCount() const
{
    return SearchOutput->lineCount();
}

QString TSearchLog::LastLine() const
{
    return SearchOutput->lineCount() ? SearchOutput->line(SearchOutput->lineCount() - 1) : QString();
}

QStringList TSearchLog::Lines() const
{
    return SearchOutput->lines();
}

void TSearchLog::SearchOutputDblClick()
{
    if (SearchOutput->lineCount() == 0)
        return;
    const QString line = SearchOutput->line(SearchOutput->caret().line);
    QString path;
    int number = 0;
    if (!FindInFilesScan::ParseEntry(line, path, number) || !Shell::Window())
        return;
    // A file that failed to open has had its message; no other editor is moved.
    if (TEditor *e = Shell::OpenFile(path))
        e->GotoLine(number);
}
