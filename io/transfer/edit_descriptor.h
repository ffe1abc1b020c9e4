// Data edit descriptors: their families, default field sizes and the
// format/type rules that decide how an item is edited.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"
#include "io/transfer/format_reader.h"

namespace zandor {

struct Element;

enum class Family : std::uint8_t { kA, kI, kL, kReal, kG, kO, kZ, kB, kQ };

// The edit a data descriptor makes of one item, after defaults and the
// format/type rules.
struct FieldEdit {
  std::uint8_t code;  // long element code
  Family family;      // the family the item is edited in (G resolved to A, I, L or kReal)
  bool general;       // written as G
  std::int32_t type;  // the item type, after reinterpretation
  std::int32_t w, d, e;
  bool minimal;       // w = 0: a minimal-width field
};

// Applies the default sizes and the format/type rules: 61 when the item's
// type does not suit the descriptor.  `reinterpret` is control-flag bit 24.
ConditionCode resolve_edit(const FormatElement& descriptor, const Element& item, bool reinterpret,
                           FieldEdit* edit);

// Size of the scratch field for a minimal-width output field.
std::int32_t minimal_scratch_width(const FieldEdit& edit, std::int32_t item_length);

}  // namespace zandor
