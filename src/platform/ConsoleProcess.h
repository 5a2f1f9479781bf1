#pragma once
// A hidden child process whose standard output and standard error come through one pipe, as in
// a terminal. Started from an argument vector (never through a shell), in the caller's current
// folder and environment; standard input reads nothing. The child gets a process group of its
// own so that ending a run also ends what the child started.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ConsoleProcess {
public:
    ConsoleProcess() = default;
    ~ConsoleProcess();
    ConsoleProcess(const ConsoleProcess &) = delete;
    ConsoleProcess &operator=(const ConsoleProcess &) = delete;

    // argv[0] is the program's path. Throws EError with the system's text when the pipe or the
    // process cannot be made.
    void start(const std::vector<std::string> &argv);

    // Waits up to timeoutMs for output. > 0: bytes read; 0: the output has ended; -1: nothing
    // arrived in time. Throws EError on a read error.
    long read(char *buf, size_t size, int timeoutMs);
    // Closes the parent's end of the pipe.
    void closeOutput();

    // Waits up to timeoutMs for the child to end, calling idle about every 10 ms. True when it
    // ended; exitCode is its exit status (128 + signal number when a signal ended it, and then
    // termSignal() tells the signal).
    bool waitForExit(int timeoutMs, uint32_t &exitCode, const std::function<void()> &idle = {});
    // Ends the child and its process group at once.
    void kill();
    // Asks the child and its process group to end, and kills them when they are still running
    // after graceMs; idle runs while it waits.
    void terminate(int graceMs, const std::function<void()> &idle = {});
    // The signal that ended the child, 0 when it exited by itself or has not ended.
    int termSignal() const { return termSignal_; }

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && !reaped_; }

private:
    pid_t pid_ = -1;
    int readFd_ = -1;
    bool reaped_ = false;
    int termSignal_ = 0;
};
