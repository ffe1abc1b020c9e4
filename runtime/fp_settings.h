// FpSettings: which floating-point exceptions trap, are counted and reported,
// and whether underflows are flushed; and the control word it selects.
#pragma once

#include <atomic>
#include <cstdint>

namespace zandor {

namespace fpe {
constexpr std::uint32_t kTrapUnderflow = 0x1;
constexpr std::uint32_t kTrapOverflow = 0x2;
constexpr std::uint32_t kTrapDivideByZero = 0x4;
constexpr std::uint32_t kTrapInvalid = 0x8;
constexpr std::uint32_t kTrapInexact = 0x10;
constexpr std::uint32_t kReportUnderflow = 0x200;
constexpr std::uint32_t kAbruptUnderflow = 0x10000;
}  // namespace fpe

// The bits of the control word that start-up and for_set_fpe_ load.
constexpr std::uint32_t kFpControlMask = 0x308001F;

std::atomic<std::uint32_t>& fp_settings();

// The processor control word (exception masks and flush-to-zero) for a
// settings value.
constexpr std::uint32_t fp_control_word(std::uint32_t settings) {
  struct MaskBit {
    std::uint32_t control, trap;
  };
  constexpr MaskBit kMasks[] = {{0x1, fpe::kTrapInexact},
                                {0x2, fpe::kTrapUnderflow},
                                {0x4, fpe::kTrapOverflow},
                                {0x8, fpe::kTrapDivideByZero},
                                {0x10, fpe::kTrapInvalid}};
  std::uint32_t word = 0;
  for (const MaskBit& bit : kMasks)
    if (!(settings & bit.trap)) word |= bit.control;
  if ((settings & fpe::kAbruptUnderflow) && !(settings & fpe::kReportUnderflow)) word |= 0x1000000;
  return word;
}

}  // namespace zandor
