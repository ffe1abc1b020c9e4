// Packed times: signed 32-bit counts of seconds since 1970-01-01 00:00:00 UTC.
#pragma once

#include <cstdint>
#include <limits>

namespace zandor {

// The packed form of an instant; false when it is outside the packed range.
inline bool pack_seconds(std::int64_t seconds, std::int32_t* packed) {
  if (seconds < std::numeric_limits<std::int32_t>::min() || seconds > std::numeric_limits<std::int32_t>::max())
    return false;
  *packed = static_cast<std::int32_t>(seconds);
  return true;
}

}  // namespace zandor
