// The start-up's reopening of the last run's files, with the whole shell up and the main window
// shown: 100 and 2,000 class files listed in FileList.tolm. The time must grow with the number
// of files, not faster ("per_file_ms" stays flat), and the main window must keep painting while
// it works ("paint_gap_ms", the longest stretch without a paint of it, from the start of the
// reopening to its end).
#include "platform/FileSystem.h"
#include "ScriptedMessages.h"
#include "shell/_Application.h"
#include "shell/_Main.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

constexpr int kPackages = 20;
constexpr int kFiles = 2000;

using Clock = std::chrono::steady_clock;

void writeFile(const QString &path, const std::string &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    FileSystem::writeFileAtomic(path, bytes);
}

// A class source of about 60 lines; half the files end their lines with LF.
std::string classText(int n)
{
    const char *eol = n % 2 ? "\n" : "\r\n";
    std::string s = "class Gen" + std::to_string(n) + " extends Object;" + eol;
    for (int line = 1; line < 60; ++line)
        s += "\tvar() config float Speed" + std::to_string(line) + "; // Caf\xE9" + eol;
    return s;
}

// Records when the main window paints.
struct PaintClock : QObject {
    Clock::time_point last;
    double longest = 0;
    int paints = 0;
    void begin()
    {
        last = Clock::now();
        longest = 0;
        paints = 0;
    }
    void note()
    {
        const auto now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double>(now - last).count());
        last = now;
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            note();
        }
        return false;
    }
};

struct Shell {
    QTemporaryDir tmp;
    QString game;
    QStringList files;
    ScriptedMessages::Scope msgs;

    Shell()
    {
        game = tmp.path() + "/Brakmoor";
        const QString system = game + "/System";
        std::string ini = "[Editor.EditorEngine]\r\nEditPackages=Core\r\n";
        for (int p = 0; p < kPackages; ++p)
            ini += "EditPackages=Pkg" + std::to_string(p) + "\r\n";
        writeFile(system + "/Brakmoor.ini", ini);
        writeFile(game + "/Core/Classes/Object.vsc", "class Object;\r\n");
        writeFile(system + "/Tolm/ClassModifiers.tolm", "abstract\r\nnative\r\nconfig\r\n");
        for (int i = 0; i < kFiles; ++i) {
            files << game + "/Pkg" + QString::number(i % kPackages) + "/Classes/Gen" +
                         QString::number(i) + ".vsc";
            writeFile(files.back(), classText(i));
        }
        TMain::ProgramFolderOverride = system;
        CreateWindows();
        Main->resize(1400, 900);
        Main->show();
        QApplication::processEvents();
    }
    ~Shell() { DestroyWindows(); }

    void writeFileList(int n)
    {
        std::string list;
        for (int i = 0; i < n; ++i)
            list += files[i].toStdString() + "\r\n";
        writeFile(Main->TolmDir() + "/FileList.tolm", list);
    }
};

Shell &shell()
{
    static Shell s;
    return s;
}

void BM_ReopenFiles(benchmark::State &state)
{
    Shell &s = shell();
    const int n = int(state.range(0));
    PaintClock paints;
    double total = 0, gap = 0;
    for (auto _ : state) {
        s.writeFileList(n);
        QApplication::processEvents();
        Main->installEventFilter(&paints);
        paints.begin();
        const auto t0 = Clock::now();
        Main->ReloadFileList();
        // The windows are settled only once what they posted has been delivered, which the
        // reopening does in part on its way: all of it counts.
        QCoreApplication::sendPostedEvents();
        const double t = std::chrono::duration<double>(Clock::now() - t0).count();
        paints.note(); // the stretch after the last paint counts too
        Main->removeEventFilter(&paints);
        state.SetIterationTime(t);
        total += t;
        gap = std::max(gap, paints.longest);
        const int opened = int(Main->EditorList().size());
        Main->CloseAll1Click();
        QApplication::processEvents();
        if (opened != n) {
            state.SkipWithError("not every file was reopened");
            break;
        }
    }
    state.counters["per_file_ms"] = 1000 * total / double(state.iterations()) / n;
    state.counters["paint_gap_ms"] = 1000 * gap;
    state.counters["paints"] = paints.paints;
}

} // namespace

// A single reopening of 100 files varies by a third from run to run on a busy machine: its
// figure is the mean of several.
BENCHMARK(BM_ReopenFiles)->Arg(100)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReopenFiles)->Arg(kFiles)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
