#pragma once
// Case-insensitive substring search over bytes. Letter case follows the single-byte lower-case
// mapping of the Windows-1252 text the program shows: A to Z, the accented capitals 0xC0 to 0xDE
// (but 0xD7, the multiplication sign) and the capitals 0x8A, 0x8C, 0x8E and 0x9F (S, OE and Z
// with caron, Y with diaeresis) equal their small letters. Positions are 1-based; 0 means
// no match. A search for the next match starts after the end of the previous one, so matches
// never overlap.
#include <cstddef>
#include <string>
#include <string_view>

class TextSearch {
public:
    void setPattern(const std::string &pattern);
    const std::string &pattern() const { return pattern_; }

    // The first match in text (which must outlive the following findNext calls).
    std::size_t findFirst(std::string_view text);
    // The next match after the end of the previous one; 0 when there is none (also after a
    // findFirst that found nothing).
    std::size_t findNext();

    // The lower-case form of one byte.
    static unsigned char fold(unsigned char c);

private:
    std::size_t searchFrom(std::size_t start);

    std::string pattern_;       // as set
    std::string folded_;        // pattern, lower-cased
    std::size_t skip_[256] = {};
    std::string_view text_;
    std::size_t next_ = 0;      // 0-based start of the next search
    bool done_ = true;
};
