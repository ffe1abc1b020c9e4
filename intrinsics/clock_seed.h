// The seed the random generators take from the clock when asked to.
#pragma once

#include <bit>
#include <cstdint>

#include "host/clock.h"

namespace zandor {

// Seconds since the epoch plus processor clock ticks, in 32 bits, rotated
// left by 16 so that the fast-moving low bits land in the high half.
inline std::uint32_t clock_seed() {
  auto t = static_cast<std::uint32_t>(host::wall_clock().seconds + host::processor_ticks());
  return std::rotl(t, 16);
}

}  // namespace zandor
