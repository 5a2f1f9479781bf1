#include "compile/_Errors.h"
#include "platform/AnsiText.h"
#include "platform/Fonts.h"
#include "platform/LogView.h"

#include "shell/_Main.h"

#include <QVBoxLayout>

TErrors *Errors = nullptr;

TErrors::TErrors() : TToolForm("Errors & Warnings", 52, "", "Errors", 7)
{
    Errors = this;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ErrorLog = new LogView(this);
    ErrorLog->setObjectName("ErrorLog");
    ErrorLog->setFont(CourierFont(13));
    ErrorLog->setTextColor(Qt::black);
    ErrorLog->setTabWidth(8);
    ErrorLog->setContextMenuPolicy(Qt::NoContextMenu);
    // A double-click selects the whole line and nothing more; copied lines end in CR LF.
    ErrorLog->setDoubleClickSelects(LogView::SelectLine);
    ErrorLog->setLineSeparator("\r\n");
    layout->addWidget(ErrorLog);
}

QAction *TErrors::ViewItem() const
{
    return Main ? Main->ErrorsandWarnings1 : nullptr;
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
