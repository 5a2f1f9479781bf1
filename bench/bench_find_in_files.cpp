// Find in files through the real dialog, with the whole shell up, five editors open and the
// results window shown, over a generated tree of 2,000 class files holding 10,000 hits; against
// the plain scan of the same files (read, search, format the result lines). The counter
// "x_plain" is the dialog's time over the plain scan's.
#include "editor/FindInFilesScan.h"
#include "editor/_FindInFiles.h"
#include "editor/_SearchLog.h"
#include "platform/DirectoryEdit.h"
#include "platform/FileSystem.h"
#include "ScriptedMessages.h"
#include "platform/TextSearch.h"
#include "shell/_Application.h"
#include "shell/_Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

constexpr int kFiles = 2000;
constexpr int kHitsPerFile = 5;

void writeFile(const QString &path, const std::string &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    FileSystem::writeFileAtomic(path, bytes);
}

// A class source of about 60 lines; every tenth line holds the word searched for. Half the
// files end their lines with LF, as many games ship them.
std::string classText(int n)
{
    const char *eol = n % 2 ? "\n" : "\r\n";
    std::string s = "class Gen" + std::to_string(n) + " extends Actor;" + eol;
    for (int line = 1; line < 60; ++line) {
        if (line % 10 == 0)
            s += "\tlocal int Needle; // line " + std::to_string(line) + eol;
        else
            s += "\tvar() config float Speed" + std::to_string(line) + ", Caf\xE9Height;" + eol;
    }
    return s;
}

struct Shell {
    QTemporaryDir tmp;
    QString game, root;
    ScriptedMessages::Scope msgs;

    Shell()
    {
        game = tmp.path() + "/Brakmoor";
        const QString system = game + "/System";
        writeFile(system + "/Brakmoor.ini", "[Editor.EditorEngine]\r\nEditPackages=Core\r\n");
        writeFile(game + "/Core/Classes/Object.vsc", "class Object;\r\n");
        writeFile(system + "/Tolm/ClassModifiers.tolm", "abstract\r\nnative\r\nconfig\r\n");
        root = tmp.path() + "/Tree";
        for (int i = 0; i < kFiles; ++i)
            writeFile(root + "/Pkg" + QString::number(i % 20) + "/Classes/Gen" +
                          QString::number(i) + ".vsc",
                      classText(i));
        TMain::ProgramFolderOverride = system;
        CreateWindows();
        Main->resize(1400, 900);
        Main->show();
        for (int i = 0; i < 5; ++i)
            Main->OpenFile(root + "/Pkg" + QString::number(i) + "/Classes/Gen" +
                           QString::number(i) + ".vsc");
        SearchLog->show();
        QApplication::processEvents();
    }
    ~Shell() { DestroyWindows(); }
};

double seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Reads and searches every file as the dialog does, without any window.
double plainScan(const QString &root, int &hits)
{
    const auto t0 = std::chrono::steady_clock::now();
    TextSearch searcher;
    searcher.setPattern("needle");
    QStringList entries;
    hits = 0;
    FindInFilesScan::WalkHooks hooks;
    hooks.searchFile = [&](const QString &path) {
        std::string text;
        FileSystem::readFile(path, text);
        FindInFilesScan::ScanText(searcher, text, [&](int line, const std::string &lineText) {
            ++hits;
            entries << FindInFilesScan::FormatEntry(path, line, lineText);
        });
    };
    FindInFilesScan::WalkFolder(root, "*.vsc; *.cpp; *.h", true, hooks);
    benchmark::DoNotOptimize(entries.size());
    return seconds(t0);
}

void BM_FindInFilesDialog(benchmark::State &state)
{
    Shell shell;
    double plainTotal = 0, dialogTotal = 0;
    int hits = 0;
    for (auto _ : state) {
        // The plain scan's best of three, so a stray delay does not flatter the dialog.
        double plain = plainScan(shell.root, hits);
        for (int i = 0; i < 2; ++i)
            plain = std::min(plain, plainScan(shell.root, hits));
        plainTotal += plain;
        FindInFiles->show();
        FindInFiles->SearchAnywhere->click();
        FindInFiles->SearchPath->setText(shell.root);
        FindInFiles->FindText->setEditText("needle");
        QApplication::processEvents();
        const auto t0 = std::chrono::steady_clock::now();
        FindInFiles->Button1Click();
        const double t = seconds(t0);
        dialogTotal += t;
        state.SetIterationTime(t);
    }
    if (FindInFiles->MatchCount != hits || hits != kFiles * kHitsPerFile)
        state.SkipWithError("the dialog and the plain scan disagree on the hits");
    state.counters["plain_ms"] = 1000 * plainTotal / double(state.iterations());
    state.counters["x_plain"] = dialogTotal / plainTotal;
    state.counters["hits"] = hits;
}

} // namespace

BENCHMARK(BM_FindInFilesDialog)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
