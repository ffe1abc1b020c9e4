// The item type code of the library for the type of a Flang descriptor, or
// the name of what the library cannot take.
#pragma once

#include <cstdint>

#include "fronts/flang/flang_api.h"

namespace zandor::flang_front {

struct ItemType {
  std::int8_t code;         // 0 when unsupported
  bool logical;             // Flang's true is 1, the library's -1: input is normalised
  const char* unsupported;  // what the report names when code is 0
};

ItemType item_type_of(const CFI_cdesc_t& descriptor);
// The same for a type category of Flang's type descriptions (0 INTEGER,
// 1 REAL, 2 COMPLEX, 3 CHARACTER, 4 LOGICAL) and a kind.
ItemType item_type_of_kind(int category, int kind);

// LOGICAL values read by the library (-1 or 0) as Flang keeps them (1 or 0).
void normalise_logical(void* value, std::size_t size);

}  // namespace zandor::flang_front
