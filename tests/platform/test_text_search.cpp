/*
 * Checks TextSearch against a table of hand-picked cases and against a plain reference search on
 * 2000 generated pattern and text pairs. Both routes set the pattern first, then let allMatches
 * call findFirst once and findNext until it returns 0. Positions count from 1, which leaves 0 free
 * to mean that there is no further match. A last test changes text and pattern in the middle of a
 * search.
 */
#include "platform/TextSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::size_t> allMatches(TextSearch &s, std::string_view text)
{
    std::vector<std::size_t> out;
    for (std::size_t p = s.findFirst(text); p != 0; p = s.findNext())
        out.push_back(p);
    return out;
}

// The obvious search: fold both sides byte by byte, step past each match.
std::vector<std::size_t> naive(const std::string &pattern, const std::string &text)
{
    std::vector<std::size_t> out;
    // An empty pattern would compare equal at every place and advance i by 0, so the loop below
    // would never end.
    if (pattern.empty())
        return out;
    std::size_t i = 0;
    // Written as a sum because text.size() - pattern.size() would wrap to a huge number when the
    // pattern is the longer one.
    while (i + pattern.size() <= text.size()) {
        bool eq = true;
        for (std::size_t j = 0; j < pattern.size() && eq; ++j)
            eq = TextSearch::fold(static_cast<unsigned char>(text[i + j])) ==
                 TextSearch::fold(static_cast<unsigned char>(pattern[j]));
        if (eq) {
            // For "aa" in "aaaa", i = 0 gives position 1, the jump to i = 2 gives 3, and i = 4
            // ends the loop.
            out.push_back(i + 1);
            i += pattern.size();
        } else {
            ++i;
        }
    }
    return out;
}

struct Case {
    const char *name;
    std::string pattern, text;
    std::vector<std::size_t> expected;
};

} // namespace

TEST(TextSearch, MatchesAreOneBasedCaseFoldedAndNeverOverlap)
{
    const std::vector<Case> cases = {
        {"four a's hold two aa", "aa", "aaaa", {1, 3}},
        {"letter case ignored", "abc", "xxABCxabc", {3, 7}},
        {"pattern upper-cased", "CLASS", "class Foo extends Class;", {1, 19}},
        {"text shorter than pattern", "abc", "ab", {}},
        {"empty text", "a", "", {}},
        {"empty pattern finds nothing", "", "abc", {}},
        {"match at the very end", "end", "the end", {5}},
        {"self-overlapping pattern", "abab", "abababab", {1, 5}},
        {"accented capitals fold", "\xE9t\xE9", "\xC9T\xC9 \xE9t\xE9", {1, 5}},
        {"multiplication sign is no letter", "\xD7", "\xF7", {}},
        // The Windows-1252 letters of 0x80-0x9F fold with their small forms.
        {"s, oe and z with caron, y with diaeresis fold", "\x9A\x9C\x9E\xFF",
         "\x8A\x8C\x8E\x9F \x9A\x9C\x9E\xFF \x8A\x9C\x8E\xFF", {1, 6, 11}},
        {"other high bytes equal only themselves", "\x80\x8B\xAA", "\x80\x9B\xBA \x80\x8B\xAA", {5}},
        {"NUL bytes are text", std::string("a\0b", 3), std::string("xA\0By", 5), {2}},
        {"the ends of the accented letters fold", "\xE0\xFE", "\xC0\xDE \xE0\xFE", {1, 4}},
        {"the bytes beside them do not", "\xDF", "\xFF\xBF\xDF", {3}},
    };
    for (const Case &c : cases) {
        TextSearch s;
        s.setPattern(c.pattern);
        EXPECT_EQ(allMatches(s, c.text), c.expected) << c.name;
        EXPECT_EQ(s.findNext(), 0u) << c.name << ": stays at the end";
    }
}

TEST(TextSearch, AgreesWithPlainSearchOnRandomTexts)
{
    // Three letters in both cases and the line break bytes: so few that short patterns match
    // often, and many matches differ in case.
    const std::string alphabet = "aAbB\xC9\xE9\x8A\x9A\r\n";
    // The fixed seed makes every run produce the same pairs, so a reported round can be repeated.
    std::mt19937 rng(7);
    auto randomText = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i)
            s += alphabet[rng() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 2000; ++round) {
        // Patterns have 1 to 4 bytes and texts 0 to 39, so empty texts and texts shorter than the
        // pattern occur too.
        const std::string pattern = randomText(1 + rng() % 4);
        const std::string text = randomText(rng() % 40);
        TextSearch s;
        s.setPattern(pattern);
        ASSERT_EQ(allMatches(s, text), naive(pattern, text)) << "round " << round;
    }
}

TEST(TextSearch, NewTextOrPatternStartsAfresh)
{
    TextSearch s;
    s.setPattern("x");
    EXPECT_EQ(s.findFirst("axbx"), 2u);
    // The search in "axbx" is left unfinished at 2; a position carried over from it would miss the
    // match at 1.
    EXPECT_EQ(s.findFirst("xx"), 1u);
    EXPECT_EQ(s.findNext(), 2u);
    s.setPattern("y");
    EXPECT_EQ(s.findNext(), 0u);
    EXPECT_EQ(s.pattern(), "y");
}
