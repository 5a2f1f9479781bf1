#pragma once
// Waits for the tests: on a condition with a time-out, never for a fixed time, so that a loaded
// machine makes a test slower but not wrong, and an idle one does not wait for nothing.
#include "platform/FolderWatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Lets the event loop run until cond holds or ms milliseconds have passed; returns cond.
inline bool waitFor(const std::function<bool()> &cond, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return cond();
}

// Ends the test program with a message when the code under test has not come back within ms
// milliseconds while it lives: for a call that never returns once its guard breaks (a window
// docked into itself loops for good), so the test fails in seconds, not at the runner's
// time-out.
class ReturnsWithin {
public:
    ReturnsWithin(int ms, std::string what)
        : watch_([this, ms, what = std::move(what)] {
              std::unique_lock<std::mutex> lock(m_);
              if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done_; })) {
                  std::fprintf(stderr, "Failure: %s did not return within %d ms\n", what.c_str(),
                               ms);
                  std::fflush(stderr);
                  std::_Exit(EXIT_FAILURE);
              }
          })
    {
    }
    ~ReturnsWithin()
    {
        {
            std::lock_guard<std::mutex> lock(m_);
            done_ = true;
        }
        cv_.notify_one();
        watch_.join();
    }
    ReturnsWithin(const ReturnsWithin &) = delete;
    ReturnsWithin &operator=(const ReturnsWithin &) = delete;

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread watch_; // last: it starts once the rest is in place
};

// Delivers what is already queued, posted events and deferred deletions included, without
// waiting for anything further: for a check that something queued did not happen.
inline void runEventLoopOnce()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Waits until every change made so far in a watched folder has been reported to its watch. All
// watches share one inotify queue, read in order, and each reports after the same short delay, so
// once a change made now in a folder of our own has been reported, every earlier one has been
// too. For a check that a change asked nothing (more).
inline bool waitForFolderReports(int ms = 5000)
{
    QTemporaryDir dir;
    FolderWatch marker;
    bool reported = false;
    QObject::connect(&marker, &FolderWatch::directoryChanged, [&] { reported = true; });
    marker.setFolder(dir.path());
    if (!marker.start())
        return false;
    QFile f(dir.path() + "/marker");
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.close();
    return waitFor([&] { return reported; }, ms);
}
