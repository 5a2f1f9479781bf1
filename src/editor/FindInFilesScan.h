#pragma once
// The work of find in files without the windows: the mask test, the folder walk, the hits of one
// text with their result lines, the summary, and reading a result line back for the jump.
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>

class TextSearch;

namespace FindInFilesScan {

// The upper-cased extension of a name: from its last ".", the dot included; "" without one.
std::string UpperExtension(const std::string &name);

// True when the upper-cased extension (dot included) equals the extension part of one of the
// ";"-separated masks. Only extensions are compared: "*.vsc" takes any ".VSC" file, "*.*" and
// "*" take every file, and a blank part before a ";" takes the files without an extension.
bool MatchesExtension(const std::string &upperExt, const std::string &masks);

// The text of the line holding the byte at pos (0-based): everything between the nearest CR or
// LF before it and the nearest after it, control characters (below 32, tab included) left out.
std::string LineTextAt(std::string_view text, std::size_t pos);

// A result line: path "(" line "): " text. The line's bytes are shown as Windows-1252.
QString FormatEntry(const QString &path, int line, const std::string &lineText);

// Reads a result line back: the part before the first "):" split at its last "(". False for
// lines that are no result (no "):", no "(", or no valid line number).
bool ParseEntry(const QString &entry, QString &path, int &line);

// Calls onHit for every match of the searcher's pattern in text, first to last, with the
// 1-based line number (1 + the line breaks before the match: CR, LF or CR LF) and the line's
// text.
void ScanText(TextSearch &searcher, std::string_view text,
              const std::function<void(int line, const std::string &lineText)> &onHit);

// The four lines written after each scope.
QStringList SummaryLines(int matches, int files);

// folder + "/" + name, without doubling a separator the folder already ends with.
QString JoinPath(const QString &folder, const QString &name);

struct WalkHooks {
    std::function<bool()> cancelled;                 // asked before each entry
    std::function<void(const QString &name)> checking; // each file entry, before the mask test
    std::function<void(const QString &path)> searchFile; // each file the masks accept
};

// Walks folder's entries in name order (hidden ones too). Folders are entered at once, before
// the listing goes on, when recurse is on and their name does not begin with "."; a folder
// reached again through a link inside its own walk is not entered twice. A cancel stops this
// folder's walk and every enclosing one. A folder that is missing or cannot be listed gives
// nothing.
void WalkFolder(const QString &folder, const std::string &masks, bool recurse,
                const WalkHooks &hooks);

} // namespace FindInFilesScan
