#pragma once
// The Find Results window: the lines find in files writes, read-only plain text; a double-click
// on a result line opens its file at its line.
#include "shell/_ToolForm.h"

#include <QPlainTextEdit>
#include <QStringList>

// The results text: reports double-clicks after the caret has moved to the clicked place.
class TSearchOutput : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};

class TSearchLog : public TToolForm {
    Q_OBJECT
public:
    TSearchLog();
    QAction *ViewItem() const override;

    TSearchOutput *SearchOutput = nullptr;

    // Jumps to the result on the caret's line.
    void SearchOutputDblClick();

    // The lines as the search writes them.
    void Clear();
    void AppendLine(const QString &line);
    // Several lines in one edit of the text (each line holds no line break).
    void AppendLines(const QStringList &lines);
    int LineCount() const { return lineCount_; }
    QString LastLine() const { return lastLine_; }
    QStringList Lines() const;

private:
    int lineCount_ = 0;
    QString lastLine_;
};

extern TSearchLog *SearchLog;
