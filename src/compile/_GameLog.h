#pragma once
// The Game Log window: the game's log file, coloured by its line prefixes, reloaded by a 500 ms
// poll whenever the file changed; a log that only grew has just its new bytes read.
#include "compile/GameLogPoll.h"
#include "shell/_ToolForm.h"

#include <string>

class QsciScintilla;
class QTimer;
class TLogFileLexer;

class TGameLog : public TToolForm {
    Q_OBJECT
public:
    TGameLog();

    QsciScintilla *LogSource = nullptr;
    QTimer *Timer1 = nullptr;
    TLogFileLexer *SyntaxParser1 = nullptr;

    void Timer1Timer();
    // G/System/<the game-log preference>, or the preference itself when it is a full path.
    QString LogPath() const;
    // Replaces the view's text with the log's bytes, keeping the scroll position and selection.
    void ShowLog(const std::string &bytes);
    // Adds the bytes the log grew by.
    void AppendLog(const std::string &bytes);

private:
    // Gives the view's buffers room for at least length bytes, and then some.
    void makeRoom(long length);
    // Where the view is scrolled: its first line shown, the lines on screen, and whether the
    // last line is in view.
    struct ViewPlace {
        long first = 0, onScreen = 1;
        bool atEnd = true;
    };
    ViewPlace viewPlace() const;

    GameLogPoll poll_; // what was loaded last
    long room_ = 0;    // the bytes the view's buffers were last given room for
};

extern TGameLog *GameLog;
