/*
 * Keeps a read-only view of a game's log file current by polling. A half-second timer drives it: a
 * tick works out the path afresh, asks poll_ whether the file's date and size call for a load,
 * replaces the whole text and then tells poll_ what was loaded. Ticks do nothing while the form is
 * hidden or the main window is minimized.
 */
#include "build/_GameLog.h"

#include "build/LogFileColouring.h"
#include "platform/DosDate.h"
#include "platform/FileNameEdit.h"
#include "platform/FileSystem.h"
#include "platform/UserMessages.h"
#include "shell/_Main.h"
#include "shell/_Prefs.h"

#include <Qsci/qsciscintilla.h>

#include <QTimer>
#include <QVBoxLayout>

TGameLog *GameLog = nullptr;

TGameLog::TGameLog() : TToolForm("Game Log", 52, "", "GameLog", 5)
{
    GameLog = this;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LogSource = new QsciScintilla(this);
    LogSource->setObjectName("LogSource");
    LogSource->setUtf8(false);
    SyntaxParser1 = new TLogFileLexer(LogSource);
    LogSource->setLexer(SyntaxParser1);
    LogSource->setPaper(QColor(0, 0, 64));
    LogSource->setCaretForegroundColor(Qt::white);
    LogSource->setTabWidth(8);
    LogSource->setMarginWidth(1, 0);
    LogSource->setWrapMode(QsciScintilla::WrapNone);
    LogSource->setContextMenuPolicy(Qt::NoContextMenu);
    LogSource->setReadOnly(true);
    layout->addWidget(LogSource);

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    Timer1->start();
}

QAction *TGameLog::ViewItem() const
{
    return Main ? Main->GameLog1 : nullptr;
}

QString TGameLog::LogPath() const
{
    const QString name = Prefs && Prefs->GameLog ? Prefs->GameLog->text() : QString();
    // Resolved in two steps, System under the game folder and then the log's name inside it. A
    // missing Main or Prefs contributes an empty string.
    return FileSystem::resolve(FileSystem::resolve(Main ? Main->GamePath : QString(), "System"),
                               name);
}

void TGameLog::Timer1Timer()
{
    const bool visible = FormVisible();
    const bool minimized = Main && Main->isMinimized();
    if (!visible || minimized)
        return;
    const QString path = LogPath();
    if (!poll_.shouldLoad(visible, minimized, DosDate::fileDate(path), FileSystem::fileSize(path)))
        return;
    std::string bytes;
    // The running game may hold the log open; a log that cannot be read now is tried again at
    // the next tick.
    if (!FileSystem::readFile(path, bytes))
        return;
    LogSource->setReadOnly(false);
    // Latin-1 gives every byte exactly one character, so no byte sequence in the log can fail to
    // decode.
    LogSource->setText(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
    LogSource->setReadOnly(true);
    // The recorded size is that of the bytes shown. If the game appends 40 bytes after the read,
    // the file's size at the next tick is 40 above the recorded one.
    poll_.loaded(DosDate::fileDate(path), qint64(bytes.size()));
}
