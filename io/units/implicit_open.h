// The implicit open that a data-transfer statement makes on a unit that is
// not yet connected.
#pragma once

#include "diagnostics/condition_code.h"

namespace zandor {

struct LUB;

struct ImplicitOpen {
  bool direct = false;     // direct access (else sequential)
  bool reading = false;    // READ (else WRITE)
  bool formatted = false;  // _fmt and _lis entries (else unformatted)
};

// Connects the unit's default file for the statement; 0 or a condition.
ConditionCode open_implicitly(LUB& lub, const ImplicitOpen& how);

}  // namespace zandor
