/*
 * Finds text in files through callbacks, with no window of its own. WalkFolder hands the paths its
 * masks accept to searchFile, ScanText turns one text's matches into line numbers and line texts,
 * and FormatEntry and ParseEntry write and read the result line. The caller joins these steps.
 * Mask and file extensions both go through upperAscii before they are compared.
 */
#include "editor/FindInFilesScan.h"

#include "platform/AnsiText.h"
#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"
#include "platform/TextSearch.h"

#include <QFileInfo>

#include <set>

namespace FindInFilesScan {

namespace {

// Blanks and control characters off both ends.
std::string trim(const std::string &s)
{
    std::size_t b = 0, e = s.size();
    // The cast matters where char is signed: bytes above 127 would be negative and be trimmed as
    // blanks.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

// A mask part cut to its extension: from the first "." on, the dot included; whole without one.
std::string maskExtension(const std::string &part)
{
    const std::size_t dot = part.find('.');
    return upperAscii(trim(dot == std::string::npos ? part : part.substr(dot)));
}

bool isBreak(char c)
{
    return c == '\r' || c == '\n';
}

void walk(const QString &folder, const std::string &masks, bool recurse, const WalkHooks &hooks,
          std::set<QString> &entered)
{
    const QString real = FileSystem::canonicalPath(folder);
    // entered holds the folders from the start of the walk down to here, by real path. A failed
    // insert means a link led back into one of them, and following it would go round in circles.
    if (real.isEmpty() || !entered.insert(real).second)
        return;
    for (const QString &name : FileSystem::list(folder, FileSystem::ListKind::All)) {
        // Break, not return, so that the erase below still runs. Each enclosing loop asks again
        // before its next entry, so cancelled has to go on answering true.
        if (hooks.cancelled && hooks.cancelled())
            break;
        const QString path = JoinPath(folder, name);
        if (FileSystem::isDir(path)) {
            if (recurse && !name.startsWith('.'))
                walk(path, masks, recurse, hooks, entered);
            continue;
        }
        if (hooks.checking)
            hooks.checking(name);
        if (MatchesExtension(UpperExtension(AnsiText::nameToBytes(name)), masks) &&
            hooks.searchFile)
            hooks.searchFile(path);
    }
    // Leaving takes the folder off the set, so a second link to it elsewhere in the tree is walked
    // as well.
    entered.erase(real);
}

} // namespace

std::string UpperExtension(const std::string &name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : upperAscii(name.substr(dot));
}

bool MatchesExtension(const std::string &upperExt, const std::string &masks)
{
    // "*.*" and "*" stand for every file, as everywhere else.
    auto matchesAll = [](const std::string &part) {
        const std::string t = trim(part);
        return t == "*" || t == "*.*";
    };
    std::size_t start = 0;
    for (;;) {
        const std::size_t semi = masks.find(';', start);
        if (semi == std::string::npos)
            break;
        const std::string part = masks.substr(start, semi - start);
        if (matchesAll(part) || maskExtension(part) == upperExt)
            return true;
        start = semi + 1;
    }
    // The part after the last ";" has its own rule: without a dot it matches nothing unless it is
    // "*". So "*.vsc;" does not take files without an extension, while ";*.vsc" does.
    const std::string last = masks.substr(start);
    if (matchesAll(last))
        return true;
    if (last.find('.') == std::string::npos)
        return false;
    return maskExtension(last) == upperExt;
}

std::string LineTextAt(std::string_view text, std::size_t pos)
{
    std::size_t b = pos;
    while (b > 0 && !isBreak(text[b - 1]))
        --b;
    std::size_t e = pos;
    while (e < text.size() && !isBreak(text[e]))
        ++e;
    std::string out;
    out.reserve(e - b);
    for (std::size_t i = b; i < e; ++i)
        if (static_cast<unsigned char>(text[i]) >= 32)
            out += text[i];
    return out;
}

QString FormatEntry(const QString &path, int line, const std::string &lineText)
{
    return path + "(" + QString::number(line) + "): " + AnsiText::fromBytes(lineText);
}

bool ParseEntry(const QString &entry, QString &path, int &line)
{
    const qsizetype close = entry.indexOf("):");
    if (close < 0)
        return false;
    // Cutting at the first "):" keeps brackets in the line text out of it, and taking the last "("
    // before that allows brackets in the path: "a(1).vsc(12): f(3):" gives a(1).vsc and 12. path
    // and line are written only on success.
    const QString head = entry.left(close);
    const qsizetype open = head.lastIndexOf('(');
    if (open < 0)
        return false;
    bool ok = false;
    const int n = head.mid(open + 1).trimmed().toInt(&ok);
    if (!ok)
        return false;
    path = head.left(open);
    line = n;
    return true;
}

void ScanText(TextSearch &searcher, std::string_view text,
              const std::function<void(int line, const std::string &lineText)> &onHit)
{
    int line = 1;
    std::size_t counted = 0;        // line breaks counted up to here
    std::size_t lineEnd = 0;        // end of the line of the last hit (0: none yet)
    bool haveLine = false;
    std::string lineText;
    for (std::size_t at = searcher.findFirst(text); at != 0; at = searcher.findNext()) {
        // The searcher's positions start at 1, with 0 for no match.
        const std::size_t pos = at - 1;
        // CR, LF and CR LF each end one line, as in the editor.
        for (; counted < pos; ++counted)
            if (text[counted] == '\n' || (text[counted] == '\r' &&
                                           (counted + 1 >= text.size() || text[counted + 1] != '\n')))
                ++line;
        // Hits on the line of the previous one share its text.
        if (!haveLine || pos >= lineEnd) {
            lineText = LineTextAt(text, pos);
            lineEnd = pos;
            while (lineEnd < text.size() && !isBreak(text[lineEnd]))
                ++lineEnd;
            haveLine = true;
        }
        onHit(line, lineText);
    }
}

QStringList SummaryLines(int matches, int files)
{
    // None of these lines holds "):", so ParseEntry refuses them as jump targets.
    return {QString(), QString(45, '='),
            "Search Results:  " + QString::number(matches) + " Matches in " +
                QString::number(files) + " files",
            QString()};
}

QString JoinPath(const QString &folder, const QString &name)
{
    if (folder.endsWith('/'))
        return folder + name;
    return folder + "/" + name;
}

void WalkFolder(const QString &folder, const std::string &masks, bool recurse,
                const WalkHooks &hooks)
{
    std::set<QString> entered;
    walk(folder, masks, recurse, hooks, entered);
}

} // namespace FindInFilesScan
