// The floating-point control word: the C run-time's _controlfp, which sets
// the x87 unit and SSE together.
#include <float.h>

#include <cfenv>

#include <cstdint>

#include "host/floating_point.h"

namespace zandor::host {

namespace {
// The exception masks and flush-to-zero: the bits the library controls.
constexpr std::uint32_t kControlled = 0x1F | 0x80000 | 0x1000000;
}  // namespace

void fp_clear_status() { _clearfp(); }

void fp_hold(FpEnvironment* environment) {
  __asm__ volatile("stmxcsr %0" : "=m"(environment->mxcsr));
  std::feholdexcept(&environment->saved);
}

// fesetenv puts back the x87 unit; MXCSR, flags and masks, is loaded here.
void fp_restore(const FpEnvironment& environment) {
  std::fesetenv(&environment.saved);
  __asm__ volatile("ldmxcsr %0" : : "m"(environment.mxcsr));
}

std::uint32_t fp_control() { return _controlfp(0, 0) & kControlled; }

void fp_load_control(std::uint32_t word, std::uint32_t mask) {
  // Unmasking must not trap on a flag that is already raised.
  _clearfp();
  _controlfp(word, mask & kControlled);
}

}  // namespace zandor::host
