#pragma once
// What the New Sub-Class dialog offers: the class modifiers of ClassModifiers.tolm and the
// class entries of the class model, in the order its lists show them.
#include <QString>
#include <string>
#include <vector>

class ClassTree;

namespace ClassModifiers {

// One modifier a line (CR, LF or CR LF ends a line; an empty line is an empty entry). The file
// comes with the installation, so a missing or unreadable one is an error: EFileError
// "Cannot open file <path>".
std::vector<std::string> Load(const QString &path);

// PackageName + "." + ClassName of every class, in pre-order.
std::vector<std::string> ClassEntries(const ClassTree &tree);

// The order of the dialog's sorted lists: the class views' text order (a to z taken as A to Z),
// equal entries and duplicates kept in their given order.
void SortEntries(std::vector<std::string> &entries);

} // namespace ClassModifiers
