#pragma once
// Building and re-linking the class model from the class sources of the edit packages.
#include "classtree/ClassTree.h"
#include "classtree/HeaderParser.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace ClassScan {

struct Hooks {
    std::function<void(const std::string &)> log;       // one "Parsing ..." line per file
    std::function<void(const std::string &)> showInfo;  // "Could not parse ..."
};

// The folder of a package's class sources, its names found without regard to letter case.
QString ClassesFolder(const QString &gamePath, const std::string &package);
// The same as the bytes the file system stores.
std::string ClassesFolderAt(const QString &gamePath, const std::string &package);

// Inserts one class whose header gave names: left out (nullptr) when it has no parent and is
// not the root "Object", or when its package already holds the name; otherwise placed under
// its parent (or at the top level) and given every class waiting for it as a subclass.
ClassNode *AddClass(ClassTree &tree, const std::string &package, const std::string &fileName,
                    const HeaderParser::Names &names, const Hooks &hooks);
// Parses the file and inserts it. Throws EFileError when it cannot be read.
void AddClassFile(ClassTree &tree, const std::string &package, const QString &fileName,
                  const Hooks &hooks);
void AddClassFileAt(ClassTree &tree, const std::string &package, const std::string &path,
                    const Hooks &hooks);
// Every *.vsc of the package's Classes folder, in name order. Only regular files are sources
// (links that lead nowhere, FIFOs, devices are left out as folders are); one that cannot be
// read is named in the log and left out. Returns the number of sources so left out.
size_t ScanPackage(ClassTree &tree, const QString &gamePath, const std::string &package,
                   const Hooks &hooks);
// Clears the tree, scans the packages in order and sorts the result. Returns the number of
// sources left out because they could not be read: the tree is then not the whole game.
size_t ScanPackages(ClassTree &tree, const QString &gamePath,
                    const std::vector<std::string> &packages, const Hooks &hooks);

// Re-reads the parent of the class at pos after its source was saved. True when the class's
// parent name changed (the move under the new parent may still have been refused), which is
// when the views and the cache must follow; false when nothing changed. Throws EFileError
// before changing anything when the source cannot be read.
bool ReparseClass(ClassTree &tree, int pos);

// "Package.Class (Child of Parent)"; "Rogue File" for a position that names no class.
std::string DescribeClass(const ClassTree &tree, int pos);

} // namespace ClassScan
