// The class model's hot paths on a generated game: the full rebuild (scan, parse, link, sort,
// cache write) and the cache load, at 5,000 and 20,000 classes in 20 packages. For comparison,
// reading the same source files without parsing them.
#include "classtree/ClassScan.h"
#include "classtree/ClassStream.h"
#include "platform/FileSystem.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

namespace {

constexpr int Packages = 20;

struct Game {
    std::unique_ptr<QTemporaryDir> dir;
    std::vector<std::string> packages;
    std::vector<QString> files;
    QString cache;
};

// Classes get random names, so about half of them sort (and are scanned) before their parent;
// each class extends one made earlier in the generation, which gives several levels.
Game &MakeGame(int classes)
{
    static std::map<int, Game> games;
    auto found = games.find(classes);
    if (found != games.end())
        return found->second;
    Game &g = games[classes];
    g.dir = std::make_unique<QTemporaryDir>();
    const QString root = g.dir->path();
    for (int p = 0; p < Packages; ++p) {
        g.packages.push_back("Pkg" + std::to_string(p));
        QDir(root).mkpath(QString::fromStdString(g.packages.back()) + "/Classes");
    }
    std::mt19937 rng(12345);
    std::vector<std::string> names{"Object"};
    auto write = [&](int pkg, const std::string &name, const std::string &body) {
        const QString path = root + "/" + QString::fromStdString(g.packages[size_t(pkg)]) +
                             "/Classes/" + QString::fromStdString(name) + ".vsc";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(body.data(), qint64(body.size()));
        g.files.push_back(path);
    };
    write(0, "Object", "// The root.\r\nclass Object\r\n\tnative;\r\n");
    for (int i = 1; i < classes; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "C%08x_%d", unsigned(rng()), i);
        // Parents mostly among the recent classes, so the tree grows deep as well as wide.
        const size_t span = std::min<size_t>(names.size(), 200);
        const std::string &parent = names[names.size() - 1 - rng() % span];
        std::string body = "//=====\r\n// " + std::string(name) + "\r\n//=====\r\nclass " + name +
                           " extends " + parent + "\r\n\tnative;\r\n\r\nvar int Count;\r\n"
                           "function Tick(float Delta)\r\n{\r\n\tCount++;\r\n}\r\n";
        write(int(rng() % Packages), name, body);
        names.push_back(name);
    }
    g.cache = root + "/ClassHierarchy.tolm";
    return g;
}

void BM_Rebuild(benchmark::State &state)
{
    Game &g = MakeGame(int(state.range(0)));
    ClassTree tree;
    for (auto _ : state) {
        ClassScan::ScanPackages(tree, g.dir->path(), g.packages, {});
        ClassStream::SaveToFile(tree, g.cache);
    }
    state.counters["classes"] = tree.Count();
    state.counters["per_class"] = benchmark::Counter(double(tree.Count()) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate |
                                                         benchmark::Counter::kInvert);
}

// The two halves of the rebuild apart: the scan into the model, and the cache write.
void BM_ScanOnly(benchmark::State &state)
{
    Game &g = MakeGame(int(state.range(0)));
    ClassTree tree;
    for (auto _ : state)
        ClassScan::ScanPackages(tree, g.dir->path(), g.packages, {});
    state.counters["per_class"] = benchmark::Counter(double(tree.Count()) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate |
                                                         benchmark::Counter::kInvert);
}

void BM_SaveCacheOnly(benchmark::State &state)
{
    Game &g = MakeGame(int(state.range(0)));
    ClassTree tree;
    ClassScan::ScanPackages(tree, g.dir->path(), g.packages, {});
    for (auto _ : state)
        ClassStream::SaveToFile(tree, g.cache);
    state.counters["per_class"] = benchmark::Counter(double(tree.Count()) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate |
                                                         benchmark::Counter::kInvert);
}

void BM_ReadSourcesOnly(benchmark::State &state)
{
    Game &g = MakeGame(int(state.range(0)));
    for (auto _ : state) {
        size_t total = 0;
        for (const std::string &p : g.packages) {
            const QString dir = ClassScan::ClassesFolder(g.dir->path(), p);
            for (const QString &name : FileSystem::listByExtension(dir, "vsc")) {
                std::string bytes;
                FileSystem::readFile(dir + "/" + name, bytes);
                total += bytes.size();
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["per_class"] = benchmark::Counter(double(g.files.size()) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate |
                                                         benchmark::Counter::kInvert);
}

void BM_LoadCache(benchmark::State &state)
{
    Game &g = MakeGame(int(state.range(0)));
    {
        ClassTree tree;
        ClassScan::ScanPackages(tree, g.dir->path(), g.packages, {});
        ClassStream::SaveToFile(tree, g.cache);
    }
    // Each load goes into a fresh model, as at start-up; freeing it is not timed.
    int count = 0;
    for (auto _ : state) {
        auto tree = std::make_unique<ClassTree>();
        ClassStream::LoadFromFile(*tree, g.cache);
        benchmark::DoNotOptimize(tree->Item(tree->Count() - 1));
        count = tree->Count();
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["per_class"] = benchmark::Counter(double(count) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate |
                                                         benchmark::Counter::kInvert);
}

// Timed on the clock: the sources are read and the cache written on threads of their own, whose
// time the main thread's processor time leaves out (and the rates would follow it).
BENCHMARK(BM_Rebuild)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanOnly)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveCacheOnly)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadSourcesOnly)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadCache)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
