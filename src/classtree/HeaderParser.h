#pragma once
// Reads the class name and the parent name from the header of a class source. The header is
// scanned as bytes with a small tokenizer: blanks, TAB, CR and LF separate tokens, "//" and
// "/* */" comments end a token like a blank, ";" is a token of its own, and every other
// printable byte (dots, quotes and brackets included) belongs to the token.
#include <QString>
#include <string>

namespace HeaderParser {

struct Names {
    std::string ClassName;  // the token after "Class"
    std::string ParentName; // the token after "Extends" or "Expands", as written
};

// Parses the header held in bytes. Either name may come out empty.
Names ParseClassHeaderText(const std::string &bytes);

// Reads the whole file and parses it. Throws EFileError when the file cannot be read.
Names ParseClassHeader(const QString &fileName);
// The same for a path given as the bytes the file system stores.
Names ParseClassHeaderAt(const std::string &path);

} // namespace HeaderParser
