// The ListFieldTable: the field that list-directed transfer gives each item
// type, as the edit descriptor (long element code, w, d, e) handed to the
// output and input field conversions.  A unit whose third attribute word has
// the list-directed default (control-flag bit 29) takes the alternative
// column.  A type without an entry (element code 0) is refused.
#pragma once

#include <array>
#include <cstdint>

#include "io/transfer/format_codes.h"
#include "io/statement/item_descriptor.h"

namespace zandor {

struct ListField {
  std::uint8_t w;
  std::uint8_t d;  // Iw and Lw carry 1: Iw.1
  std::uint8_t e;
  std::uint8_t code;
};

struct ListFieldRow {
  std::uint8_t first, last;  // type codes
  ListField standard;
  ListField alternative;
};

namespace list_field {
constexpr ListField I(std::uint8_t w) { return {w, 1, 0, element::kIw}; }
constexpr ListField G(std::uint8_t w, std::uint8_t d, std::uint8_t e) { return {w, d, e, element::kGwdEe}; }
constexpr ListField kL2 = {2, 1, 0, element::kLw};
// CHARACTER: the value's own length is the width.
constexpr ListField kA = {255, 0, 0, element::kAw};

// Complex types give the field of each part.  Codes 41, 47, 49 and 51 never
// come from the item decoder.
constexpr ListFieldRow kRows[] = {
    {5, 6, I(5), I(12)},                            // 1-byte integers
    {7, 8, I(7), I(12)},                            // 2-byte integers
    {9, 10, I(12), I(12)},                          // 4-byte integers
    {11, 12, I(22), I(22)},                         // 8-byte integers
    {13, 17, kL2, kL2},                             // logicals
    {25, 25, G(15, 7, 2), G(15, 7, 2)},             // KLX F real
    {26, 26, G(15, 7, 2), G(16, 6, 2)},             // REAL(4)
    {28, 28, G(14, 7, 2), G(14, 7, 2)},             // COMPLEX(4)
    {29, 29, G(14, 7, 2), G(16, 6, 2)},             // COMPLEX(4), second code
    {31, 31, G(14, 7, 2), G(14, 7, 2)},             // KLX F complex
    {40, 40, G(23, 15, 3), G(25, 15, 3)},           // COMPLEX(8)
    {41, 41, G(42, 33, 4), G(42, 33, 4)},
    {42, 42, G(23, 16, 2), G(23, 16, 2)},           // KLX D complex
    {43, 43, G(23, 15, 3), G(23, 15, 3)},           // KLX G complex
    {44, 44, G(23, 16, 3), G(23, 16, 3)},           // COMPLEX(8), second code
    {45, 45, G(24, 16, 2), G(24, 16, 2)},           // KLX D real
    {46, 46, G(24, 15, 3), G(24, 15, 3)},           // KLX G real
    {47, 47, G(43, 33, 4), G(43, 33, 4)},
    {48, 48, G(24, 15, 3), G(25, 15, 3)},           // REAL(8)
    {49, 49, G(43, 33, 4), G(43, 33, 4)},
    {50, 50, G(43, 33, 4), G(43, 33, 4)},           // 16-byte real
    {51, 51, G(43, 33, 4), G(43, 33, 4)},
    {52, 52, G(42, 33, 4), G(42, 33, 4)},           // 16-byte complex
    {56, 56, kA, kA},                               // CHARACTER
};
}  // namespace list_field

// By type code: [type][0] standard, [type][1] alternative.
using ListFieldTable = std::array<std::array<ListField, 2>, item_type::kHighest + 1>;

inline constexpr ListFieldTable kListFieldTable = [] {
  ListFieldTable table{};
  for (const ListFieldRow& row : list_field::kRows)
    for (int type = row.first; type <= row.last; ++type) table[type] = {row.standard, row.alternative};
  return table;
}();

// The field of `type` (0 to 63); code 0 when the type has none.
inline const ListField& list_field_of(std::int32_t type, bool alternative) {
  static constexpr ListField kNone = {};
  if (type < 0 || type > item_type::kHighest) return kNone;
  return kListFieldTable[static_cast<std::size_t>(type)][alternative ? 1 : 0];
}

}  // namespace zandor
