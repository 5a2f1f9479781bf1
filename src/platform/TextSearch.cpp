/*
 * Searches with the Horspool method, sliding a window over the text by a shift looked up from the
 * window's last byte. setPattern builds the shift table and drops the text, so findNext gives
 * nothing until findFirst supplies a new one. Both run through searchFrom, which leaves the next
 * start in next_ and sets done_ when no match remains.
 */
#include "platform/TextSearch.h"

namespace {
struct FoldTable {
    unsigned char map[256];
    FoldTable()
    {
        // Starting from the identity lets bytes without a case pair fold to themselves.
        for (int c = 0; c < 256; ++c)
            map[c] = static_cast<unsigned char>(c);
        for (int c = 'A'; c <= 'Z'; ++c)
            map[c] = static_cast<unsigned char>(c + 32);
        for (int c = 0xC0; c <= 0xDE; ++c)
            if (c != 0xD7)
                map[c] = static_cast<unsigned char>(c + 32);
        // The Windows-1252 capitals of 0x80-0x9F: S, OE and Z with caron, Y with diaeresis.
        map[0x8A] = 0x9A;
        map[0x8C] = 0x9C;
        map[0x8E] = 0x9E;
        map[0x9F] = 0xFF;
    }
};
const FoldTable kFold;
} // namespace

unsigned char TextSearch::fold(unsigned char c)
{
    return kFold.map[c];
}

void TextSearch::setPattern(const std::string &pattern)
{
    pattern_ = pattern;
    folded_.resize(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i)
        folded_[i] = static_cast<char>(fold(static_cast<unsigned char>(pattern[i])));
    // Horspool shifts over the folded bytes: the shift of the byte under the pattern's last
    // position is the distance of its last earlier occurrence from the end.
    const std::size_t m = folded_.size();
    for (std::size_t &s : skip_)
        s = m ? m : 1;
    // For "abca" the shifts are a 3, b 2, c 1 and 4 for other bytes. Leaving out the last position
    // keeps every shift above 0, so the search always advances.
    for (std::size_t i = 0; i + 1 < m; ++i)
        skip_[static_cast<unsigned char>(folded_[i])] = m - 1 - i;
    text_ = {};
    done_ = true;
}

std::size_t TextSearch::findFirst(std::string_view text)
{
    text_ = text;
    done_ = false;
    return searchFrom(0);
}

std::size_t TextSearch::findNext()
{
    if (done_)
        return 0;
    return searchFrom(next_);
}

std::size_t TextSearch::searchFrom(std::size_t start)
{
    const std::size_t m = folded_.size();
    const std::size_t n = text_.size();
    // n < m is tested before n - m, which is unsigned and would wrap.
    if (m == 0 || n < m || start > n - m) {
        done_ = true;
        return 0;
    }
    const unsigned char *t = reinterpret_cast<const unsigned char *>(text_.data());
    const unsigned char *p = reinterpret_cast<const unsigned char *>(folded_.data());
    const unsigned char last = p[m - 1];
    std::size_t i = start;
    while (i <= n - m) {
        const unsigned char c = kFold.map[t[i + m - 1]];
        if (c == last) {
            std::size_t j = 0;
            while (j + 1 < m && kFold.map[t[i + j]] == p[j])
                ++j;
            if (j + 1 >= m) {
                // next_ counts from 0, the result from 1: "ab" in "xABab" returns 2 and sets next_
                // to 3, and the following search returns 4.
                next_ = i + m;
                return i + 1;
            }
        }
        i += skip_[c];
    }
    done_ = true;
    return 0;
}
