#pragma once
// Makes file writes fail part-way without a full disk: while it lives, no regular file of the
// process may grow past the given size, and a write past it fails with EFBIG instead of
// raising SIGXFSZ. The old limit and signal disposition come back when it goes.
#include <csignal>
#include <sys/resource.h>

class WriteLimit {
public:
    explicit WriteLimit(rlim_t bytes)
    {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        struct rlimit lim = old_;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~WriteLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    WriteLimit(const WriteLimit &) = delete;
    WriteLimit &operator=(const WriteLimit &) = delete;

private:
    struct rlimit old_;
    void (*oldHandler_)(int);
};
