/*
 * Runs a child program with its output and error streams joined in one pipe, and lets the caller
 * read that pipe, wait for the end or force it. start comes first; read then delivers output until
 * it returns 0, and waitForExit, kill or terminate collects the child. pid_ and reaped_ are shared
 * by these: once the child is reaped its number may be reused, so no signal is sent after that.
 */
#include "platform/ConsoleProcess.h"

#include "platform/Errors.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {
[[noreturn]] void raiseSystem(int err)
{
    throw EError(std::strerror(err));
}
} // namespace

ConsoleProcess::~ConsoleProcess()
{
    closeOutput();
    // A child left running is not ended; one that has ended is reaped so it leaves no zombie,
    // and one still running is reaped by a waiting thread whenever it ends.
    if (pid_ > 0 && !reaped_) {
        int status;
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            const pid_t pid = pid_;
            std::thread([pid] {
                int st;
                while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        }
    }
}

void ConsoleProcess::start(const std::vector<std::string> &argv)
{
    if (argv.empty())
        raiseSystem(EINVAL);
    int fds[2];
    // O_CLOEXEC keeps both ends out of other programs started meanwhile; the copies made by dup2
    // on 1 and 2 stay open in the child. The parent's write end is closed after the spawn,
    // otherwise read would never see the end of the output.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        raiseSystem(errno);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A child that reads its input gets end of file at once instead of waiting.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Group 0 makes the child the leader of a new group numbered like its pid, which is what lets
    // kill and terminate signal -pid_.
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored SIGPIPE would be inherited, and the child would then not be ended by writing to a
    // closed pipe.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);

    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = -1;
    // The error comes back as the return value, not in errno. No PATH search is made, so argv[0]
    // must name the file itself.
    int rc = ::posix_spawn(&pid, argv[0].c_str(), &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        raiseSystem(rc);
    }
    pid_ = pid;
    reaped_ = false;
    termSignal_ = 0;
    readFd_ = fds[0];
}

// Returns the number of bytes read, 0 at the end of the output or without a pipe, and -1 when
// nothing arrived in timeoutMs. An interrupted poll starts again with the full timeout.
long ConsoleProcess::read(char *buf, size_t size, int timeoutMs)
{
    if (readFd_ < 0)
        return 0;
    for (;;) {
        struct pollfd p{readFd_, POLLIN, 0};
        int rc = ::poll(&p, 1, timeoutMs);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            raiseSystem(errno);
        if (rc == 0)
            return -1;
        ssize_t n = ::read(readFd_, buf, size);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            raiseSystem(errno);
        return long(n);
    }
}

void ConsoleProcess::closeOutput()
{
    if (readFd_ >= 0) {
        ::close(readFd_);
        readFd_ = -1;
    }
}

// A normal exit keeps its code; an end by signal gives 128 plus its number, so SIGKILL (9) gives
// 137.
static uint32_t exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return uint32_t(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return 128u + uint32_t(WTERMSIG(status));
    return 1;
}

bool ConsoleProcess::waitForExit(int timeoutMs, uint32_t &exitCode,
                                 const std::function<void()> &idle)
{
    using clock = std::chrono::steady_clock;
    if (pid_ <= 0)
        return false;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
    auto nextIdle = clock::now() + std::chrono::milliseconds(10);
    for (;;) {
        int status = 0;
        // The child is checked before the deadline, so a timeout of 0 still notices one that has
        // ended. exitCode is written only when true is returned.
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            reaped_ = true;
            exitCode = exitCodeOf(status);
            termSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            return true;
        }
        if (r < 0 && errno != EINTR)
            return false;
        const auto now = clock::now();
        if (now >= deadline)
            return false;
        // idle runs on the calling thread about every 10 ms, and its own time counts toward the
        // deadline.
        if (idle && now >= nextIdle) {
            idle();
            nextIdle = now + std::chrono::milliseconds(10);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ConsoleProcess::kill()
{
    if (pid_ <= 0 || reaped_)
        return;
    ::kill(-pid_, SIGKILL);
    int status;
    // SIGKILL cannot be caught, so this wait has no time limit.
    if (::waitpid(pid_, &status, 0) == pid_) {
        reaped_ = true;
        termSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
}

void ConsoleProcess::terminate(int graceMs, const std::function<void()> &idle)
{
    if (pid_ <= 0 || reaped_)
        return;
    ::kill(-pid_, SIGTERM);
    uint32_t code;
    // A child that ends within graceMs is reaped by waitForExit; otherwise the whole group gets
    // SIGKILL.
    if (!waitForExit(graceMs, code, idle))
        kill();
}
