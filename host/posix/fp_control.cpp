// The floating-point control word in the Win32 _controlfp layout, applied to
// both the x87 unit and SSE (both exist on x86 and x64).
#include <cfenv>
#include <cstdint>

#include "host/floating_point.h"

namespace zandor::host {

namespace {

// Win32 bits and their x87 / MXCSR counterparts, masks first.
struct FpBit {
  std::uint32_t win32;
  std::uint16_t x87;
  std::uint32_t mxcsr;
};
constexpr FpBit kFpBits[] = {
    {0x1, 0x20, 0x1000},  // inexact masked
    {0x2, 0x10, 0x0800},  // underflow masked
    {0x4, 0x08, 0x0400},  // overflow masked
    {0x8, 0x04, 0x0200},  // divide by zero masked
    {0x10, 0x01, 0x0080}, // invalid masked
    {0x80000, 0x02, 0x0100},  // denormal operand masked
};
constexpr std::uint32_t kDenormalMasked = 0x80000;
constexpr std::uint32_t kFlushToZero = 0x1000000;
constexpr std::uint32_t kMxcsrFlushToZero = 0x8000;

std::uint16_t read_x87() {
  std::uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}
void write_x87(std::uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }
std::uint32_t read_mxcsr() {
  std::uint32_t value;
  __asm__ volatile("stmxcsr %0" : "=m"(value));
  return value;
}
void write_mxcsr(std::uint32_t value) { __asm__ volatile("ldmxcsr %0" : : "m"(value)); }

std::uint16_t read_x87_status() {
  std::uint16_t sw;
  __asm__ volatile("fnstsw %0" : "=m"(sw));
  return sw;
}

// The six exception bits share their order in the x87 control and status
// words and in the MXCSR flags; the MXCSR masks sit 7 places higher.
constexpr std::uint16_t kX87Exceptions = 0x3F;
constexpr int kMxcsrMaskShift = 7;
constexpr std::uint16_t kX87Rounding = 0xC00;
constexpr int kMxcsrRoundingShift = 3;  // 0xC00 -> 0x6000

}  // namespace

std::uint16_t fp_x87_control() { return read_x87(); }

void fp_load_x87_control(std::uint16_t control) {
  std::uint16_t unmasked = static_cast<std::uint16_t>(read_x87() & ~control & kX87Exceptions);
  std::uint32_t mxcsr = read_mxcsr();
  unmasked = static_cast<std::uint16_t>(unmasked | ((mxcsr >> kMxcsrMaskShift) & ~control & kX87Exceptions));
  if (unmasked != 0) {
    // fnclex clears every x87 flag; only the SSE flags of the exceptions
    // being unmasked go.
    __asm__ volatile("fnclex");
    mxcsr &= ~static_cast<std::uint32_t>(unmasked);
  }
  mxcsr &= ~((static_cast<std::uint32_t>(kX87Exceptions) << kMxcsrMaskShift) |
             (static_cast<std::uint32_t>(kX87Rounding) << kMxcsrRoundingShift));
  mxcsr |= (static_cast<std::uint32_t>(control & kX87Exceptions) << kMxcsrMaskShift) |
           (static_cast<std::uint32_t>(control & kX87Rounding) << kMxcsrRoundingShift);
  write_x87(control);
  write_mxcsr(mxcsr);
}

std::uint16_t fp_status_word() {
  return static_cast<std::uint16_t>(read_x87_status() | (read_mxcsr() & kX87Exceptions));
}

void fp_clear_status() { std::feclearexcept(FE_ALL_EXCEPT); }

std::uint32_t fp_control() {
  std::uint16_t x87 = read_x87();
  std::uint32_t mxcsr = read_mxcsr();
  std::uint32_t word = 0;
  for (const FpBit& bit : kFpBits)
    if (x87 & bit.x87) word |= bit.win32;
  if (mxcsr & kMxcsrFlushToZero) word |= kFlushToZero;
  return word;
}

void fp_load_control(std::uint32_t word, std::uint32_t mask) {
  std::uint16_t x87 = read_x87();
  std::uint32_t mxcsr = read_mxcsr();
  for (const FpBit& bit : kFpBits) {
    // Like _controlfp, a load never changes the denormal-operand mask.
    if (!(mask & bit.win32) || bit.win32 == kDenormalMasked) continue;
    if (word & bit.win32) {
      x87 = static_cast<std::uint16_t>(x87 | bit.x87);
      mxcsr |= bit.mxcsr;
    } else {
      x87 = static_cast<std::uint16_t>(x87 & ~bit.x87);
      mxcsr &= ~bit.mxcsr;
    }
  }
  if (mask & kFlushToZero) {
    if (word & kFlushToZero) mxcsr |= kMxcsrFlushToZero;
    else mxcsr &= ~kMxcsrFlushToZero;
  }
  // Unmasking must not trap on a flag that is already raised.
  std::feclearexcept(FE_ALL_EXCEPT);
  write_x87(x87);
  write_mxcsr(mxcsr);
}

}  // namespace zandor::host
