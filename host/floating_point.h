// The floating-point unit.  The control word is the Win32 _controlfp
// layout; it is applied to both the x87 control word and the SSE MXCSR.
#pragma once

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

}  // namespace zandor::host
