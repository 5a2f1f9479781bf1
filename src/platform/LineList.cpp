/*
 * Turns a file into a list of lines and back: split() and join() work on bytes in memory, and
 * load() and save() put file access and errors around them. An entry must not contain CR or LF, or
 * it comes back as several; otherwise a saved list loads unchanged, empty entries included.
 */
#include "platform/LineList.h"

#include "platform/AnsiText.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace LineList {

std::vector<std::string> split(const std::string &bytes)
{
    std::vector<std::string> lines;
    std::string cur;
    bool pending = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            pending = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            cur += c;
            pending = true;
        }
    }
    // Text after the last line end counts as a line, but a final line end adds no empty one.
    if (pending)
        lines.push_back(cur);
    return lines;
}

std::string join(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

// When the result is false or an error is thrown, lines stays as it was.
bool load(const QString &path, std::vector<std::string> &lines)
{
    if (!FileSystem::exists(path))
        return false;
    std::string bytes;
    if (!FileSystem::readFile(path, bytes))
        throw EFileError("Cannot open file \"" + AnsiText::nameToBytes(path) + "\".");
    lines = split(bytes);
    return true;
}

void save(const QString &path, const std::vector<std::string> &lines)
{
    QString err;
    if (!FileSystem::writeFileAtomic(path, join(lines), true, &err))
        throw EFileError("Cannot create file \"" + AnsiText::nameToBytes(path) +
                         "\". " + err.toStdString());
}

} // namespace LineList
