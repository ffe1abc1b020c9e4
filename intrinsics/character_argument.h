// Helpers shared by the routines that take character arguments.
#pragma once

#include <cstdint>

namespace zandor {

inline const std::uint8_t* bytes_of(const void* s) { return static_cast<const std::uint8_t*>(s); }

// A length of 0 or less is an empty string.
inline std::int32_t length_of(std::int32_t length) { return length > 0 ? length : 0; }

// A 0-based position of the scans (-1 for none) as a 1-based position of the
// exported routines (0 for none).
inline std::int32_t position_of(std::int32_t at) { return at + 1; }

}  // namespace zandor
