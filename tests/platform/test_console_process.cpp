// A child still running when its process object goes leaves no zombie once it ends.
#include "platform/ConsoleProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <thread>

namespace {

bool isZombieOrGone(pid_t pid)
{
    QFile f(QString("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return true;
    const QByteArray stat = f.readAll();
    // The command name stands in parentheses and may itself contain a ')', so the last one is
    // searched for. The state letter follows after one space, at close + 2.
    const int close = stat.lastIndexOf(')');
    return close >= 0 && stat.mid(close + 2, 1) == "Z";
}

bool gone(pid_t pid)
{
    return !QFile::exists(QString("/proc/%1").arg(pid));
}

TEST(ConsoleProcess, AChildLeftRunningIsReapedWhenItEnds)
{
    pid_t pid;
    {
        ConsoleProcess p;
        p.start({"/bin/sh", "-c", "sleep 0.3"});
        pid = p.pid();
        ASSERT_GT(pid, 0);
        EXPECT_FALSE(isZombieOrGone(pid));
    }
    QElapsedTimer t;
    t.start();
    // A zombie keeps its /proc entry until it is waited for, so an unreaped child would hold this
    // loop for the full 5 seconds.
    while (!gone(pid) && t.elapsed() < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(gone(pid)) << "the ended child stayed behind as a zombie";
}

} // namespace
