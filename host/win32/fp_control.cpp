// The floating-point control word: the C run-time's _controlfp, which sets
// the x87 unit and SSE together.
#include <float.h>

#include <cstdint>

#include "host/floating_point.h"

namespace zandor::host {

namespace {
// The exception masks and flush-to-zero: the bits the library controls.
constexpr std::uint32_t kControlled = 0x1F | 0x80000 | 0x1000000;
}  // namespace

void fp_clear_status() { _clearfp(); }

std::uint32_t fp_control() { return _controlfp(0, 0) & kControlled; }

void fp_load_control(std::uint32_t word, std::uint32_t mask) {
  // Unmasking must not trap on a flag that is already raised.
  _clearfp();
  _controlfp(word, mask & kControlled);
}

}  // namespace zandor::host
