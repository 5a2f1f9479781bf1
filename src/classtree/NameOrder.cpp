#include "classtree/NameOrder.h"

#include "platform/AnsiText.h"

#include <QCollator>

#include <algorithm>
#include <array>

namespace NameOrder {

namespace {

// Each byte's UTF-16 unit as the view's text has it (one unit per byte, never a surrogate).
const std::array<char16_t, 256> &units()
{
    static const std::array<char16_t, 256> table = [] {
        std::string all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[size_t(b)] = char(b);
        const QString text = AnsiText::fromBytes(all);
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = char16_t(text.at(b).unicode());
        return t;
    }();
    return table;
}

// The C locale's collation compares the UTF-16 units. A name's first eight units, packed four
// to a word, decide most comparisons without reading the name, which lies far away in the
// model's nodes; equal words fall back to the whole name, and then to the position.
struct Entry {
    uint64_t hi, lo;
    uint32_t index;
};

std::vector<uint32_t> sortedByUnits(const std::vector<std::string_view> &names)
{
    const auto &u = units();
    std::vector<Entry> entries(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string_view n = names[i];
        uint64_t w[2] = {0, 0};
        for (size_t k = 0; k < 8 && k < n.size(); ++k)
            w[k / 4] |= uint64_t(u[static_cast<unsigned char>(n[k])]) << (48 - 16 * (k % 4));
        entries[i] = {w[0], w[1], uint32_t(i)};
    }
    auto whole = [&](std::string_view a, std::string_view b) {
        const size_t n = std::min(a.size(), b.size());
        for (size_t k = 0; k < n; ++k) {
            const char16_t x = u[static_cast<unsigned char>(a[k])];
            const char16_t y = u[static_cast<unsigned char>(b[k])];
            if (x != y)
                return x < y ? -1 : 1;
        }
        return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    };
    std::sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        if (a.hi != b.hi)
            return a.hi < b.hi;
        if (a.lo != b.lo)
            return a.lo < b.lo;
        if (const int c = whole(names[a.index], names[b.index]))
            return c < 0;
        return a.index < b.index;
    });
    std::vector<uint32_t> out(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        out[i] = entries[i].index;
    return out;
}

} // namespace

std::vector<uint32_t> Sorted(const std::vector<std::string_view> &names, const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return sortedByUnits(names);
    QCollator coll(locale);
    coll.setCaseSensitivity(Qt::CaseSensitive);
    std::vector<QString> texts;
    texts.reserve(names.size());
    for (std::string_view n : names)
        texts.push_back(AnsiText::fromBytes(n));
    std::vector<uint32_t> out(names.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = uint32_t(i);
    std::stable_sort(out.begin(), out.end(), [&](uint32_t a, uint32_t b) {
        return coll.compare(texts[a], texts[b]) < 0;
    });
    return out;
}

} // namespace NameOrder
