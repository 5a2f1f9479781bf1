#include "classtree/NameOrder.h"

#include "platform/AnsiText.h"

#include <QCollator>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

// What the view did before it had an order of its own: a stable sort of the names' text with
// the locale's case-sensitive collator.
std::vector<uint32_t> byCollator(const std::vector<std::string_view> &names, const QLocale &locale)
{
    QCollator coll(locale);
    coll.setCaseSensitivity(Qt::CaseSensitive);
    std::vector<uint32_t> out(names.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = uint32_t(i);
    std::stable_sort(out.begin(), out.end(), [&](uint32_t a, uint32_t b) {
        return coll.compare(AnsiText::fromBytes(names[a]), AnsiText::fromBytes(names[b])) < 0;
    });
    return out;
}

// Windows-1252 bytes (0x80-0x9F among them, the unassigned ones too), letter case, prefixes
// of eight units and more, equal names, empty names and a NUL byte: the order and the place
// of equal names match the collator's, in the C locale and in others.
TEST(NameOrder, MatchesTheLocalesCollator)
{
    std::vector<std::string> names = {
        "Actor", "actor", "ACTOR", "Actor", "ActorA", "Actor_", "Act", "", "", "b", "B", "_b",
        "Zed", "zed", "\x80uro", "\x81", "\x8d", "\x9f", "\xa0", "\xe9t\xe9", "ete", "\xc9t\xe9",
        "\x96" "dash", "\x93quote\x94", "\xff", "ABCDEFGH", "ABCDEFGHI", "ABCDEFGHi", "ABCDEFGh",
        "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOQ", "ABCDEFGHIJKLMNOP", "AB", std::string("AB\0", 3),
        std::string("AB\0C", 4), "a1", "a10", "a2", "Caf\xe9", "Cafe", "Caf\x80", "x\x8a", "x\x9a",
    };
    std::mt19937 rng(7);
    const std::string alphabet = std::string("aAbBzZ09_") + "\x80\x8a\x9a\x9f\xc0\xe0\xe9\xff";
    for (int i = 0; i < 600; ++i) {
        std::string n;
        const int len = int(rng() % 12);
        for (int k = 0; k < len; ++k)
            n += alphabet[rng() % alphabet.size()];
        names.push_back(n);
    }
    const std::vector<std::string_view> views(names.begin(), names.end());
    for (const QLocale &locale : {QLocale::c(), QLocale::system(), QLocale(QLocale::English,
                                  QLocale::UnitedStates), QLocale(QLocale::Swedish)}) {
        SCOPED_TRACE(locale.name().toStdString());
        EXPECT_EQ(NameOrder::Sorted(views, locale), byCollator(views, locale));
    }
    EXPECT_TRUE(NameOrder::Sorted({}, QLocale::c()).empty());
}

} // namespace
