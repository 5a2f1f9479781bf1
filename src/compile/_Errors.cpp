#include "compile/_Errors.h"
#include "platform/AnsiText.h"
#include "platform/LogView.h"

#include "shell/Shell.h"

TErrors *Errors = nullptr;

TErrors::TErrors() : TToolForm("Errors & Warnings", 52, "", "Errors", 7)
{
    Errors = this;
    ErrorLog = AddLogPane("ErrorLog");
    ErrorLog->setTextColor(Qt::black);
    ErrorLog->setTabWidth(8);
    // A double-click selects the whole line and nothing more; copied lines end in CR LF.
    ErrorLog->setDoubleClickSelects(LogView::SelectLine);
    ErrorLog->setLineSeparator("\r\n");
}

void TErrors::Clear()
{
    ErrorLog->clear();
}

void TErrors::AppendLine(const std::string &line)
{
    ErrorLog->appendLine(AnsiText::fromBytes(line));
}

QStringList TErrors::Lines()
{
    return ErrorLog->lines();
}
