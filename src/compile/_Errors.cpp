#include "compile/_Errors.h"
#include "platform/AnsiText.h"
#include "platform/Fonts.h"

#include "shell/_Main.h"

#include <Qsci/qsciscintilla.h>

#include <QTimer>
#include <QElapsedTimer>
#include <QVBoxLayout>

TErrors *Errors = nullptr;

namespace {
// Lines arriving in a stream reach the view at most this often.
constexpr qint64 FlushIntervalMs = 100;
} // namespace

TErrors::TErrors() : TToolForm("Errors & Warnings", 52, "", "Errors", 7)
{
    Errors = this;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ErrorLog = new QsciScintilla(this);
    ErrorLog->setObjectName("ErrorLog");
    ErrorLog->setUtf8(true); // the compiler's Windows-1252 output goes in converted
    ErrorLog->setFont(CourierFont(13));
    ErrorLog->setColor(Qt::black);
    ErrorLog->setTabWidth(8);
    ErrorLog->setMarginWidth(1, 0);
    ErrorLog->setWrapMode(QsciScintilla::WrapNone);
    ErrorLog->setContextMenuPolicy(Qt::NoContextMenu);
    ErrorLog->setReadOnly(true);
    ErrorLog->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 0UL); // never edited
    layout->addWidget(ErrorLog);
    // A double-click selects the whole line and nothing more.
    connect(ErrorLog, &QsciScintilla::SCN_DOUBLECLICK, this, [this](int, int line, int) {
        const int last = ErrorLog->lines() - 1;
        if (line < last)
            ErrorLog->setSelection(line, 0, line + 1, 0);
        else
            ErrorLog->setSelection(line, 0, line, ErrorLog->lineLength(line));
    });
}

QAction *TErrors::ViewItem() const
{
    return Main ? Main->ErrorsandWarnings1 : nullptr;
}

void TErrors::Clear()
{
    pending_.clear();
    ErrorLog->setReadOnly(false);
    ErrorLog->clear();
    ErrorLog->setReadOnly(true);
}

void TErrors::AppendLine(const std::string &line)
{
    if (!pending_.empty() || ErrorLog->length() > 0)
        pending_ += "\r\n";
    pending_ += line;
    if (!flushQueued_) {
        flushQueued_ = true;
        // Each append to the view costs time in proportion to all the text it holds already, so
        // a stream of lines goes over in a few large appends rather than many small ones.
        const qint64 wait = sinceFlush_.isValid() ? FlushIntervalMs - sinceFlush_.elapsed() : 0;
        QTimer::singleShot(int(std::max<qint64>(0, wait)), this, [this] { Flush(); });
    }
}

void TErrors::Flush()
{
    flushQueued_ = false;
    sinceFlush_.start();
    if (pending_.empty())
        return;
    ErrorLog->setReadOnly(false);
    const std::string text = AnsiText::utf8FromBytes(pending_);
    ErrorLog->SendScintilla(QsciScintilla::SCI_APPENDTEXT, (unsigned long)text.size(), text.data());
    ErrorLog->setReadOnly(true);
    pending_.clear();
}

QStringList TErrors::Lines()
{
    Flush();
    if (ErrorLog->length() == 0)
        return {};
    return ErrorLog->text().split("\r\n");
}
