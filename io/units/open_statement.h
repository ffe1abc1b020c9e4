// The OPEN statement: for_open (qelvmdd/units.h), the decoding of its
// keyword list, the copy of the control flags into the unit, and the re-OPEN
// of a connected unit.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"
#include "io/statement/item_descriptor.h"
#include "io/units/open_keywords.h"

namespace zandor {

struct LUB;

// Fills the parameter block from a keyword list (which the caller zeroed).
// 48 for a keyword code out of range or without a meaning, 45 for a word
// that the keyword's table lacks.
ConditionCode decode_open_keywords(ItemCursor items, OpenParameters* parameters);

// Copies the compile-time bits of the control-flag word (and of the
// extension word, 0 when there is none) into the unit.
void copy_open_flags(LUB& lub, std::uint32_t flags, std::uint32_t extension);

}  // namespace zandor
