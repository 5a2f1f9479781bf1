#include "classtree/ClassScan.h"
#include "classtree/EditPackages.h"

#include "platform/AnsiText.h"
#include "platform/FileSystem.h"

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

void ScanPackage(ClassTree &tree, const QString &gamePath, const std::string &package,
                 const Hooks &hooks)
{
    // A name from the game's ini becomes part of the path that is read.
    if (!EditPackages::IsSafeName(package)) {
        if (hooks.log)
            hooks.log("Skipping package with an unusable name: " + package);
        return;
    }
    const std::string dir = ClassesFolderAt(gamePath, package);
    const FileSystem::Folder folder(dir);
    if (!folder.isOpen())
        return;
    std::string bytes;
    for (const std::string &name : folder.namesByExtension("vsc")) {
        if (name[0] == '.') // hidden
            continue;
        if (hooks.log)
            hooks.log("Parsing " + package + "." + name);
        const std::string path = dir + "/" + name;
        // Read inside the open folder; a file that cannot be read is reported as on its own.
        const HeaderParser::Names names = folder.read(name, bytes)
                                              ? HeaderParser::ParseClassHeaderText(bytes)
                                              : HeaderParser::ParseClassHeaderAt(path);
        AddClass(tree, package, path, names, hooks);
    }
}

void ScanPackages(ClassTree &tree, const QString &gamePath,
                  const std::vector<std::string> &packages, const Hooks &hooks)
{
    tree.Clear();
    for (const std::string &p : packages)
        ScanPackage(tree, gamePath, p, hooks);
    tree.Sort();
}

bool ReparseClass(ClassTree &tree, int pos)
{
    ClassNode *node = tree.Item(pos);
    if (!node)
        return false;
    HeaderParser::Names names = HeaderParser::ParseClassHeaderAt(node->FileName());
    if (FileSystem::sameTextAscii(names.ParentName, node->ParentName()))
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
