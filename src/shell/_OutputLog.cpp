/*
 * Shows text in a read-only, unwrapped plain-text editor and hands it back as a list of lines. The
 * constructor stores the object in the global OutputLog. Both append methods write straight into
 * the editor and then scroll to the bottom, and Lines() reads the editor back, so no second copy
 * of the text is kept here.
 */
#include "shell/_OutputLog.h"
#include "platform/Fonts.h"

#include "shell/_Main.h"

#include <QFontInfo>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

TOutputLog *OutputLog = nullptr;

TOutputLog::TOutputLog() : TToolForm("Output", 52, "", "OutputLog", 4)
{
    OutputLog = this;
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Output = new QPlainTextEdit(this);
    Output->setObjectName("Output");
    Output->setReadOnly(true);
    Output->setLineWrapMode(QPlainTextEdit::NoWrap);
    Output->setContextMenuPolicy(Qt::NoContextMenu);
    Output->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Output->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Output->setUndoRedoEnabled(false);
    Output->setFont(CourierFont(13));
    lay->addWidget(Output);
}

QAction *TOutputLog::ViewItem() const
{
    return Main ? Main->OutputLog1 : nullptr;
}

void TOutputLog::AppendLine(const QString &text)
{
    // appendPlainText never interprets markup. The newest line stays in view.
    Output->appendPlainText(text);
    Output->verticalScrollBar()->setValue(Output->verticalScrollBar()->maximum());
}

void TOutputLog::AppendLines(const QStringList &texts)
{
    if (texts.isEmpty())
        return;
    // One paragraph per text, as line by line: the document splits the joined text at '\n'.
    Output->appendPlainText(texts.join('\n'));
    Output->verticalScrollBar()->setValue(Output->verticalScrollBar()->maximum());
}

QStringList TOutputLog::Lines() const
{
    QString t = Output->toPlainText();
    // An empty document still has one block. Splitting its empty text would give one empty string,
    // so an empty list is returned instead.
    if (t.isEmpty() && Output->document()->blockCount() <= 1)
        return {};
    return t.split('\n');
}
