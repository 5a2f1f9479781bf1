#pragma once
// The Find Results window: the lines find in files writes, read-only plain text; a double-click
// on a result line opens its file at its line.
#include "shell/_ToolForm.h"

#include <QStringList>

class LogView;

class TSearchLog : public TToolForm {
    Q_OBJECT
public:
    TSearchLog();

    LogView *SearchOutput = nullptr;

    // Jumps to the result on the caret's line.
    void SearchOutputDblClick();

    // The lines as the search writes them.
    void Clear();
    void AppendLine(const QString &line);
    // Several lines in one step (each line holds no line break).
    void AppendLines(const QStringList &lines);
    int LineCount() const;
    QString LastLine() const;
    QStringList Lines() const;
};

extern TSearchLog *SearchLog;
