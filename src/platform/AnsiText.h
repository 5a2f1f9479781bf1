#pragma once
// Conversions between the game's bytes and the text Qt shows, and between stored file names
// and the paths Qt's classes take.
//
// Text from the game (sources, ini values, logs, compiler output) is single-byte text: it is
// shown as Latin-1, which gives each byte a character of its own, so a load and a save give
// back the same bytes.
//
// A file name is stored as bytes as well. A name that is valid UTF-8 is shown as UTF-8; one that
// is not (a Windows-1252 name copied from the game's home system) is shown as Latin-1, so that
// it is listed and opened instead of being lost to replacement characters.
#include <QString>
#include <string>
#include <string_view>

namespace AnsiText {

// Bytes from the game as display text.
QString fromBytes(std::string_view bytes);
// Display text back to the game's bytes; a character above 0xFF becomes '?'.
std::string toBytes(const QString &text);

// A stored path or name for display and for Qt's file classes: each component as UTF-8 when
// it is valid UTF-8, else as Latin-1.
QString pathFromBytes(std::string_view bytes);
// The bytes of a path for the system calls: its UTF-8 form, where a component that
// pathFromBytes gave as Latin-1 is turned back into its stored bytes when those are on disk.
std::string pathToBytes(const QString &path);
// The UTF-8 bytes of a name or pattern that is compared rather than looked up on disk
// (a mask, an extension, a caption).
std::string nameToBytes(const QString &name);

} // namespace AnsiText
