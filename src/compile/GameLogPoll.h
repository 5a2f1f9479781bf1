#pragma once
// When the game-log window reloads the log: at a tick while the window is visible and the main
// window not minimized, when the file exists and its date or its size differs from the last
// load (a write within the same two-second date slot changes the size).
#include <cstdint>

class GameLogPoll {
public:
    bool shouldLoad(bool visible, bool minimized, int32_t date, int64_t size) const
    {
        if (!visible || minimized || date == -1)
            return false;
        return date != lastAge_ || size != lastSize_;
    }
    // After a successful load: the date read after the load and the size of what was loaded.
    void loaded(int32_t date, int64_t size)
    {
        lastAge_ = date;
        lastSize_ = size;
    }

private:
    int32_t lastAge_ = 0;
    int64_t lastSize_ = -1;
};
