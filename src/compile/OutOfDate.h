#pragma once
// Which edit packages the compile run must rebuild: a package whose compiled file is missing,
// or older than one of its build-input files in its Classes folder tree (or, with CheckAll, the
// whole package folder tree). Default packages are never rebuilt.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace OutOfDate {

// The extension (from the last dot) is one of VSC, BMP, PCX, DDS, A3D, T3D, PSK, PSA, WAV, TGA in
// any letter case.
bool isBuildInputFile(std::string_view name);

// Whether folder or a plain folder below it holds a build-input file dated later than age.
// A folder that cannot be read holds nothing.
bool folderHasNewerFile(const QString &folder, int32_t age);

// G/System/P.vlp, each part found without regard to letter case.
QString compiledPackagePath(const QString &gamePath, const std::string &package);
// G/P and G/P/Classes.
QString packageFolder(const QString &gamePath, const std::string &package);
QString classesFolder(const QString &gamePath, const std::string &package);

struct Check {
    QString gamePath;
    bool checkAll = false;
    std::function<bool(const std::string &)> isDefaultPackage;
};

bool packageNeedsRebuild(const Check &check, const std::string &package);

// The *.vsc files in G/P/Classes over all packages.
int countSourceFiles(const QString &gamePath, const std::vector<std::string> &packages);

} // namespace OutOfDate
