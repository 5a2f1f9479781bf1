#pragma once
#include "shell/_ToolForm.h"

class QPlainTextEdit;

// The Output window: every status message and compiler line of the run, in arrival order.
class TOutputLog : public TToolForm {
    Q_OBJECT
public:
    TOutputLog();
    QAction *ViewItem() const override;

    QPlainTextEdit *Output = nullptr;
    // Appends text as a new last line, as plain text.
    void AppendLine(const QString &text);
    QStringList Lines() const;
};

extern TOutputLog *OutputLog;
