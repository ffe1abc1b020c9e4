// ALLOCATE, DEALLOCATE and the size checks, called as compiled code calls them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qelvmdd/allocation.h"
#include "tests/support/child_process.h"

namespace zandor {
namespace {

using testing::run_in_child;

// Tests the entries behind ALLOCATE and DEALLOCATE, the overflow checks for size products and the
// building of array descriptors. With QELVMDD_ALLOC_STAT a condition comes back as a number to
// compare; without it the condition ends the program, so those cases run in child processes whose
// exit status and error text are checked. The products are compared with values at the edge of the
// word and with wide_product, which works out all 128 bits independently.
constexpr size_t kLarge = 0x1000000;

TEST(Allocate, ZeroBytesGiveTheSentinelThatDeallocateLeavesAlone) {
  void* block = nullptr;
  EXPECT_EQ(for_allocate(0, &block, 0), 0);
  EXPECT_EQ(block, QELVMDD_ZERO_SIZE_BLOCK);
  EXPECT_EQ(for_deallocate(block, 0), 0);
  // The sentinel counts as allocated, whereas a null pointer passed to this entry gives 153.
  EXPECT_EQ(for_dealloc_allocatable(block, QELVMDD_ALLOC_STAT), 0);
}

// Blocks on either side of the threshold, and two live large blocks at once
// (on x64 all of them have the same top address byte), each written end to
// end and released through its own allocator (ASan checks the heap ones).
TEST(Allocate, BlocksAroundTheThresholdGoBackToTheirAllocator) {
  // kLarge is 16 MiB. The sizes are one byte below it, exactly on it, one above it and a small
  // one, and all four blocks are live together.
  const size_t sizes[] = {kLarge - 1, kLarge, kLarge + 4096, 64};
  void* blocks[4] = {};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(for_allocate(sizes[i], &blocks[i], QELVMDD_ALLOC_STAT), 0);
    ASSERT_NE(blocks[i], nullptr);
    std::memset(blocks[i], 0xA5, sizes[i]);
  }
  for (int i = 3; i >= 0; --i) EXPECT_EQ(for_deallocate(blocks[i], 0), 0);
  // The slots are free again: a large block reuses them and is released.
  void* again = nullptr;
  ASSERT_EQ(for_allocate(2 * kLarge, &again, 0), 0);
  // Touches the last byte, to show that the block reaches its full size.
  static_cast<char*>(again)[2 * kLarge - 1] = 1;
  EXPECT_EQ(for_deallocate(again, 0), 0);
}

TEST(Allocate, StatReturnsEveryConditionAndChangesNothing) {
  // A recognisable value that is not a real block: the failing calls must neither follow it nor
  // replace it.
  void* block = reinterpret_cast<void*>(0x1234);
  EXPECT_EQ(for_allocate(16, &block, QELVMDD_ALLOC_STAT | QELVMDD_ALLOC_SIZE_OVERFLOW), 179);
  EXPECT_EQ(block, reinterpret_cast<void*>(0x1234));
  EXPECT_EQ(for_alloc_allocatable(16, &block, QELVMDD_ALLOC_STAT), 151);
  EXPECT_EQ(block, reinterpret_cast<void*>(0x1234));
  EXPECT_EQ(for_dealloc_allocatable(nullptr, QELVMDD_ALLOC_STAT), 153);
  EXPECT_EQ(for_deallocate(block, QELVMDD_ALLOC_STAT | QELVMDD_ALLOC_NOT_WHOLE), 173);
  EXPECT_EQ(for_dealloc_allocatable(block, QELVMDD_ALLOC_STAT | QELVMDD_ALLOC_NOT_WHOLE), 173);
  void* huge = nullptr;
  // So close to the top of the address range that no system can supply it, yet with 4096 bytes
  // left before the size itself would wrap.
  EXPECT_EQ(for_allocate(static_cast<size_t>(-1) - 4096, &huge, QELVMDD_ALLOC_STAT), 41);
  EXPECT_EQ(huge, nullptr);

  void* allocatable = nullptr;
  ASSERT_EQ(for_alloc_allocatable(8, &allocatable, QELVMDD_ALLOC_STAT), 0);
  EXPECT_EQ(for_dealloc_allocatable(allocatable, QELVMDD_ALLOC_STAT), 0);
}

TEST(Allocate, WithoutStatTheConditionIsReportedAndEndsTheProgram) {
  struct Case {
    void (*body)();
    int status;
    const char* text;
  };
  const Case cases[] = {
      {[] { void* p = nullptr; for_allocate(8, &p, QELVMDD_ALLOC_SIZE_OVERFLOW); }, 179,
       "zandor: severe (179): Cannot allocate array - overflow on array size calculation.\r\n"},
      {[] { void* p = QELVMDD_ZERO_SIZE_BLOCK; for_alloc_allocatable(8, &p, 0); }, 151,
       "zandor: severe (151): allocatable array is already allocated\r\n"},
      {[] { for_dealloc_allocatable(nullptr, 0); }, 153,
       "zandor: severe (153): allocatable array or pointer is not allocated\r\n"},
      {[] { for_deallocate(QELVMDD_ZERO_SIZE_BLOCK, QELVMDD_ALLOC_NOT_WHOLE); }, 173,
       "zandor: severe (173): A pointer passed to DEALLOCATE points to an array that cannot be "
       "deallocated\r\n"},
      {[] { void* p = nullptr; for_allocate(static_cast<size_t>(-1) - 4096, &p, 0); }, 41,
       "zandor: severe (41): insufficient virtual memory\r\n"},
  };
  for (const Case& c : cases) {
    // The exit status is the condition number itself, as in the severe (179) message.
    auto child = run_in_child(c.body);
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exit_status, c.status);
    EXPECT_EQ(child.standard_error, c.text);
  }
}

TEST(CheckMultOverflow, ThirtyTwoBitProductsAtTheEdge) {
  // Preset so that an overflow can be seen to leave the result alone. 65536 * 65536 is 2^32, one
  // too many, while 65535 * 65537 is 2^32 - 1 and just fits.
  uint32_t product = 7;
  EXPECT_EQ(for_check_mult_overflow(&product, 2, 65536u, 65536u), 1);
  EXPECT_EQ(product, 7u);
  EXPECT_EQ(for_check_mult_overflow(&product, 2, 65535u, 65537u), 0);
  EXPECT_EQ(product, 4294967295u);
  // With no factors the product is 0, not 1.
  EXPECT_EQ(for_check_mult_overflow(&product, 0), 0);
  EXPECT_EQ(product, 0u);
  // A zero factor after an overflow does not rescue it: the check stops there.
  EXPECT_EQ(for_check_mult_overflow(&product, 3, 65536u, 65536u, 0u), 1);
  EXPECT_EQ(for_check_mult_overflow(&product, 3, 3u, 5u, 7u), 0);
  EXPECT_EQ(product, 105u);
}

// The full 128-bit product from 32-bit halves (the x86 build has no 128-bit
// integer type).
void wide_product(uint64_t a, uint64_t b, uint64_t* high, uint64_t* low) {
  uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32, b0 = b & 0xFFFFFFFF, b1 = b >> 32;
  uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // Three terms, each below 2^32, cannot overflow 64 bits. The upper half of the sum is the carry
  // into the high word. For a = b = 2^32 only p11 is nonzero, which gives high 1 and low 0.
  uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
  *low = (middle << 32) | (p00 & 0xFFFFFFFF);
  *high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

TEST(CheckMultOverflow, SixtyFourBitProductsAgainstAWideProduct) {
  // The fixed seed gives the same 2000 pairs on every run, so a failure can be repeated.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 2000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // Shifting by the low six bits, 0 to 63, spreads the sizes of the factors, so that both
    // fitting and overflowing products occur.
    uint64_t a = state >> (state & 63);
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    uint64_t b = state >> (state & 63);
    uint64_t high = 0, low = 0;
    wide_product(a, b, &high, &low);
    uint64_t product = 0;
    int32_t status = for_check_mult_overflow64(&product, 2, a, b);
    // The product fits in 64 bits exactly when the high word is 0.
    EXPECT_EQ(status, high != 0 ? 1 : 0) << a << " * " << b;
    if (status == 0) {
      EXPECT_EQ(product, low);
    }
  }
  uint64_t product = 0;
  EXPECT_EQ(for_check_mult_overflow64(&product, 2, uint64_t{1} << 32, uint64_t{1} << 32), 1);
  // (2^32 - 1) * (2^32 + 1) is 2^64 - 1, the largest product that fits.
  EXPECT_EQ(for_check_mult_overflow64(&product, 2, 4294967295ull, 4294967297ull), 0);
  EXPECT_EQ(product, 18446744073709551615ull);
}

TEST(DescriptorAssign, ExtentsStridesAndOffset) {
  // A(2:10:3, -1:1) of 8-byte elements.
  qelvmdd_descriptor d;
  // Filled with junk so that a checked field which the call leaves unset shows up.
  std::memset(&d, 0xEE, sizeof d);
  char base[8];
  for_descriptor_assign(&d, base, 8, 0x1F, 2, intptr_t{2}, intptr_t{10}, intptr_t{3}, intptr_t{-1},
                        intptr_t{1}, intptr_t{1});
  EXPECT_EQ(d.base, base);
  EXPECT_EQ(d.element_length, 8);
  // Of the bits passed in 0x1F only the low three come back.
  EXPECT_EQ(d.flags, 7);
  EXPECT_EQ(d.rank, 2);
  // Elements 2, 5 and 8 make the extent 3, and a step of 3 times 8 bytes makes the stride 24.
  EXPECT_EQ(d.dimensions[0].extent, 3);
  EXPECT_EQ(d.dimensions[0].byte_stride, 24);
  EXPECT_EQ(d.dimensions[1].extent, 3);
  // The second stride spans all 9 elements of 2:10, not just the 3 selected ones.
  EXPECT_EQ(d.dimensions[1].byte_stride, 8 * 9);
  // The bound is 1 although the section starts at 2; the start enters through the offset, here -48
  // + 72 = 24.
  EXPECT_EQ(d.dimensions[0].lower_bound, 1);
  EXPECT_EQ(d.offset, -(24 * 2) - (72 * -1));
}

TEST(DescriptorAssign, ZeroStepEmptyRangesAndExtremeBoundsAreSafe) {
  qelvmdd_descriptor d;
  char base[1];
  const intptr_t kMax = INTPTR_MAX;
  const intptr_t kMin = INTPTR_MIN;
  for_descriptor_assign(&d, base, 4, 0, 3, intptr_t{1}, intptr_t{5}, intptr_t{0}, intptr_t{5},
                        intptr_t{1}, intptr_t{1}, kMin, kMax, intptr_t{1});
  // A step of 0 gives an empty dimension rather than a division by zero, and so does 5:1 with a
  // step of 1.
  EXPECT_EQ(d.dimensions[0].extent, 0);
  EXPECT_EQ(d.dimensions[1].extent, 0);
  // kMax - kMin + 1 does not fit the word: the extent is held at the largest
  // word instead of wrapping to 0 or a negative count.
  EXPECT_EQ(d.dimensions[2].extent, kMax);
  // Rank 8 comes with no bounds at all. The result has rank 0, so no bounds may be read for it.
  for_descriptor_assign(&d, base, 4, 0, 8);
  EXPECT_EQ(d.rank, 0);
}

}  // namespace
}  // namespace zandor
