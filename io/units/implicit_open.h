// The implicit open that a data-transfer statement makes on a unit that is
// not yet connected.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

struct LUB;

struct ImplicitOpen {
  bool direct = false;     // direct access (else sequential)
  bool reading = false;    // READ (else WRITE)
  bool formatted = false;  // _fmt and _lis entries (else unformatted)
  std::uint32_t flags = 0;      // the statement's control-flag word
  std::uint32_t extension = 0;  // its extension word
};

// Connects the unit's default file for the statement; 0 or a condition.
ConditionCode open_implicitly(LUB& lub, const ImplicitOpen& how);

}  // namespace zandor
