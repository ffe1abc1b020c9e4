// The standard units: the three preconnected units and the units of the
// statements that name none (READ, ACCEPT, TYPE, PRINT), with the console
// stream each one is bound to when no file is named for it.
#pragma once

#include <cstdint>

namespace zandor {

namespace standard_unit {
constexpr std::int32_t kError = 0;    // preconnected to standard error
constexpr std::int32_t kInput = 5;    // preconnected to standard input
constexpr std::int32_t kOutput = 6;   // preconnected to standard output
constexpr std::int32_t kRead = -4;    // READ without a unit
constexpr std::int32_t kAccept = -3;  // ACCEPT
constexpr std::int32_t kType = -2;    // TYPE
constexpr std::int32_t kPrint = -1;   // PRINT
}  // namespace standard_unit

// The units that read standard input, and those that write standard output,
// when nothing else is named for them.
constexpr bool reads_standard_input(std::int32_t unit) {
  return unit == standard_unit::kInput || unit == standard_unit::kRead || unit == standard_unit::kAccept;
}
constexpr bool writes_standard_output(std::int32_t unit) {
  return unit == standard_unit::kOutput || unit == standard_unit::kType || unit == standard_unit::kPrint;
}
// The units connected before the program runs; CLOSE leaves them connected.
constexpr bool is_preconnected(std::int32_t unit) {
  return unit == standard_unit::kError || unit == standard_unit::kInput || unit == standard_unit::kOutput;
}

// The console units whose open output line is ended before a report or a
// prompt, in the order they are looked at.
constexpr std::int32_t kConsoleUnits[] = {standard_unit::kOutput, standard_unit::kType, standard_unit::kError,
                                          standard_unit::kPrint};

}  // namespace zandor
