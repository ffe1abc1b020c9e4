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

namespace zandor::host {

namespace {
constexpr std::uint16_t kX87Exceptions = 0x3F;
constexpr std::uint16_t kX87Rounding = 0xC00;
constexpr int kMxcsrMaskShift = 7;
constexpr int kMxcsrRoundingShift = 3;  // x87 rounding bits 10-11, MXCSR 13-14

std::uint16_t read_x87() {
  std::uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}
std::uint16_t read_x87_status() {
  std::uint16_t sw;
  __asm__ volatile("fnstsw %0" : "=m"(sw));
  return sw;
}
std::uint32_t read_mxcsr() {
  std::uint32_t value;
  __asm__ volatile("stmxcsr %0" : "=m"(value));
  return value;
}
}  // namespace

std::uint16_t fp_x87_control() { return read_x87(); }

void fp_load_x87_control(std::uint16_t control) {
  std::uint16_t unmasked = static_cast<std::uint16_t>(read_x87() & ~control & kX87Exceptions);
  std::uint32_t mxcsr = read_mxcsr();
  unmasked = static_cast<std::uint16_t>(unmasked | ((mxcsr >> kMxcsrMaskShift) & ~control & kX87Exceptions));
  if (unmasked != 0) {
    __asm__ volatile("fnclex");
    mxcsr &= ~static_cast<std::uint32_t>(unmasked);
  }
  mxcsr &= ~((static_cast<std::uint32_t>(kX87Exceptions) << kMxcsrMaskShift) |
             (static_cast<std::uint32_t>(kX87Rounding) << kMxcsrRoundingShift));
  mxcsr |= (static_cast<std::uint32_t>(control & kX87Exceptions) << kMxcsrMaskShift) |
           (static_cast<std::uint32_t>(control & kX87Rounding) << kMxcsrRoundingShift);
  __asm__ volatile("fldcw %0" : : "m"(control));
  __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
}

std::uint16_t fp_status_word() {
  return static_cast<std::uint16_t>(read_x87_status() | (read_mxcsr() & kX87Exceptions));
}

}  // namespace zandor::host
