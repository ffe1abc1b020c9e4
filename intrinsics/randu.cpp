// RANDU: a multiplicative generator modulo 2^31 (multiplier 65539) on a seed
// that the caller holds in two 2-byte halves.
#include <cstdint>

#include "intrinsics/single_toward_zero.h"
#include "qelvmdd/random.h"

namespace zandor {
namespace {

constexpr std::int64_t kMultiplier = 65539;
constexpr std::uint64_t kLow31Bits = 0x7FFFFFFF;

float randu_step(std::int16_t* high, std::int16_t* low) {
  auto low_half = static_cast<std::uint16_t>(*low);
  std::int64_t seed = std::int64_t{*high} * 65536 + low_half;
  // A seed with a zero low half would stay even for ever: it moves to the
  // next multiple of 65536, plus 3.  Either way the seed is kept modulo
  // 2^31, so that the value lies in [0, 1) whatever the high half held.
  std::int64_t next = low_half != 0 ? seed * kMultiplier : seed + 65536 + 3;
  auto value = static_cast<std::uint32_t>(static_cast<std::uint64_t>(next) & kLow31Bits);
  *high = static_cast<std::int16_t>(value >> 16);
  *low = static_cast<std::int16_t>(value & 0xFFFF);
  return single_toward_zero(value * 0x1p-31);
}

}  // namespace
}  // namespace zandor

void for_randu_(int16_t* high, int16_t* low, float* result) { *result = zandor::randu_step(high, low); }
float for_iran2_(int16_t* high, int16_t* low) { return zandor::randu_step(high, low); }
float for_jran2_(int16_t* high, int16_t* low) { return zandor::randu_step(high, low); }
