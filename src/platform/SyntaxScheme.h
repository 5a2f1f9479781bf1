#pragma once
// A colouring scheme: how the text component splits a line into tokens and which font entry
// paints each kind. The built-in VeltorScript scheme is the default of every editor; a scheme file
// named after a file's extension replaces it for that editor.
//
// Scheme files use a small line notation of our own ("key=value", repeated keys for lists):
//   Scheme=VeltorScript
//   Version=3
//   Block=0,Default
//   Escape=\                      ("none" for no escape character)
//   Directives=on,#,4             (on/off, the leading character, font entry)
//   LineComment=//,5
//   BlockComment=/*,*/,6
//   String=',7                    (one line per quote character)
//   Integer=1 / Float=2 / Hex=3 / Identifier=9 / Delimiter=11 / Other=0
//   Prefixes=0x,0X
//   Suffixes=l,L,u,U,...
//   Keywords=on
//   KeywordSet=reserved,10,bool,break,...
//   Font=4,Defines,Courier New,13,#00FF00,#000040,bold   (entry, attribute, family, pixel
//                                                       height, colour, background, style)
// Blank lines and lines starting with ";" are ignored.
#include <QColor>
#include <QString>
#include <string>
#include <vector>

struct SchemeFont {
    int entry = 0;
    std::string attribute;             // the global attribute the entry is named after
    std::string family = "Courier New";
    int height = 13;                   // pixels
    QColor color;
    QColor background;
    bool bold = false, italic = false, underline = false;
};

struct SchemeKeywordSet {
    std::string name;
    int font = 0;
    std::vector<std::string> words;
};

struct SchemeQuote {
    char quote = '"';
    int font = 0;
};

struct SyntaxScheme {
    std::string name;
    int version = 0;
    int blockNumber = 0;
    std::string blockName = "Default";
    char escapeChar = 0;               // 0: none
    bool lineDirectives = false;
    char directiveChar = '#';
    int directiveFont = 0;
    std::string lineComment;           // empty: none
    int lineCommentFont = 0;
    std::string blockCommentStart, blockCommentEnd;
    int blockCommentFont = 0;
    std::vector<SchemeQuote> strings;
    int integerFont = 0, floatFont = 0, hexFont = 0;
    std::vector<std::string> numberPrefixes, numberSuffixes;
    int identifierFont = 0, delimiterFont = 0, otherFont = 0;
    bool keywordsOn = false;
    std::vector<SchemeKeywordSet> keywordSets;
    std::vector<SchemeFont> fonts;

    const SchemeFont *font(int entry) const;
    bool operator==(const SyntaxScheme &o) const;
};

// The text's own background colour (RGB 0, 0, 64).
QColor schemeTextBackground();
// The built-in VeltorScript scheme, version 3.
const SyntaxScheme &builtinVeltorScript();

// The scheme file notation.
std::string writeSchemeText(const SyntaxScheme &scheme);
// False with a reason in error when the text is no valid scheme; out is then unchanged.
bool readSchemeText(const std::string &text, SyntaxScheme &out, std::string *error = nullptr);
// Reads a scheme file; false when it cannot be read or is no valid scheme.
bool loadSchemeFile(const QString &path, SyntaxScheme &out, std::string *error = nullptr);
// The message shown for a scheme file that cannot be read.
QString schemeReadError(const QString &path);
