// The floating-point unit.  The control word is the Win32 _controlfp
// layout; it is applied to both the x87 control word and the SSE MXCSR.
#pragma once

#include <cfenv>
#include <cstdint>

namespace zandor::host {

// Clears the exception status flags (_clearfp).
void fp_clear_status();
// Loads the bits of `word` selected by `mask` into the processor's control
// (_controlfp layout: 0x1 inexact, 0x2 underflow, 0x4 overflow, 0x8 zero
// divide, 0x10 invalid masked; 0x1000000 flush denormal results to zero).
void fp_load_control(std::uint32_t word, std::uint32_t mask);
// The current control word in the same layout.
std::uint32_t fp_control();

// Exception flags of the x87 status word or of MXCSR (the two share the
// order of their six flags: invalid, denormal, zero divide, overflow,
// underflow, precision) in the _clearfp layout.
constexpr std::uint32_t clearfp_layout(std::uint32_t flags) {
  struct Bit {
    std::uint32_t native, win32;
  };
  constexpr Bit kBits[] = {{0x01, 0x10}, {0x02, 0x80000}, {0x04, 0x08}, {0x08, 0x04}, {0x10, 0x02}, {0x20, 0x01}};
  std::uint32_t word = 0;
  for (const Bit& bit : kBits)
    if (flags & bit.native) word |= bit.win32;
  return word;
}

// The whole environment (control and status of both units), held while code
// whose own flags the caller must not see runs: fp_hold saves it, clears the
// flags and masks every exception (feholdexcept); fp_restore puts it back.
struct FpEnvironment {
  std::fenv_t saved;
  std::uint32_t mxcsr;  // the C run-time of Windows does not restore SSE status
};
void fp_hold(FpEnvironment* environment);
void fp_restore(const FpEnvironment& environment);

}  // namespace zandor::host
