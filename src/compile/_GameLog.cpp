#include "compile/_GameLog.h"

#include "compile/LogFileColouring.h"
#include "platform/AnsiText.h"
#include "platform/FileNameEdit.h"
#include "platform/FileSystem.h"
#include "platform/UserMessages.h"
#include "platform/ViewAccessibility.h"
#include "shell/Shell.h"
#include "shell/_Prefs.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

TGameLog *GameLog = nullptr;

TGameLog::TGameLog() : TToolForm("Game Log", 52, "", "GameLog", 5)
{
    GameLog = this;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LogSource = new QsciScintilla(this);
    LogSource->setObjectName("LogSource");
    LogSource->setUtf8(true);
    SyntaxParser1 = new TLogFileLexer(LogSource);
    LogSource->setLexer(SyntaxParser1);
    LogSource->setPaper(QColor(0, 0, 64));
    LogSource->setCaretForegroundColor(Qt::white);
    LogSource->setTabWidth(8);
    LogSource->setMarginWidth(1, 0);
    LogSource->setWrapMode(QsciScintilla::WrapNone);
    LogSource->setContextMenuPolicy(Qt::NoContextMenu);
    LogSource->setReadOnly(true);
    // Each append is reported to a screen reader with its offset counted from the start of the
    // log: only while one listens.
    ViewAccessibility::quietWhileUnused(LogSource);
    layout->addWidget(LogSource);

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    Timer1->start();
}

QString TGameLog::LogPath() const
{
    const QString name = Prefs && Prefs->GameLog ? Prefs->GameLog->text() : QString();
    // The browse button stores a full path; a plain name is inside the game's System folder.
    if (QDir::isAbsolutePath(name))
        return name;
    return FileSystem::resolvePath(
        FileSystem::resolve(Shell::GamePath(), "System"), name);
}

namespace {
// The running game may hold the log open; a log that cannot be read now is tried again at the
// next tick.
bool readFrom(const QString &path, int64_t offset, int64_t size, std::string &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(offset))
        return false;
    bytes.resize(size_t(size));
    const qint64 n = f.read(bytes.data(), size);
    if (n < 0)
        return false;
    bytes.resize(size_t(n));
    return true;
}
} // namespace

void TGameLog::Timer1Timer()
{
    const bool visible = FormVisible();
    const bool minimized = Shell::Window() && Shell::Window()->isMinimized();
    if (!visible || minimized)
        return;
    const QString path = LogPath();
    // Stamped before the read: a write during the read makes the next tick look again.
    const FileStamp now = FileStamp::of(path);
    const GameLogPoll::Action action = poll_.decide(visible, minimized, now);
    if (action == GameLogPoll::Keep)
        return;
    const int64_t from = action == GameLogPoll::Append ? poll_.loadedBytes() : 0;
    std::string bytes;
    if (!readFrom(path, from, int64_t(now.size) - from, bytes))
        return;
    const int64_t loadedTo = from + int64_t(bytes.size());
    // The view ends its text at a zero byte; the log is shown whole, a zero byte as a blank.
    std::replace(bytes.begin(), bytes.end(), '\0', ' ');
    if (action == GameLogPoll::Append)
        AppendLog(bytes);
    else
        ShowLog(bytes);
    poll_.loaded(now, loadedTo);
}

TGameLog::ViewPlace TGameLog::viewPlace() const
{
    using Sci = QsciScintilla;
    ViewPlace p;
    p.first = LogSource->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    p.onScreen = std::max(1L, LogSource->SendScintilla(Sci::SCI_LINESONSCREEN));
    p.atEnd = p.first + p.onScreen >= LogSource->SendScintilla(Sci::SCI_GETLINECOUNT);
    return p;
}

void TGameLog::AppendLog(const std::string &bytes)
{
    using Sci = QsciScintilla;
    // A view that showed the end follows the new lines; one scrolled elsewhere stays.
    const ViewPlace place = viewPlace();
    const long onScreen = place.onScreen;
    const bool atEnd = place.atEnd;
    const QString text = AnsiText::fromBytes(bytes); // converted as a whole load converts
    makeRoom(LogSource->length() + long(text.size()));
    LogSource->append(text);
    if (atEnd) {
        const long newLines = LogSource->SendScintilla(Sci::SCI_GETLINECOUNT);
        LogSource->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, std::max(0L, newLines - onScreen));
    }
}

void TGameLog::ShowLog(const std::string &bytes)
{
    using Sci = QsciScintilla;
    // The view stays where the user scrolled it, unless it showed the end: then it follows
    // the new lines.
    const ViewPlace place = viewPlace();
    const long first = place.first, onScreen = place.onScreen;
    const bool atEnd = place.atEnd;
    const long xOffset = LogSource->SendScintilla(Sci::SCI_GETXOFFSET);
    const long anchor = LogSource->SendScintilla(Sci::SCI_GETANCHOR);
    const long caret = LogSource->SendScintilla(Sci::SCI_GETCURRENTPOS);

    const QString text = AnsiText::fromBytes(bytes);
    LogSource->setReadOnly(false);
    // Cleared first, so that the room is made in empty buffers rather than by moving the old text.
    LogSource->SendScintilla(Sci::SCI_CLEARALL);
    room_ = 0;
    makeRoom(long(text.size()));
    LogSource->setText(text);
    LogSource->setReadOnly(true);

    const long length = LogSource->length(); // the view holds UTF-8
    LogSource->SendScintilla(Sci::SCI_SETSEL, std::min(anchor, length), std::min(caret, length));
    const long newLines = LogSource->SendScintilla(Sci::SCI_GETLINECOUNT);
    LogSource->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE,
                             atEnd ? std::max(0L, newLines - onScreen) : first);
    LogSource->SendScintilla(Sci::SCI_SETXOFFSET, xOffset);
}

void TGameLog::makeRoom(long length)
{
    // The view keeps its text and styles in buffers that move whole when they are outgrown:
    // tens of milliseconds for a large log. They get room for the log to grow by a quarter, so
    // a growing log moves them seldom (Windows-1252 text takes at least a byte a character).
    if (length <= room_)
        return;
    room_ = length + length / 4 + 65536;
    LogSource->SendScintilla(QsciScintilla::SCI_ALLOCATE, (unsigned long)room_);
}
