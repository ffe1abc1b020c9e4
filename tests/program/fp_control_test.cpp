/*
 * Sets the floating-point settings and the x87 control word through the library, then reads back
 * the x87 and SSE registers to check that they agree. Tests that load a control word do so in a
 * child process, which prints the registers as hex, because the state would otherwise stay changed
 * for later tests. The counters and the exception pointers are checked in the test process itself.
 */
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstdio>
#include <string>

#include "qelvmdd/fp_exceptions.h"
#include "tests/support/child_process.h"

namespace zandor {
namespace {

using testing::run_in_child;

// The six SSE exception mask bits, 7 to 12; a set bit keeps that exception from trapping.
constexpr std::uint32_t kMxcsrMasks = 0x1F80;
constexpr std::uint32_t kMxcsrFlushToZero = 0x8000;

volatile double quotient;
void divide(double x, double y) {
  volatile double a = x, b = y;
  quotient = a / b;
}

TEST(FpSettings, SetReturnsThePreviousWordAndLoadsTheControlWord) {
  auto child = run_in_child([] {
    int32_t first = 0x10201, second = 0x4, none = 0;
    int32_t before = for_set_fpe_(&first);
    std::uint32_t flush = _mm_getcsr() & kMxcsrFlushToZero;
    int32_t was = for_set_fpe_(&second);
    std::uint16_t control = 0;
    SCWRQQ(&control);
    std::uint32_t masks = _mm_getcsr() & kMxcsrMasks;
    // Clearing the zero-divide mask takes 0x04 from 0x3F, leaving 3b, and 0x200 from 0x1F80,
    // leaving 1d80.
    std::printf("%x %x %x %x %04x %04x", before, flush, was, for_get_fpe_(), control & 0x3F, masks);
    for_set_fpe_(&none);
    std::printf(" %04x", _mm_getcsr() & kMxcsrMasks);
  });
  // 0x10201 traps underflow; with counting on, results are not flushed by
  // the processor (the filter does it).  0x4 unmasks zero divide only.
  EXPECT_EQ(child.standard_output, "0 0 10201 4 003b 1d80 1f80");
}

TEST(FpSettings, EnableUnderflowAddsItsBitsWithoutReloadingTheControlWord) {
  auto child = run_in_child([] {
    int32_t overflow = 0x2;
    for_set_fpe_(&overflow);
    std::uint32_t masks = _mm_getcsr() & kMxcsrMasks;
    int32_t was = for_enable_underflow();
    std::printf("%x %x %d", was, for_get_fpe_(), (_mm_getcsr() & kMxcsrMasks) == masks);
  });
  // 0x2 joined with 0x10201 is 0x10203.
  EXPECT_EQ(child.standard_output, "2 10203 1");
}

TEST(FpSettings, CountsCopyOnlyTheCountersAskedFor) {
  int32_t counts[6] = {-7, -7, -7, -7, -7, -7};
  for_get_fpe_counts_(0, counts);
  EXPECT_EQ(counts[0], -7);
  for_get_fpe_counts_(3, counts);
  EXPECT_EQ(counts[2], 0);
  EXPECT_EQ(counts[3], -7);
  // Nine are asked for, but five are copied, so the sixth element keeps its -7.
  for_get_fpe_counts_(9, counts);
  EXPECT_EQ(counts[4], 0);
  EXPECT_EQ(counts[5], -7);
}

// LCWRQQ and SCWRQQ round-trip the x87 word, and SSE follows its masks and
// rounding.
TEST(ControlWordRoutines, LoadAndStoreRoundTrip) {
  auto child = run_in_child([] {
    for (std::uint16_t word : {std::uint16_t{0x0F7B}, std::uint16_t{0x027F}, std::uint16_t{0x077E},
                               std::uint16_t{0x037F}}) {
      LCWRQQ(&word);
      std::uint16_t back = 0;
      SCWRQQ(&back);
      // 0x7F80 keeps the masks and the rounding field. For 0x0F7B the rounding bits 0xC00 become
      // 0x6000 and the masks 3b become 0x1D80, together 7d80.
      std::printf("%04x:%04x ", back, _mm_getcsr() & 0x7F80);
    }
  });
  EXPECT_EQ(child.standard_output, "0f7b:7d80 027f:1f80 077e:3f00 037f:1f80 ");
}

// A flag raised while masked neither traps when LCWRQQ unmasks it nor stays
// in the status word; CLEARSTATUSFPQQ clears the rest.
TEST(ControlWordRoutines, StatusWordAndClearing) {
  auto child = run_in_child([] {
    CLEARSTATUSFPQQ();
    divide(1.0, 0.0);
    divide(1.0, 3.0);
    std::uint16_t status = 0;
    SSWRQQ(&status);
    // Zero divide sets 0x04 and the inexact third sets 0x20, together 24.
    std::printf("%02x ", status & 0x3F);
    CLEARSTATUSFPQQ();
    SSWRQQ(&status);
    std::printf("%02x ", status & 0x3F);
    divide(1.0, 0.0);
    std::uint16_t unmask_zero_divide = 0x037B;
    LCWRQQ(&unmask_zero_divide);
    // An ordinary division right after unmasking would bring out the old flag if it were still
    // pending.
    divide(1.0, 3.0);
    SSWRQQ(&status);
    std::printf("%02x", status & 0x04);
    std::uint16_t masked = 0x037F;
    LCWRQQ(&masked);
  });
  ASSERT_TRUE(child.exited) << child.signal;
  EXPECT_EQ(child.standard_output, "24 00 00");
}

TEST(ControlWordRoutines, NoExceptionPointersOutsideAHandler) { EXPECT_EQ(GETEXCEPTIONPTRSQQ(), nullptr); }

}  // namespace
}  // namespace zandor
