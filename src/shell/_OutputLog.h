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
    // Appends each text as a new last line, laid out once for all of them.
    void AppendLines(const QStringList &texts);
    QStringList Lines() const;
};

extern TOutputLog *OutputLog;
