// Record output: finished records to files and the console.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

struct LUB;

namespace cond {
constexpr ConditionCode kErrorDuringWrite = severe(38);
}  // namespace cond

// Writes the unit's finished formatted record with its framing and carriage
// control; returns 0 or a condition.
ConditionCode write_formatted_record(LUB& lub);

// Write bytes: the low-level write of `length` bytes through the unit (the
// process's standard output without one).  Records held in the unit's buffer
// go out first; length 0 only writes them.  Returns 1 on success and -1 on
// failure, the system error left in host::last_error().
std::int32_t write_bytes(LUB* lub, const char* data, std::uint32_t length);

}  // namespace zandor
