/*
 * Passes text on to a single log pane and reads it back; the global OutputLog is null until the
 * constructor has run.
 */
#include "shell/_OutputLog.h"
#include "platform/LogView.h"

#include "shell/_Main.h"

TOutputLog *OutputLog = nullptr;

TOutputLog::TOutputLog() : TToolForm("Output", 52, "", "OutputLog", 4)
{
    OutputLog = this;
    Output = AddLogPane("Output");
}

void TOutputLog::AppendLine(const QString &text)
{
    // A trailing line feed yields an extra empty line: "a\n" splits into "a" and "".
    if (text.contains('\n'))
        Output->appendLines(text.split('\n'));
    else
        Output->appendLine(text);
}

void TOutputLog::AppendLines(const QStringList &texts)
{
    Output->appendLines(texts);
}

QStringList TOutputLog::Lines() const
{
    return Output->lines();
}
