#pragma once
#include "shell/_ToolForm.h"

class LogView;

// The Output window: every status message and compiler line of the run, in arrival order.
class TOutputLog : public TToolForm {
    Q_OBJECT
public:
    TOutputLog();

    LogView *Output = nullptr;
    // Appends text as a new last line, as plain text; a text holding line feeds gives a line
    // for each. The newest line stays in view while the view shows the end.
    void AppendLine(const QString &text);
    // Appends each text as a new last line, in one step.
    void AppendLines(const QStringList &texts);
    QStringList Lines() const;
};

extern TOutputLog *OutputLog;
