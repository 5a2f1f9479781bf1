#pragma once
// The order in which the class by package view lists names: the locale's case-sensitive
// collation of the names' text (the game's bytes shown as Windows-1252), names that collate
// equal keeping their order.
#include <QLocale>

#include <cstdint>
#include <string_view>
#include <vector>

namespace NameOrder {

// The indexes of names in that order.
std::vector<uint32_t> Sorted(const std::vector<std::string_view> &names, const QLocale &locale);

} // namespace NameOrder
