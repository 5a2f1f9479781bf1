// The compile run's hot paths: the compiler's output through the line assembly and the
// classification, the out-of-date walk over a large game, and how often the real compile window
// lets the event loop run while a fast compiler floods it with lines, and the game-log window
// following a large log that grows.
#include "compile/CompilerOutput.h"
#include "compile/ConsoleApp.h"
#include "compile/OutOfDate.h"
#include "compile/_Compile.h"
#include "compile/_GameLog.h"
#include "platform/FileSystem.h"
#include "ScriptedMessages.h"
#include "shell/_Application.h"
#include "shell/_Main.h"
#include "shell/_OutputLog.h"
#include "shell/_Prefs.h"

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/time.h>

namespace {

// 200,000 lines: package headers, progress, errors, warnings and other lines, CR LF ended, with
// every tenth progress line rewritten in place by bare carriage returns.
const std::string &compilerOutput()
{
    static const std::string out = [] {
        std::string s;
        const std::string dashes(20, '-');
        int lines = 0, pkg = 0;
        while (lines < 200000) {
            s += dashes + "Package" + std::to_string(pkg++) + " - Release" + dashes + "\r\n";
            ++lines;
            for (int c = 0; c < 50 && lines < 200000; ++c) {
                const std::string cls = "SomeClassName" + std::to_string(c);
                s += "Parsing " + cls + "\r\n";
                s += "compiling " + cls + "\r\n";
                lines += 2;
                if (c % 7 == 0) {
                    s += "C:/Game/Pkg/Classes/" + cls + ".vsc(" + std::to_string(c + 10) +
                         ") : Error, Unrecognized member 'Foo' in class 'Bar'\r\n";
                    ++lines;
                }
                if (c % 5 == 0) {
                    s += "C:/Game/Pkg/Classes/" + cls + ".vsc(12) : ExecWarning, Unused local\r\n";
                    ++lines;
                }
                if (c % 10 == 0) {
                    s += "compiling: 33%\rcompiling: 66%\rcompiling: 100%\r\n";
                    lines += 3;
                }
                s += "Importing Defaults for " + cls + "\r\n";
                ++lines;
            }
        }
        return s;
    }();
    return out;
}

void BM_AssembleAndClassify(benchmark::State &state)
{
    const std::string &out = compilerOutput();
    int64_t delivered = 0;
    for (auto _ : state) {
        ConsoleApp::LineList lines;
        lines.reserve(220000);
        CompileProgress progress;
        ConsoleApp::LineAssembler as(lines, [&](ConsoleApp::LineList &l) {
            ++delivered;
            if (l.back().empty()) {
                l.pop_back();
                return;
            }
            progress.apply(l.back());
        });
        // Chunks as the pipe hands them over.
        for (size_t i = 0; i < out.size(); i += 257)
            as.feed(out.data() + i, std::min<size_t>(257, out.size() - i));
        as.finish();
        benchmark::DoNotOptimize(progress.errors.size());
    }
    state.SetItemsProcessed(delivered);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_AssembleAndClassify)->Unit(benchmark::kMillisecond);

void setMTime(const QString &path, time_t t)
{
    struct timeval tv[2] = {{t, 0}, {t, 0}};
    ::utimes(QFile::encodeName(path).constData(), tv);
}

// 10 packages of 500 sources each (in Classes and two sub-folders), plus sounds and textures,
// all older than the compiled packages, so that every walk runs to its end.
struct Game {
    QTemporaryDir dir;
    std::vector<std::string> packages;
    Game()
    {
        const time_t base = 1600000000;
        QDir().mkpath(dir.path() + "/System");
        for (int p = 0; p < 10; ++p) {
            const std::string name = "Pkg" + std::to_string(p);
            packages.push_back(name);
            const QString pkg = dir.path() + "/" + QString::fromStdString(name);
            for (const char *sub : {"/Classes", "/Classes/Sub1", "/Classes/Sub2", "/Sounds",
                                    "/Textures"})
                QDir().mkpath(pkg + sub);
            for (int c = 0; c < 500; ++c) {
                const char *sub = c % 3 == 0 ? "/Classes" : c % 3 == 1 ? "/Classes/Sub1"
                                                                       : "/Classes/Sub2";
                const QString f = pkg + sub + "/Class" + QString::number(c) + ".vsc";
                QFile file(f);
                file.open(QIODevice::WriteOnly);
                file.close();
                setMTime(f, base);
            }
            for (int c = 0; c < 50; ++c) {
                for (const char *f : {"/Sounds/s%1.wav", "/Textures/t%1.bmp", "/Textures/t%1.txt"}) {
                    const QString path = pkg + QString(f).arg(c);
                    QFile file(path);
                    file.open(QIODevice::WriteOnly);
                    file.close();
                    setMTime(path, base);
                }
            }
            const QString vlp = dir.path() + "/System/" + QString::fromStdString(name) + ".vlp";
            QFile v(vlp);
            v.open(QIODevice::WriteOnly);
            v.close();
            setMTime(vlp, base + 100);
        }
    }
};

void BM_OutOfDateWalk(benchmark::State &state)
{
    static Game game;
    OutOfDate::Check check{game.dir.path(), state.range(0) != 0, nullptr};
    for (auto _ : state) {
        int stale = 0;
        for (const std::string &p : game.packages)
            stale += OutOfDate::packageNeedsRebuild(check, p);
        benchmark::DoNotOptimize(stale);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 5000);
}
BENCHMARK(BM_OutOfDateWalk)->Arg(0)->Arg(1)->ArgName("CheckAll")->Unit(benchmark::kMillisecond);

// The whole shell on a small game whose stand-in compiler writes the 200,000 lines above as fast
// as the pipe takes them. Each iteration is one F7. The counters, as a zero-interval timer sees
// the passes of the event loop: max_gap_ms, the longest time between two passes from the first
// pass with the compile window shown to the end of the run; start_gap_ms, the time from F7 to
// that first pass; run_ms, the whole run.
void BM_CompileWindowUnderFastOutput(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString game = dir.path() + "/Game", system = game + "/System";
    QDir().mkpath(game + "/Fast/Classes");
    QDir().mkpath(system + "/Tolm");
    FileSystem::writeFileAtomic(system + "/Brakmoor.ini",
                                "[Editor.EditorEngine]\r\nEditPackages=Core\r\n"
                                "EditPackages=Fast\r\n");
    FileSystem::writeFileAtomic(system + "/Tolm/ClassModifiers.tolm", "native\r\n");
    FileSystem::writeFileAtomic(game + "/Fast/Classes/Fast.vsc", "class Fast;\r\n");
    FileSystem::writeFileAtomic(system + "/out.txt", compilerOutput());
    const QString zund = system + "/Zund.exe";
    FileSystem::writeFileAtomic(zund, "#!/bin/sh\nd=$(dirname \"$0\")\ncat \"$d/out.txt\"\n"
                                      ": > \"$d/Fast.vlp\"\n");
    ::chmod(QFile::encodeName(zund).constData(), 0755);

    ScriptedMessages::Scope msgs;
    TMain::ProgramFolderOverride = system;
    CreateWindows();
    Prefs->PreviewCompile->setChecked(false);
    Prefs->AutoCloseCompile->setChecked(false);
    OutputLog->ShowForm();

    double worstGap = 0, worstStart = 0, worstRun = 0;
    for (auto _ : state) {
        QFile::remove(system + "/Fast.vlp");
        QElapsedTimer sinceLast, whole;
        qint64 maxGap = 0, startGap = -1;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (startGap < 0) {
                if (!Compile->isVisible())
                    return;
                startGap = whole.nsecsElapsed();
            } else {
                maxGap = std::max(maxGap, sinceLast.nsecsElapsed());
            }
            sinceLast.restart();
        });
        tick.start();
        whole.start();
        Main->Compile1->trigger();
        const qint64 run = whole.nsecsElapsed();
        if (startGap >= 0)
            maxGap = std::max(maxGap, sinceLast.nsecsElapsed()); // the stretch after the last pass
        tick.stop();
        Compile->Button1->click();
        worstGap = std::max(worstGap, double(maxGap) / 1e6);
        worstStart = std::max(worstStart, double(startGap) / 1e6);
        worstRun = std::max(worstRun, double(run) / 1e6);
    }
    state.counters["max_gap_ms"] = worstGap;
    state.counters["start_gap_ms"] = worstStart;
    state.counters["run_ms"] = worstRun;

    DestroyWindows();
    TMain::ProgramFolderOverride.clear();
}
BENCHMARK(BM_CompileWindowUnderFastOutput)->Iterations(3)->Unit(benchmark::kMillisecond);

long residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

// A 30 MB game log that the game appends to, one tick of the game-log window per append (as its
// 500 ms timer would see it). Counters: max_tick_ms, the longest tick after the first load;
// first_load_ms; rss_x, the growth of the process's memory over the log's size.
void BM_GameLogGrowing(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString game = dir.path() + "/Game", system = game + "/System";
    QDir().mkpath(game + "/Core/Classes");
    QDir().mkpath(system + "/Tolm");
    FileSystem::writeFileAtomic(system + "/Brakmoor.ini",
                                "[Editor.EditorEngine]\r\nEditPackages=Core\r\n");
    FileSystem::writeFileAtomic(system + "/Tolm/ClassModifiers.tolm", "native\r\n");
    FileSystem::writeFileAtomic(game + "/Core/Classes/Object.vsc", "class Object;\r\n");
    std::string chunk;
    for (int i = 0; i < 1000; ++i)
        chunk += i % 3 == 0 ? "ScriptLog: the game says something about line " + std::to_string(i) + "\r\n"
                 : i % 3 == 1 ? "Warning: a texture is missing for actor " + std::to_string(i) + "\r\n"
                              : "Log: loading level part " + std::to_string(i) + "\r\n";
    std::string log;
    while (log.size() < 30u * 1024 * 1024)
        log += chunk;
    const QString logPath = system + "/Brakmoor.log";

    ScriptedMessages::Scope msgs;
    TMain::ProgramFolderOverride = system;
    CreateWindows();
    GameLog->Timer1->stop(); // the ticks come from here
    GameLog->ShowForm();
    FileSystem::writeFileAtomic(logPath, log);
    const long before = residentBytes();
    QElapsedTimer t;
    t.start();
    GameLog->Timer1Timer();
    QCoreApplication::processEvents();
    const double firstLoad = double(t.nsecsElapsed()) / 1e6;

    double worst = 0;
    for (auto _ : state) {
        {
            QFile f(logPath);
            f.open(QIODevice::Append);
            f.write(chunk.data(), qint64(chunk.size()));
        }
        t.restart();
        GameLog->Timer1Timer();
        QCoreApplication::processEvents();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["max_tick_ms"] = worst;
    state.counters["first_load_ms"] = firstLoad;
    state.counters["rss_x"] = double(residentBytes() - before) / double(log.size());

    DestroyWindows();
    TMain::ProgramFolderOverride.clear();
}
BENCHMARK(BM_GameLogGrowing)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
