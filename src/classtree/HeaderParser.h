#pragma once
// Reads the class name and the parent name from the header of a class source. The header is
// scanned as bytes with a small tokenizer: blanks, TAB, CR and LF separate tokens, "//" and
// "/* */" comments end a token like a blank, ";" is a token of its own, and every other
// printable byte (dots, quotes and brackets included) belongs to the token.
#include "platform/SourceReader.h"

#include <QString>
#include <functional>
#include <string>

namespace HeaderParser {

struct Names {
    std::string ClassName;  // the token after "Class"
    std::string ParentName; // the token after "Extends" or "Expands", as written
};

// Parses the header held in bytes. Either name may come out empty.
Names ParseClassHeaderText(const std::string &bytes);

// Appends the next block of the text to its argument; false at the end.
using More = std::function<bool(std::string &)>;
// Parses a header whose text starts with first and goes on with what more gives (nullptr: first
// is the whole text). Reads no further than the names need.
Names ParseClassHeaderBlocks(std::string first, const More *more);
// Parses a source whose first block is read; the rest is read from it as far as needed. Throws
// EFileError ("Cannot read file <path>: <reason>") when a read fails. The text is worked on in
// the file's head, which holds some part of it afterwards.
Names ParseSource(SourceReader::File &file, const std::string &path);
// The same without throwing: a read that fails leaves its error in the file.
Names ReadNames(SourceReader::File &file);

// Reads the file as far as its header goes and parses it. Throws EFileError when the file cannot
// be read.
Names ParseClassHeader(const QString &fileName);
// The same for a path given as the bytes the file system stores.
Names ParseClassHeaderAt(const std::string &path);

} // namespace HeaderParser
