// Choose conversion: the data representation of an unformatted connection,
// from CONVERT=, the compile-time code and the variables FORT_CONVERT.<ext>
// (or FORT_CONVERT_<ext>) and FORT_CONVERT<n>.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"
#include "io/units/open_keywords.h"

namespace zandor {

struct LUB;

// The unit's conversion code (with attribute word 2 bit 0 set; bit 1 says
// big-endian byte order).
namespace conversion {
constexpr std::uint8_t kNative = 0;
constexpr std::uint8_t kKlxG = 1;
constexpr std::uint8_t kKlxD = 2;
constexpr std::uint8_t kIbm = 3;
constexpr std::uint8_t kCray = 4;
constexpr std::uint8_t kFdx = 5;
constexpr std::uint8_t kFgx = 6;
}  // namespace conversion

// Applies CONVERT= (when given) and then the variables, the unit's variable
// last.  A variable with an unknown value fails with 46.
ConditionCode choose_conversion(LUB& lub, const OpenParameters& parameters);

}  // namespace zandor
