#include "classtree/ClassScan.h"
#include "classtree/EditPackages.h"

#include "platform/AnsiText.h"
#include "platform/AsciiCase.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/SourceReader.h"

#include <cstring>
#include <string_view>
#include <utility>

namespace ClassScan {

std::string ClassesFolderAt(const QString &gamePath, const std::string &package)
{
    // On the names' bytes: a package folder whose name is not valid UTF-8 is found as well.
    const std::string pkgDir = FileSystem::resolveName(AnsiText::pathToBytes(gamePath), package);
    return FileSystem::resolveName(pkgDir, "Classes");
}

QString ClassesFolder(const QString &gamePath, const std::string &package)
{
    return AnsiText::pathFromBytes(ClassesFolderAt(gamePath, package));
}

ClassNode *AddClass(ClassTree &tree, const std::string &package, const std::string &fileName,
                    const HeaderParser::Names &names, const Hooks &hooks)
{
    if (names.ParentName.empty() && names.ClassName != "Object") {
        if (hooks.showInfo)
            hooks.showInfo("Could not parse " + fileName);
        return nullptr;
    }
    ClassNode *node;
    if (tree.Empty()) {
        node = tree.Add(nullptr, names.ClassName);
    } else {
        if (tree.FindNode(names.ClassName, package))
            return nullptr;
        node = tree.Add(tree.FindNode(names.ParentName, std::string()), names.ClassName);
    }
    tree.SetClassFields(node, names.ClassName, names.ParentName, fileName, package);
    // Classes found before their parent wait at the top level (or under an earlier class of
    // the same name) until it comes; a move into the node's own subtree is refused.
    for (ClassNode *child : tree.NodesWithParentName(names.ClassName))
        if (child != node)
            tree.MoveTo(child, node);
    return node;
}

void AddClassFile(ClassTree &tree, const std::string &package, const QString &fileName,
                  const Hooks &hooks)
{
    AddClassFileAt(tree, package, AnsiText::pathToBytes(fileName), hooks);
}

void AddClassFileAt(ClassTree &tree, const std::string &package, const std::string &path,
                    const Hooks &hooks)
{
    AddClass(tree, package, path, HeaderParser::ParseClassHeaderAt(path), hooks);
}

namespace {

// The names of a source, parsed on the thread that read it, in place of the text it read: the
// class name, a NUL, the parent name (a name never holds a NUL, which ends a token).
void parseWhileRead(SourceReader::File &file)
{
    const HeaderParser::Names n = HeaderParser::ReadNames(file);
    file.head.assign(n.ClassName);
    file.head += '\0';
    file.head += n.ParentName;
}

constexpr size_t LookupAhead = 4;

// The two names parseWhileRead left; both empty where the file had no such text.
std::pair<std::string_view, std::string_view> parsedNames(std::string_view parsed)
{
    const size_t nul = parsed.find('\0');
    if (nul == std::string_view::npos)
        return {parsed, {}};
    return {parsed.substr(0, nul), parsed.substr(nul + 1)};
}

// Scans the packages in order into the tree; returns the number of sources left out because
// they could not be read.
size_t scanInto(ClassTree &tree, const QString &gamePath, const std::vector<std::string> &packages,
                const Hooks &hooks)
{
    // A name from the game's ini becomes part of the path that is read.
    std::vector<std::string> dirs;
    std::vector<size_t> dirOf(packages.size(), size_t(-1));
    for (size_t i = 0; i < packages.size(); ++i) {
        if (!EditPackages::IsSafeName(packages[i]))
            continue;
        dirOf[i] = dirs.size();
        dirs.push_back(ClassesFolderAt(gamePath, packages[i]));
    }
    SourceReader::Reader reader(dirs, "vsc", parseWhileRead);
    SourceReader::File file;
    bool have = reader.next(file);
    size_t leftOut = 0;
    // One buffer each for the line and the path, refilled per file: tens of thousands of small
    // strings are not allocated and freed again.
    std::string line;
    std::string path;
    HeaderParser::Names names;
    for (size_t i = 0; i < packages.size(); ++i) {
        const std::string &package = packages[i];
        if (dirOf[i] == size_t(-1)) {
            if (hooks.log)
                hooks.log("Skipping package with an unusable name: " + package);
            continue;
        }
        for (; have && file.folder == dirOf[i]; have = reader.next(file)) {
            if (hooks.log) {
                line.assign("Parsing ");
                line += package;
                line += '.';
                line += file.name;
                hooks.log(line);
            }
            // The model's tables are far bigger than the processor's cache: what the lookups
            // for a file a few places on will read is asked for now.
            if (const SourceReader::File *later = reader.ahead(LookupAhead)) {
                const auto [cls, parent] = parsedNames(later->head);
                tree.PrefetchClassLookups(cls, parent);
            }
            path.assign(dirs[dirOf[i]]);
            path += '/';
            path += file.name;
            try {
                if (file.error)
                    throw EFileError("Cannot read file " + path + ": " +
                                     std::strerror(file.error));
                const auto [cls, parent] = parsedNames(file.head);
                names.ClassName.assign(cls);
                names.ParentName.assign(parent);
                AddClass(tree, package, path, names, hooks);
            } catch (const EFileError &e) {
                // One source the user cannot read must not cost the whole tree.
                ++leftOut;
                if (hooks.log)
                    hooks.log(e.what());
            }
        }
    }
    return leftOut;
}

} // namespace

size_t ScanPackage(ClassTree &tree, const QString &gamePath, const std::string &package,
                   const Hooks &hooks)
{
    return scanInto(tree, gamePath, {package}, hooks);
}

size_t ScanPackages(ClassTree &tree, const QString &gamePath,
                    const std::vector<std::string> &packages, const Hooks &hooks)
{
    tree.Clear();
    const size_t leftOut = scanInto(tree, gamePath, packages, hooks);
    tree.Sort();
    return leftOut;
}

bool ReparseClass(ClassTree &tree, int pos)
{
    ClassNode *node = tree.Item(pos);
    if (!node)
        return false;
    HeaderParser::Names names = HeaderParser::ParseClassHeaderAt(node->FileName());
    if (sameTextAscii(names.ParentName, node->ParentName()))
        return false;
    ClassNode *parent = tree.FindNode(names.ParentName, std::string());
    if (!parent)
        return false;
    tree.SetParentName(node, names.ParentName);
    tree.MoveTo(node, parent);
    return true;
}

std::string DescribeClass(const ClassTree &tree, int pos)
{
    const ClassNode *n = tree.Item(pos);
    if (!n)
        return "Rogue File";
    std::string s = n->PackageName() + "." + n->ClassName();
    if (!n->ParentName().empty())
        s += " (Child of " + n->ParentName() + ")";
    return s;
}

} // namespace ClassScan
