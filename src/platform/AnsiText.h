#pragma once
// The one conversion between the game's bytes and the text Qt shows, and between stored file
// names and the paths Qt's classes take.
//
// Text from the game (sources, ini values, logs, compiler output, the program's data files) is
// Windows-1252. The five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// stand for U+0081 and so on, so every byte has a character of its own and a load and a save
// give back the same bytes.
//
// A file name is stored as bytes as well. A name that is valid UTF-8 is shown as UTF-8; one that
// is not (a Windows-1252 name copied from the game's home system) is shown as Windows-1252, so
// that it is listed and opened instead of being lost to replacement characters.
#include <QString>
#include <string>
#include <string_view>

namespace AnsiText {

// Bytes from the game as display text.
QString fromBytes(std::string_view bytes);
// Display text back to the game's bytes; a character Windows-1252 cannot store becomes '?'
// (callers that write a file ask first, see firstUnstorable).
std::string toBytes(const QString &text);

// The index of the first character of text that Windows-1252 cannot store, -1 when there is
// none. A surrogate pair counts as one character at the index of its first half.
qsizetype firstUnstorable(const QString &text);
// The byte for one character, or -1 when Windows-1252 has none for it.
int byteFor(char32_t c);

// The first character of text that cannot be stored, with its line counted from 1 (lines end
// at '\n'); false when there is none.
bool unstorableAt(const QString &text, int *line, QString *character);
// The question asked before a text holding such a character is written: where names the text
// (a file), line counts from 1.
QString unstorableQuestion(const QString &where, const QString &character, int line);

// The text component holds UTF-8: the game's bytes in that form and back. A character that
// cannot be stored (or a byte that is not UTF-8) becomes '?', and *firstBad, when given, gets
// the UTF-8 offset of the first such character (npos when there is none).
std::string utf8FromBytes(std::string_view bytes);
std::string bytesFromUtf8(std::string_view utf8, size_t *firstBad = nullptr);
// bytesFromUtf8 appended to out (firstBad, when given and still npos, gets the offset in utf8).
void appendBytesFromUtf8(std::string &out, std::string_view utf8, size_t *firstBad = nullptr);

// A stored path or name for display and for Qt's file classes: each component as UTF-8 when
// it is valid UTF-8, else as Windows-1252.
QString pathFromBytes(std::string_view bytes);
// The bytes of a path for the system calls: its UTF-8 form, where a component that
// pathFromBytes gave as Windows-1252 is turned back into its stored bytes when those are on disk.
std::string pathToBytes(const QString &path);
// The UTF-8 bytes of a name or pattern that is compared rather than looked up on disk
// (a mask, an extension, a caption).
std::string nameToBytes(const QString &name);
// Whether a path component could stand for stored Windows-1252 bytes other than its UTF-8.
bool mayBeStoredName(const QString &component);

} // namespace AnsiText
