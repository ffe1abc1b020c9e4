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

// The 16-bit x87 control word (0x3F exception masks, 0x300 precision, 0xC00
// rounding), as the processor holds it.
std::uint16_t fp_x87_control();
// Loads the x87 control word and gives SSE the same exception masks and
// rounding.  Flags of exceptions it unmasks are cleared first, so that a
// flag raised earlier does not trap at the next instruction.
void fp_load_x87_control(std::uint16_t control);
// The x87 status word with the SSE exception flags merged into its low six
// bits (both units keep them in the same order).
std::uint16_t fp_status_word();

}  // namespace zandor::host
