// The text component on a large VeltorScript file: colouring it whole, and re-colouring after
// one line in the middle is retyped (which must not grow with the file's size). And the open of
// a very large class through the whole shell, with the memory it takes at its peak and after,
// and the class inspector's refresh of it.
#include "editor/_Editor.h"
#include "editor/_ObjectBrowser.h"
#include "platform/FileSystem.h"
#include "ScriptedMessages.h"
#include "platform/TextComponent.h"
#include "shell/_Application.h"
#include "shell/_Main.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

std::string makeSource(size_t bytes)
{
    static const char *const block =
        "/* Pawn movement.\r\n   Second line of the comment. */\r\n"
        "class Walker extends Pawn\r\n\tnative\r\n\tabstract;\r\n"
        "#exec TEXTURE IMPORT NAME=Skin FILE=Textures\\Skin.pcx\r\n"
        "var() config float Speed, Height;\r\nvar int Count; // how many\r\n"
        "simulated function Tick(float DeltaTime)\r\n{\r\n"
        "\tlocal int i;\r\n\tfor (i = 0; i < 0x1Fu; i++)\r\n"
        "\t\tSpeed += 1.5 * DeltaTime;\r\n"
        "\tif (Count > 10 && Name != 'Walker')\r\n"
        "\t\tLog(\"Walker \\\"ticked\\\" \" $ Count);\r\n}\r\n\r\n";
    std::string s;
    s.reserve(bytes + 1024);
    while (s.size() < bytes)
        s += block;
    return s;
}

void BM_OpenAndColourWhole(benchmark::State &state)
{
    const std::string text = makeSource(size_t(state.range(0)));
    for (auto _ : state) {
        TextComponent t;
        t.setBytes(text);
        t.colourise(0, -1);
        benchmark::DoNotOptimize(t.styleAt(int(text.size()) - 3));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_RetypeOneLineInTheMiddle(benchmark::State &state)
{
    const std::string text = makeSource(size_t(state.range(0)));
    TextComponent t;
    t.setBytes(text);
    t.colourise(0, -1);
    const int line = t.lines() / 2;
    const int screen = 60; // the rows a window shows, which is what the view asks for
    bool flip = false;
    for (auto _ : state) {
        t.setSelection(line, 0, line, t.text(line).size() - 2);
        t.replaceSelectedText(flip ? "var int Count; // how many" : "var int Total; /* open");
        flip = !flip;
        const auto t0 = std::chrono::steady_clock::now();
        const int start = int(t.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
        const int end = int(t.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + screen));
        t.colourise(start, end);
        benchmark::DoNotOptimize(t.styleAt(end - 1));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

// A shown editor with the caret near the end of a large file, the way a user has it: one key
// and the painting it causes.
struct ShownEditor {
    TextComponent t;
    explicit ShownEditor(size_t bytes)
    {
        t.resize(900, 700);
        t.setBytes(makeSource(bytes));
        t.show();
        t.setFocus();
        t.setCursorPosition(t.lines() - 20, 4);
        QApplication::processEvents();
    }
    double press(int key, const QString &text = QString())
    {
        const auto t0 = std::chrono::steady_clock::now();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&t, &down);
        QApplication::processEvents();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

void BM_CaretMove(benchmark::State &state)
{
    ShownEditor e(size_t(state.range(0)));
    bool flip = false;
    for (auto _ : state) {
        state.SetIterationTime(e.press(flip ? Qt::Key_Left : Qt::Key_Right));
        flip = !flip;
    }
}

void BM_Keystroke(benchmark::State &state)
{
    ShownEditor e(size_t(state.range(0)));
    bool flip = false;
    for (auto _ : state) {
        state.SetIterationTime(flip ? e.press(Qt::Key_Backspace) : e.press(Qt::Key_X, "x"));
        flip = !flip;
    }
}

// Resident memory from /proc/self/status: "VmRSS" now or "VmHWM", the peak since the last
// resetPeak, in bytes.
double residentBytes(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string k;
    while (in >> k) {
        double kb = 0;
        if (k == std::string(key) + ":" && in >> kb)
            return kb * 1024;
        in.ignore(1 << 20, '\n');
    }
    return 0;
}
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A game whose one package holds a class of the given size, the shell up with the Class
// Inspector shown, as a user has it, or hidden (the editor alone).
struct LargeClassShell {
    QTemporaryDir tmp;
    QString file;
    ScriptedMessages::Scope msgs;
    LargeClassShell(size_t bytes, bool inspector)
    {
        const QString game = tmp.path() + "/Brakmoor";
        const QString system = game + "/System";
        auto write = [](const QString &path, const std::string &text) {
            QDir().mkpath(QFileInfo(path).path());
            FileSystem::writeFileAtomic(path, text, false);
        };
        write(system + "/Brakmoor.ini", "[Editor.EditorEngine]\r\nEditPackages=Core\r\n");
        write(game + "/Core/Classes/Object.vsc", "class Object;\r\n");
        write(system + "/Tolm/ClassModifiers.tolm", "abstract\r\nnative\r\n");
        file = game + "/Core/Classes/Big.vsc";
        // Windows-1252 bytes in the comments, as real sources have them.
        std::string text = "class Big extends Object;\r\n// Caf\xE9 \x80 \x93quoted\x94\r\n" +
                           makeSource(bytes);
        write(file, text);
        TMain::ProgramFolderOverride = system;
        CreateWindows();
        Main->resize(1400, 900);
        Main->show();
        ObjectBrowser->setVisible(inspector);
        QApplication::processEvents();
    }
    ~LargeClassShell() { DestroyWindows(); }
};

// One timed step of a benchmark (what it posted delivered too), with the largest peak and held
// memory over what was resident before it kept in peak and held.
template <typename Step>
void measuredStep(benchmark::State &state, double &peak, double &held, Step &&step)
{
    QApplication::processEvents();
    const double before = residentBytes("VmRSS");
    resetPeak();
    const auto t0 = std::chrono::steady_clock::now();
    step();
    QApplication::processEvents();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    peak = std::max(peak, residentBytes("VmHWM") - before);
    held = std::max(held, residentBytes("VmRSS") - before);
}

void BM_OpenLargeClass(benchmark::State &state)
{
    const size_t bytes = size_t(state.range(0));
    LargeClassShell shell(bytes, state.range(1) != 0);
    const double size = double(FileSystem::fileSize(shell.file));
    double peak = 0, held = 0;
    for (auto _ : state) {
        TEditor *e = nullptr;
        measuredStep(state, peak, held, [&] { e = Main->OpenFile(shell.file); });
        if (!e) {
            state.SkipWithError("the open failed");
            break;
        }
        e->CloseApproved();
        QApplication::processEvents();
    }
    state.counters["file_MB"] = size / 1e6;
    state.counters["peak_x_file"] = peak / size;
    state.counters["held_x_file"] = held / size;
}

// The Refresh button on a very large class, the inspector's old list in place. With the second
// argument 1 the root and the variables (most of the members) are expanded and stay so. Peak
// and held count what the refresh adds to what was held before it.
void BM_RefreshLargeClass(benchmark::State &state)
{
    LargeClassShell shell(size_t(state.range(0)), true);
    const double size = double(FileSystem::fileSize(shell.file));
    if (!Main->OpenFile(shell.file)) {
        state.SkipWithError("the open failed");
        return;
    }
    QApplication::processEvents();
    QTreeView *view = ObjectBrowser->Inspector;
    const auto variables = [&] {
        const QModelIndex root = view->model()->index(0, 0, QModelIndex());
        for (int i = 0; i < view->model()->rowCount(root); ++i)
            if (root.model()->index(i, 0, root).data().toString() == "Variables")
                return root.model()->index(i, 0, root);
        return QModelIndex();
    };
    const bool expand = state.range(1) != 0;
    if (expand) {
        view->expand(view->model()->index(0, 0, QModelIndex()));
        view->expand(variables());
        QApplication::processEvents();
    }
    double peak = 0, held = 0;
    for (auto _ : state) {
        measuredStep(state, peak, held, [] { ObjectBrowser->Button1Click(); });
        if (view->model()->rowCount(variables()) == 0 || view->isExpanded(variables()) != expand) {
            state.SkipWithError("the refresh lost the list or its expansion");
            break;
        }
    }
    state.counters["peak_x_file"] = peak / size;
    state.counters["held_x_file"] = held / size;
}

} // namespace

// Second argument: the Class Inspector shown (1) or hidden (0).
BENCHMARK(BM_OpenLargeClass)
    ->Args({200 << 20, 1})
    ->Args({200 << 20, 0})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshLargeClass)
    ->Args({200 << 20, 0})
    ->Args({200 << 20, 1})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaretMove)
    ->Arg(1 << 20)
    ->Arg(5 << 20)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke)
    ->Arg(1 << 20)
    ->Arg(5 << 20)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndColourWhole)->Arg(1 << 20)->Arg(5 << 20)->Unit(benchmark::kMillisecond);
// The edit itself is the text component's; the time counted is the re-colouring after it.
BENCHMARK(BM_RetypeOneLineInTheMiddle)
    ->Arg(1 << 20)
    ->Arg(5 << 20)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);
