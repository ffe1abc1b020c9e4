// Record output: finished records to files and the console.
#pragma once

#include "diagnostics/condition_code.h"

namespace zandor {

struct LUB;

// Writes the unit's finished formatted record with its framing and carriage
// control; returns 0 or a condition.
ConditionCode write_formatted_record(LUB& lub);

}  // namespace zandor
