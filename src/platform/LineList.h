#pragma once
// The line-list files of the program (one entry a line): written with CR LF after every line,
// read with CR, LF or CR LF as the line end.
#include <QString>
#include <string>
#include <vector>

namespace LineList {

std::vector<std::string> split(const std::string &bytes);
std::string join(const std::vector<std::string> &lines);

// Throws EFileError when the file exists but cannot be read. A missing file gives false.
bool load(const QString &path, std::vector<std::string> &lines);
// Throws EFileError when the file cannot be written. Written atomically.
void save(const QString &path, const std::vector<std::string> &lines);

} // namespace LineList
