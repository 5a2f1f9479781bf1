#pragma once
// Letter case for the game's names, keywords and file endings: a to z equal A to Z, and every
// other byte, 0x80 to 0xFF included, equals only itself (the user's text search folds
// Windows-1252 letters instead: see TextSearch).
#include <string>
#include <string_view>

constexpr char32_t asciiUpper(char32_t c)
{
    return (c >= U'a' && c <= U'z') ? c - (U'a' - U'A') : c;
}
constexpr unsigned char asciiUpper(unsigned char c) { return (unsigned char)asciiUpper(char32_t(c)); }
constexpr char asciiUpper(char c) { return char(asciiUpper((unsigned char)c)); }
constexpr char16_t asciiUpper(char16_t c) { return char16_t(asciiUpper(char32_t(c))); }

inline std::string upperAscii(std::string s)
{
    for (char &c : s)
        c = asciiUpper(c);
    return s;
}

inline bool sameTextAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i]))
            return false;
    return true;
}
