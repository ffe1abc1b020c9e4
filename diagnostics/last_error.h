// The last-error record of the calling thread: the condition of the last I/O
// error, its operating-system error, 0, the unit number, 0.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"
#include "runtime/thread_block.h"

namespace zandor {

// Replaces the record.  A thread block that cannot be had is signalled, and
// nothing is stored.
void store_last_error(ConditionCode code, std::uint32_t system_error, std::int32_t unit);

// Reads the record (zeros when the thread has no block); `clear` empties it
// afterwards.
void read_last_error(std::int32_t (&words)[kLastErrorWords], bool clear);

namespace last_error_word {
constexpr std::size_t kCode = 0;
constexpr std::size_t kSystemError = 1;
constexpr std::size_t kUnit = 3;
}  // namespace last_error_word

}  // namespace zandor
