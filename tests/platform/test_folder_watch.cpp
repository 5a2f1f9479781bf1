// The folder watch across its folder's deletion and re-creation, as a version-control checkout
// does it: the new folder of the same name is watched, and its changes are reported.
#include "platform/FolderWatch.h"
#include "Wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

void writeFile(const QString &path, const char *bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct Recreation {
    const char *name;
    // Replaces root/Pkg/Classes with a folder of the same name holding Foo.vsc.
    std::function<void(const QString &root)> replace;
};

void PrintTo(const Recreation &r, std::ostream *os)
{
    *os << r.name;
}

class FolderWatchRecreated : public ::testing::TestWithParam<Recreation> {};

TEST_P(FolderWatchRecreated, WatchesTheNewFolder)
{
    QTemporaryDir tmp;
    const QString root = tmp.path(), classes = root + "/Pkg/Classes";
    ASSERT_TRUE(QDir().mkpath(classes));
    writeFile(classes + "/Foo.vsc", "class Foo;\r\n");
    FolderWatch w;
    int reports = 0;
    QObject::connect(&w, &FolderWatch::directoryChanged, [&] { ++reports; });
    w.setFolder(classes + "/");
    ASSERT_TRUE(w.start());

    GetParam().replace(root);
    EXPECT_TRUE(waitFor([&] { return reports > 0; }));
    ASSERT_TRUE(waitForFolderReports());
    // A change in the new folder is seen: the watch is on it, not on the one that went.
    reports = 0;
    writeFile(classes + "/Foo.vsc", "class Foo extends Object;\r\n");
    EXPECT_TRUE(waitFor([&] { return reports > 0; })) << GetParam().name;
    EXPECT_TRUE(w.isRunning());

    // Once stopped, nothing of the old or the new folder is reported.
    w.stop();
    ASSERT_TRUE(waitForFolderReports());
    reports = 0;
    GetParam().replace(root);
    writeFile(classes + "/Bar.vsc", "class Bar;\r\n");
    ASSERT_TRUE(waitForFolderReports());
    EXPECT_EQ(reports, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FolderWatchRecreated,
    ::testing::Values(
        Recreation{"removed, then copied back",
                   [](const QString &root) {
                       ASSERT_TRUE(QDir(root + "/Pkg/Classes").removeRecursively());
                       ASSERT_TRUE(QDir().mkpath(root + "/Pkg/Classes"));
                       writeFile(root + "/Pkg/Classes/Foo.vsc", "class Foo;\n");
                   }},
        Recreation{"moved away, another moved in",
                   [](const QString &root) {
                       QDir().mkpath(root + "/Staged");
                       writeFile(root + "/Staged/Foo.vsc", "class Foo;\n");
                       QDir(root + "/Old").removeRecursively();
                       ASSERT_TRUE(QDir().rename(root + "/Pkg/Classes", root + "/Old"));
                       ASSERT_TRUE(QDir().rename(root + "/Staged", root + "/Pkg/Classes"));
                   }},
        Recreation{"the package folder above it removed too",
                   [](const QString &root) {
                       ASSERT_TRUE(QDir(root + "/Pkg").removeRecursively());
                       ASSERT_TRUE(QDir().mkpath(root + "/Pkg"));
                       ASSERT_TRUE(QDir().mkpath(root + "/Pkg/Classes"));
                       writeFile(root + "/Pkg/Classes/Foo.vsc", "class Foo;\n");
                   }}),
    [](const auto &info) { return std::to_string(info.index); });

} // namespace
