#include "shell/_OutputLog.h"
#include "platform/Fonts.h"
#include "platform/LogView.h"

#include "shell/_Main.h"

#include <QVBoxLayout>

TOutputLog *OutputLog = nullptr;

TOutputLog::TOutputLog() : TToolForm("Output", 52, "", "OutputLog", 4)
{
    OutputLog = this;
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Output = new LogView(this);
    Output->setObjectName("Output");
    Output->setContextMenuPolicy(Qt::NoContextMenu);
    Output->setFont(CourierFont(13));
    lay->addWidget(Output);
}

QAction *TOutputLog::ViewItem() const
{
    return Main ? Main->OutputLog1 : nullptr;
}

void TOutputLog::AppendLine(const QString &text)
{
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
