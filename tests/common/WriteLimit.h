#pragma once
// Makes file writes fail part-way without a full disk: while it lives, no regular file of the
// process may grow past the given size, and a write past it fails with EFBIG instead of
// raising SIGXFSZ. The old limit and signal disposition come back when it goes.
#include "platform/Errors.h"
#include "platform/FileSystem.h"

#include <QString>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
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

// Runs save with writes limited to bytes: it must fail with an EFileError that names the reason,
// and the file at path must keep the bytes it had.
inline void expectCutShortSaveKeepsFile(const QString &path, rlim_t bytes,
                                        const std::function<void()> &save)
{
    std::string old;
    ASSERT_TRUE(FileSystem::readFile(path, old));
    try {
        WriteLimit limit(bytes);
        save();
        ADD_FAILURE() << "reported as written";
    } catch (const EFileError &e) {
        EXPECT_NE(std::string(e.what()).find(std::strerror(EFBIG)), std::string::npos) << e.what();
    }
    std::string now;
    ASSERT_TRUE(FileSystem::readFile(path, now));
    EXPECT_EQ(now, old);
}
