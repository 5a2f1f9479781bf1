/*
 * Colours a log in a Scintilla editor, one whole line at a time. The constructor loads colours and
 * fonts for the styles from the default methods; styleText then reads the first bytes of each line
 * in the requested range and applies the style styleOfLine picks for them.
 */
#include "compile/LogFileColouring.h"
#include "platform/Fonts.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFont>

namespace LogFileColouring {

Style styleOfLine(std::string_view line)
{
    // substr clips at the end of the line, so a line shorter than the prefix just compares
    // unequal.
    auto begins = [&](std::string_view p) { return line.substr(0, p.size()) == p; };
    if (begins("ScriptLog:"))
        return ScriptLog;
    if (begins("ScriptWarning:"))
        return ScriptWarning;
    if (begins("Warning:"))
        return Warning;
    return Ordinary;
}

} // namespace LogFileColouring

using namespace LogFileColouring;

TLogFileLexer::TLogFileLexer(QObject *parent) : QsciLexerCustom(parent)
{
    // Style 0 has no enumerator but is set too. The loop relies on Warning being the highest
    // value; a style numbered above it would be left out.
    for (int s = 0; s <= Warning; ++s) {
        setColor(defaultColor(s), s);
        setPaper(defaultPaper(s), s);
        setFont(defaultFont(s), s);
    }
    setDefaultPaper(QColor(0, 0, 64));
    setDefaultColor(Qt::white);
}

QString TLogFileLexer::description(int style) const
{
    switch (style) {
    case 0: return "Default";
    case ScriptLog: return "ScriptLog";
    case ScriptWarning: return "ScriptWarning";
    case Ordinary: return "Text";
    case Warning: return "Warning";
    default: return QString();
    }
}

QColor TLogFileLexer::defaultColor(int style) const
{
    switch (style) {
    case ScriptLog: return QColor(0, 255, 0);
    case ScriptWarning: return QColor(255, 255, 0);
    case Warning: return QColor(0, 255, 255);
    default: return QColor(255, 255, 255);
    }
}

QColor TLogFileLexer::defaultPaper(int) const
{
    return QColor(0, 0, 64);
}

QFont TLogFileLexer::defaultFont(int style) const
{
    return CourierFont(13, style == ScriptLog || style == ScriptWarning || style == Warning);
}

void TLogFileLexer::styleText(int start, int end)
{
    QsciScintilla *ed = editor();
    if (!ed)
        return;
    int lineFrom, index;
    ed->lineIndexFromPosition(start, &lineFrom, &index);
    int lineTo;
    ed->lineIndexFromPosition(end, &lineTo, &index);
    const long lineStart = ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, lineFrom);
    // Styling starts at the line's beginning, even if start lies inside it, because the prefix
    // decides the whole line. Each setStyling continues where the previous one ended, so the
    // lengths must join without gaps.
    startStyling(int(lineStart));
    for (int line = lineFrom; line <= lineTo; ++line) {
        const long from = ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
        // The last line has no successor, so the document's length ends it. An empty last line has
        // length zero and can be skipped without shifting the position.
        const long next = line + 1 < ed->lines()
                              ? ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line + 1)
                              : ed->length();
        if (next <= from) {
            continue;
        }
        // The prefixes are at most 14 bytes long.
        char head[15] = {};
        const long take = std::min<long>(14, next - from);
        for (long i = 0; i < take; ++i)
            head[i] = char(ed->SendScintilla(QsciScintilla::SCI_GETCHARAT, from + i));
        setStyling(int(next - from), styleOfLine(std::string_view(head, size_t(take))));
    }
}
