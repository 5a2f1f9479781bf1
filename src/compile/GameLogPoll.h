#pragma once
// When and how the game-log window reloads the log: at a tick while the window is visible and
// the main window not minimized, when the file exists and differs from the last load. A log that
// only grew (the same file, larger) has its new bytes appended; one that was replaced, rewritten
// or cut short is read again whole.
#include "compile/FileStamp.h"

#include <cstdint>

class GameLogPoll {
public:
    enum Action { Keep, Reload, Append };

    Action decide(bool visible, bool minimized, const FileStamp &now) const
    {
        if (!visible || minimized || !now.exists)
            return Keep;
        if (!loaded_)
            return Reload;
        if (now == last_)
            return Keep;
        if (now.sameFile(last_) && now.size > last_.size)
            return Append;
        return Reload;
    }
    // The bytes shown: the first loadedBytes() of the file.
    int64_t loadedBytes() const { return loaded_ ? int64_t(last_.size) : 0; }
    // After a successful load of the file's first `size` bytes, stamped `now` before the read.
    void loaded(FileStamp now, int64_t size)
    {
        now.size = off_t(size);
        last_ = now;
        loaded_ = true;
    }

private:
    bool loaded_ = false;
    FileStamp last_;
};
