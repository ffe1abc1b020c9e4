// The message catalog: every condition code with its message text, made
// from the condition table and kept in ascending order of the full 32-bit
// code.  Each text ends with a carriage return and a line feed.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

struct CatalogEntry {
  ConditionCode code;
  const char* text;
};

namespace catalog_detail {

#define CONDITION(name, severity, number, text) {make_condition(Severity::k##severity, number), text "\r\n"},
#define MESSAGE(severity, number, text) {make_condition(Severity::k##severity, number), text "\r\n"},
inline constexpr CatalogEntry kRows[] = {
#include "diagnostics/conditions.def"
};
#undef CONDITION
#undef MESSAGE

constexpr std::size_t kRowCount = sizeof(kRows) / sizeof(kRows[0]);

consteval std::array<CatalogEntry, kRowCount> sorted_by_code() {
  std::array<CatalogEntry, kRowCount> entries{};
  std::copy(std::begin(kRows), std::end(kRows), entries.begin());
  std::sort(entries.begin(), entries.end(),
            [](const CatalogEntry& a, const CatalogEntry& b) { return a.code < b.code; });
  return entries;
}

// Each number appears once, whatever its class.
consteval bool numbers_unique() {
  for (std::size_t i = 0; i < kRowCount; ++i)
    for (std::size_t j = i + 1; j < kRowCount; ++j)
      if (number_of(kRows[i].code) == number_of(kRows[j].code)) return false;
  return true;
}

}  // namespace catalog_detail

inline constexpr std::array<CatalogEntry, catalog_detail::kRowCount> kMessageCatalog =
    catalog_detail::sorted_by_code();
inline constexpr std::size_t kMessageCount = kMessageCatalog.size();
static_assert(kMessageCount == 386);
static_assert(catalog_detail::numbers_unique(), "a condition number appears twice in the table");

}  // namespace zandor
