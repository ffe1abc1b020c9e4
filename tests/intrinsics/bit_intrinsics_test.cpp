/*
 * The sweeps call the bit entries through pointers to misaligned operands and compare the answers
 * with BitReference, which builds each result one bit at a time. The expect_ helpers are templates
 * over the integer kind, so one sweep serves several entries; their operands come from the sample_
 * functions, which include out-of-range counts and the extremes of the kind. The tests of known
 * results pin single answers as literals, independent of the reference. The checked ishftc takes
 * its arguments by value and ends the process on a bad one, so those calls run in a child process.
 */
#include "qelvmdd/bit_intrinsics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>

#include "tests/intrinsics/bit_reference.h"
#include "tests/support/child_process.h"

namespace zandor {
namespace {

using testing::BitReference;
using testing::ChildResult;
using testing::run_in_child;
using testing::sample_counts;
using testing::sample_sizes;
using testing::sample_values;

// Operands at odd addresses, as compiled code may pass them: every sweep
// below calls the entries this way.
template <class T, int N>
struct Misaligned {
  // The array starts on a multiple of 8, so bytes + 1 is odd, and the one extra byte makes room
  // for that offset. For a 2-byte T the elements sit at offsets 1, 3 and 5.
  alignas(8) unsigned char bytes[N * sizeof(T) + 1];
  Misaligned(std::initializer_list<T> values) {
    // The list must hold at most N values, since k is not checked against the array; a shorter
    // list leaves the remaining slots uninitialized.
    int k = 0;
    for (T value : values) std::memcpy(bytes + 1 + sizeof(T) * k++, &value, sizeof value);
  }
  // The pointer is misaligned for a T wider than a byte, so it is only passed on to the entries.
  // Slots are read back through value(), whose memcpy works at an odd address.
  T* operator[](int k) { return reinterpret_cast<T*>(bytes + 1 + sizeof(T) * k); }
  T value(int k) const {
    T v;
    std::memcpy(&v, bytes + 1 + sizeof(T) * k, sizeof v);
    return v;
  }
};

// Widening to 64 bits prints operands of every kind as numbers. Checks with two operands leave c
// at its default, so their message ends in ", 0".
template <class T>
std::string show(T a, T b, T c = 0) {
  return std::to_string(static_cast<std::int64_t>(a)) + ", " + std::to_string(static_cast<std::int64_t>(b)) +
         ", " + std::to_string(static_cast<std::int64_t>(c));
}

// The names count the operands after the value: Unary takes the value and one count, Binary the
// value and two.
template <class T>
using Unary = T (*)(const T*, const T*);
template <class T>
using Binary = T (*)(const T*, const T*, const T*);

// The reference takes its counts as 64-bit integers, so POS + LEN cannot wrap there for the 2- and
// 4-byte kinds, even at their extremes. A failing ASSERT leaves this helper only; the calling test
// goes on with its next kind.
template <class T>
void expect_ibits(Binary<T> entry) {
  for (T i : sample_values<T>(4)) {
    for (T pos : sample_sizes<T>()) {
      for (T len : sample_sizes<T>()) {
        Misaligned<T, 3> args{i, pos, len};
        ASSERT_EQ(entry(args[0], args[1], args[2]), BitReference<T>::ibits(i, pos, len)) << show(i, pos, len);
      }
    }
  }
}

// The null check on set covers clear as well, so a caller passes both or neither. For a position
// outside the kind with_bit gives 0, not I, and the entries must agree.
template <class T>
void expect_single_bits(Unary<T> set, Unary<T> clear, Unary<T> test, Unary<T> test_msf) {
  for (T i : sample_values<T>(8)) {
    for (T pos : sample_counts<T>()) {
      Misaligned<T, 2> args{i, pos};
      if (set != nullptr) {
        ASSERT_EQ(set(args[0], args[1]), BitReference<T>::with_bit(i, pos, 1)) << show(i, pos);
        ASSERT_EQ(clear(args[0], args[1]), BitReference<T>::with_bit(i, pos, 0)) << show(i, pos);
      }
      // bit() is false for a position outside the kind, so both tests must then return 0. True is
      // -1 from test but 1 from test_msf.
      bool on = BitReference<T>::bit(i, pos);
      ASSERT_EQ(test(args[0], args[1]), on ? T(-1) : T(0)) << show(i, pos);
      ASSERT_EQ(test_msf(args[0], args[1]), on ? T(1) : T(0)) << show(i, pos);
    }
  }
}

// For the 2-byte kind the shifts run from -19 to 19, plus the extremes; the reference gives 0 from
// 16 upwards and from -16 downwards.
template <class T>
void expect_ishft(Unary<T> entry) {
  for (T i : sample_values<T>(8)) {
    for (T shift : sample_counts<T>()) {
      Misaligned<T, 2> args{i, shift};
      ASSERT_EQ(entry(args[0], args[1]), BitReference<T>::shift_logical(i, shift)) << show(i, shift);
    }
  }
}

template <class T>
void expect_ishftc(Binary<T> entry) {
  for (T i : sample_values<T>(2)) {
    for (T shift : sample_counts<T>()) {
      for (T size : sample_sizes<T>()) {
        Misaligned<T, 3> args{i, shift, size};
        ASSERT_EQ(entry(args[0], args[1], args[2]), BitReference<T>::ishftc(i, shift, size))
            << show(i, shift, size);
      }
    }
  }
}

// The arguments are FROM, FROMPOS, LEN, TO and TOPOS, and the result is written through the
// fourth.
template <class T>
using MoveBits = void (*)(const T*, const T*, const T*, T*, const T*);

template <class T>
void expect_mvbits(MoveBits<T> entry) {
  // The casts keep the low bits, so the 2-byte kind moves bits of 0x7C15 into 0xCDEF.
  const T from = static_cast<T>(0x9E3779B97F4A7C15ULL);
  const T to = static_cast<T>(0x0123456789ABCDEFULL);
  for (T frompos : sample_sizes<T>()) {
    for (T len : sample_sizes<T>()) {
      for (T topos : sample_sizes<T>()) {
        // TO lies between two guards: nothing but TO may change.
        Misaligned<T, 7> args{from, frompos, len, T(-1), to, T(-1), topos};
        // Slot 4 is TO, slots 3 and 5 are its guards, and slot 6 is TOPOS, placed after the second
        // guard.
        entry(args[0], args[1], args[2], args[4], args[6]);
        ASSERT_EQ(args.value(4), BitReference<T>::mvbits(from, frompos, len, to, topos)) << show(frompos, len, topos);
        ASSERT_EQ(args.value(3), T(-1));
        ASSERT_EQ(args.value(5), T(-1));
        ASSERT_EQ(args.value(0), from);
      }
    }
  }
}

TEST(BitIntrinsics, FieldsMatchTheReference) {
  expect_ibits<std::int16_t>(for_iibits);
  expect_ibits<std::int32_t>(for_jibits);
}

TEST(BitIntrinsics, SingleBitsMatchTheReference) {
  expect_single_bits<std::int16_t>(for_iibset, for_iibclr, for_bitest, for_bitest_msf);
  expect_single_bits<std::int32_t>(for_jibset, for_jibclr, for_bjtest, for_bjtest_msf);
  // Null for set and clear limits the 8-byte kind to its two bit tests.
  expect_single_bits<std::int64_t>(nullptr, nullptr, for_bktest, for_bktest_msf);
}

TEST(BitIntrinsics, ShiftsMatchTheReference) {
  expect_ishft<std::int16_t>(for_iishft);
  expect_ishft<std::int32_t>(for_jishft);
  expect_ishftc<std::int8_t>(for_i1shftc);
  expect_ishftc<std::int16_t>(for_iishftc);
  expect_ishftc<std::int32_t>(for_jishftc);
  expect_ishftc<std::int64_t>(for_kishftc);
}

TEST(BitIntrinsics, MoveBitsMatchesTheReferenceAndTouchesOnlyTo) {
  expect_mvbits<std::int16_t>(for_imvbits);
  expect_mvbits<std::int32_t>(for_jmvbits);
  expect_mvbits<std::int64_t>(for_kmvbits);
}

// Naming T at the call lets plain int literals convert to the kind; the by-value parameters then
// supply the addresses that the entry wants.
template <class T>
T call(T (*entry)(const T*, const T*), T a, T b) {
  return entry(&a, &b);
}
template <class T>
T call(T (*entry)(const T*, const T*, const T*), T a, T b, T c) {
  return entry(&a, &b, &c);
}

TEST(BitIntrinsics, KnownResults) {
  using I2 = std::int16_t;
  using I4 = std::int32_t;
  EXPECT_EQ(call<I2>(for_iibits, 0x00F0, 4, 4), 15);
  EXPECT_EQ(call<I2>(for_iibits, 0x1234, 15, 2), 0x1234);  // POS+LEN 17: I unchanged
  EXPECT_EQ(call<I2>(for_iibits, 0x1234, 3, 0), 0);
  EXPECT_EQ(call<I2>(for_iibits, -1, 8, 8), 255);  // zeros above the field
  EXPECT_EQ(call<I4>(for_jibits, -1, 0, 32), -1);
  EXPECT_EQ(call<I4>(for_jibset, 0, 32), 0);
  EXPECT_EQ(call<I4>(for_jibset, 0, 31), std::numeric_limits<I4>::min());
  EXPECT_EQ(call<I4>(for_jibclr, -1, -1), 0);  // out of range gives 0, not I
  EXPECT_EQ(call<I2>(for_bitest, -1, 15), -1);
  EXPECT_EQ(call<I2>(for_bitest_msf, -1, 15), 1);
  EXPECT_EQ(call<I2>(for_bitest, -1, 16), 0);
  EXPECT_EQ(call<I2>(for_bitest_msf, -1, -1), 0);
  EXPECT_EQ(call<std::int64_t>(for_bktest, -1, 63), -1);
  EXPECT_EQ(call<std::int64_t>(for_bktest, -1, 64), 0);
  EXPECT_EQ(call<I2>(for_iishft, 1, 15), std::numeric_limits<I2>::min());
  EXPECT_EQ(call<I2>(for_iishft, 1, 16), 0);
  EXPECT_EQ(call<I2>(for_iishft, 1, 17), 0);
  EXPECT_EQ(call<I2>(for_iishft, -1, -1), 0x7FFF);  // logical: zeros enter at the top
  EXPECT_EQ(call<I2>(for_iishft, -1, -16), 0);
  EXPECT_EQ(call<I4>(for_jishft, 5, 32), 0);
  EXPECT_EQ(call<I4>(for_jishft, 5, -32), 0);
  // Turning the low four bits 0001 right by one carries the set bit round to bit 3, which gives 8.
  EXPECT_EQ(call<I2>(for_iishftc, 0x0001, -1, 4), 0x0008);
  EXPECT_EQ(call<I2>(for_iishftc, 0x0001, 5, 4), 0x0002);  // 5 modulo 4 is 1
  EXPECT_EQ(call<I2>(for_iishftc, 0x0001, 1, 17), 0x0001);
  EXPECT_EQ(call<I2>(for_iishftc, static_cast<I2>(0xABC9), 1, 4), static_cast<I2>(0xABC3));  // bits above SIZE stay
  EXPECT_EQ(call<I4>(for_jishftc, 0x12345678, 12, 12), 0x12345678);
  EXPECT_EQ(call<I4>(for_jishftc, 0x12345678, 4, 32), 0x23456781);
  // The minimum is -2**63, a multiple of 64, so the shift reduces to 0 and the value comes back as
  // it was.
  EXPECT_EQ(call<std::int64_t>(for_kishftc, 1, std::numeric_limits<std::int64_t>::min(), 64), 1);
}

TEST(BitIntrinsics, MoveBitsKnownResults) {
  std::int16_t from = 0x000F, frompos = 0, len = 4, topos = 12, to = 0;
  // topos + len is 16, the full width, so the field 1111 just fits into bits 12 to 15.
  for_imvbits(&from, &frompos, &len, &to, &topos);
  EXPECT_EQ(to, static_cast<std::int16_t>(0xF000));  // a negative INTEGER(2)
  len = 0;
  to = 0x1111;
  for_imvbits(&from, &frompos, &len, &to, &topos);
  EXPECT_EQ(to, 0x1111);

  // FROM and TO the same variable: FROM is read before TO is written.
  std::int32_t same = 0x000000AB, from32 = 0, len32 = 8, to32 = 8;
  for_jmvbits(&same, &from32, &len32, &same, &to32);
  EXPECT_EQ(same, 0x0000ABAB);

  // Sums that would overflow the kind leave TO unchanged.
  std::int64_t value = -1, big = std::numeric_limits<std::int64_t>::max(), two = 2, zero = 0, target = 7;
  // FROMPOS, TOPOS and LEN take the 64-bit maximum in turn. Adding 2 to it would wrap to a
  // negative number, which a plain comparison of the sum with 64 would let through.
  for_kmvbits(&value, &big, &two, &target, &zero);
  for_kmvbits(&value, &zero, &two, &target, &big);
  for_kmvbits(&value, &zero, &big, &target, &zero);
  EXPECT_EQ(target, 7);
}

// Only arguments that ishftc accepts are swept, since a refused one would end the test process:
// size from 1 to the bit size, and shift from -size to size.
TEST(BitIntrinsics, CheckedIshftcAgreesWithTheKindEntries) {
  for (std::int32_t value : sample_values<std::int32_t>(4)) {
    for (std::int32_t size = 1; size <= 32; ++size) {
      for (std::int32_t shift = -size; shift <= size; ++shift) {
        std::int32_t wide = value;
        EXPECT_EQ(ishftc(value, shift, size, 32), call<std::int32_t>(for_jishftc, wide, shift, size));
        // A size above the bit size is refused, hence the condition. The checked call gets the
        // full 32-bit value while the entry gets its low half, so equality also shows that the
        // upper bits have no effect.
        if (size <= 16) {
          auto narrow = static_cast<std::int16_t>(value);
          EXPECT_EQ(ishftc(value, shift, size, 16),
                    call<std::int16_t>(for_iishftc, narrow, static_cast<std::int16_t>(shift),
                                       static_cast<std::int16_t>(size)));
        }
        if (size <= 8) {
          auto narrow = static_cast<std::int8_t>(value);
          EXPECT_EQ(ishftc(value, shift, size, 8),
                    call<std::int8_t>(for_i1shftc, narrow, static_cast<std::int8_t>(shift),
                                      static_cast<std::int8_t>(size)));
        }
      }
    }
  }
  // The result is sign-extended from the bit size: 0x80 in 8 bits is -128.
  EXPECT_EQ(ishftc(0x80, 0, 8, 8), -128);
  EXPECT_EQ(ishftc(0x8001, 1, 2, 16), static_cast<std::int16_t>(0x8002));
  EXPECT_EQ(ishftc(0x12345678, -8, 8, 32), 0x12345678);  // |shift| equal to size is accepted
}

TEST(BitIntrinsics, CheckedIshftcReportsItsArguments) {
  struct Case {
    std::int32_t shift, size, bitsize;
    const char* text;
    int status;  // the low byte of the condition number
  };
  // The expected statuses are 200 for 712 and 201 for 713. SIZE 33 is refused even with a bit size
  // of 64, and the last shift has no positive counterpart in 32 bits.
  const Case cases[] = {
      {0, 0, 8, "zandor: severe (712): SIZE argument (0) to ISHFTC intrinsic out of range\r\n", 712 & 0xFF},
      {0, 9, 8, "zandor: severe (712): SIZE argument (9) to ISHFTC intrinsic out of range\r\n", 712 & 0xFF},
      {0, 33, 64, "zandor: severe (712): SIZE argument (33) to ISHFTC intrinsic out of range\r\n", 712 & 0xFF},
      {5, 4, 32, "zandor: severe (713): SHIFT argument (5) to ISHFTC intrinsic out of range\r\n", 713 & 0xFF},
      {std::numeric_limits<std::int32_t>::min(), 4, 32,
       "zandor: severe (713): SHIFT argument (-2147483648) to ISHFTC intrinsic out of range\r\n", 713 & 0xFF},
  };
  for (const Case& c : cases) {
    ChildResult child = run_in_child([&] { ishftc(1, c.shift, c.size, c.bitsize); });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exit_status, c.status);
    EXPECT_EQ(child.standard_error, c.text);
  }
}

// The position wraps, so -40 acts as 24 and 70 as 6. A length of 0 or less gives 0, and field bits
// beyond bit 31 repeat the sign bit.
TEST(BitIntrinsics, RegisterIbitsTakesThePositionModulo32) {
  for (std::int32_t i : sample_values<std::int32_t>(4)) {
    for (std::int32_t pos = -40; pos <= 70; ++pos) {
      for (std::int32_t len = -3; len <= 70; ++len) {
        std::int64_t p = pos & 31;
        std::int32_t expected = BitReference<std::int32_t>::build([&](int k) {
          return k < len && BitReference<std::int32_t>::bit(i, k + p < 32 ? k + p : 31);
        });
        // The three entries are one routine.
        ASSERT_EQ(_FIibits4(i, pos, len), expected) << show(i, pos, len);
        // The result is compared at full 32-bit width here too, without narrowing to a smaller
        // kind.
        ASSERT_EQ(_FIibits2(i, pos, len), expected) << show(i, pos, len);
        ASSERT_EQ(_FIibits1(i, pos, len), expected) << show(i, pos, len);
      }
    }
  }
  EXPECT_EQ(_FIibits4(-1, 0, 32), -1);
  // An arithmetic shift by 28 gives 0xFFFFFFF8, and keeping eight bits leaves 0xF8.
  EXPECT_EQ(_FIibits4(std::numeric_limits<std::int32_t>::min(), 28, 8), 0xF8);  // sign bits enter
}

}  // namespace
}  // namespace zandor
