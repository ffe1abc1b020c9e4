/*
 * Runs the FX and FXI entry points through five kinds of check: against their twin form, against
 * the bit intrinsics, against a bit-by-bit reference, against the plain math intrinsics, and
 * against literal results. Entries take their arguments by address, so the sweeps copy sample
 * values into locals and pass pointers to them. The sample lists at the top feed the expect_same,
 * expect_agree and expect_members helpers, whose overloads are picked by the signature of the
 * entry. Errors that end the process are run in a child, and its exit status and error text are
 * compared. The real sweeps also require that the current math function reads 0 afterwards.
 */
#include "qelvmdd/fx_entries.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "diagnostics/math_context.h"
#include "intrinsics/fx_entries.h"
#include "qelvmdd/math_intrinsics.h"
#include "qelvmdd/numeric_intrinsics.h"
#include "tests/support/child_process.h"
#include "qelvmdd/bit_intrinsics.h"
#include "qelvmdd/jol_arithmetic.h"
#include "tests/intrinsics/bit_reference.h"

namespace zandor {
namespace {

using testing::BitReference;
using testing::sample_counts;
using testing::sample_sizes;
using testing::sample_values;

// R and A are deduced from the type of the entry passed in, so the number of arguments alone picks
// the right expect_same or expect_agree overload.
template <class R, class A>
using OneArgument = R (*)(const A*);
template <class R, class A>
using TwoArguments = R (*)(const A*, const A*);
template <class R, class A>
using ThreeArguments = R (*)(const A*, const A*, const A*);

// Arguments for entries with an integer result. For an integer A the shift counts are appended, so
// that values and counts both occur as first argument. For a real A the list probes the limits of
// the 16, 32 and 64-bit kinds, and includes NaN and the infinities because conversions have a
// defined result for them.
template <class A>
std::vector<A> sample_arguments() {
  if constexpr (std::is_integral_v<A>) {
    std::vector<A> values = sample_values<A>(4);
    for (A count : sample_counts<A>()) values.push_back(count);
    return values;
  } else {
    using Limits = std::numeric_limits<A>;
    // 32767.5 truncates to a 16-bit value but rounds out of the kind. 2147483647.0 is a 32-bit
    // value as a double, while as a float it rounds up to 2^31 and falls just outside.
    return {0,  -0.0, 0.5,  -0.5, 1.5,      -2.5,        32767.5,           -32768.5, 2147483647.0, 1e10,
            -1e19, 9.2e18, 1e30, Limits::infinity(), -Limits::infinity(), Limits::quiet_NaN(), Limits::denorm_min()};
  }
}

// The second and third arguments of the sweeps: every count but 0, so that
// MOD is never asked to divide by zero.
template <class A>
std::vector<A> sample_counts_without_zero() {
  std::vector<A> counts;
  for (A count : sample_counts<A>()) {
    if (count != 0) counts.push_back(count);
  }
  return counts;
}

// The arguments of the real and complex members: no zero and no NaN, which
// are domain errors of some FX forms (and are tested on their own).
template <class A>
std::vector<A> member_arguments() {
  if constexpr (std::is_same_v<A, qelvmdd_complex8> || std::is_same_v<A, qelvmdd_complex16>) {
    // The list has points on both axes, the negative real axis, and 3+4i with magnitude 5. In the
    // last one the square of 1e30 overflows single precision, so a magnitude formed as re*re +
    // im*im would become infinite.
    return {{1, 0}, {0, -1}, {-4, 0}, {3, 4}, {-0.5, 2.25}, {30, -1e-3}, {1e30, 1e-30}};
  } else if constexpr (std::is_floating_point_v<A>) {
    using Limits = std::numeric_limits<A>;
    // Negative values and values above 1 stay in, so square root, logarithm and arc sine are also
    // called where no real result exists. Both sides then have to agree on what they return.
    return {0.5, -0.5, 1.5, -2.5, 3, 0.7, -0.999, 45, 90, -180, 100, 1e-30, -1e10, 1e30,
            Limits::denorm_min(), Limits::infinity(), -Limits::infinity()};
  } else {
    return sample_arguments<A>();
  }
}

// Comparing bytes tells 0.0 from -0.0, which == would not. Two NaNs count as the same whatever
// their payload, since a != a holds only for a NaN.
template <class T>
bool same_bits(T a, T b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::is_floating_point_v<T> && a != a && b != b);
}

template <class R, class A>
void expect_same(OneArgument<R, A> fx, OneArgument<R, A> fxi, const char* name) {
  // An entry with a complex argument takes the second branch even if its result type is integral,
  // because sample_arguments has no list that fits a complex type.
  if constexpr (std::is_integral_v<R> && !std::is_class_v<A>) {
    for (A a : sample_arguments<A>()) ASSERT_EQ(fx(&a), fxi(&a)) << name;
  } else {
    for (A a : member_arguments<A>()) {
      ASSERT_TRUE(same_bits(fx(&a), fxi(&a))) << name;
      // Checked after each pair of calls, so an entry that leaves the current math function set is
      // caught at the argument that caused it.
      ASSERT_EQ(math::current_math_function(), 0) << name;
    }
  }
}
// The integer branch draws b from the nonzero counts because MOD comes through here as well. The
// other branch pairs the 17 real arguments with each other, 289 calls for each form.
template <class R, class A>
void expect_same(TwoArguments<R, A> fx, TwoArguments<R, A> fxi, const char* name) {
  if constexpr (std::is_integral_v<R>) {
    for (A a : sample_arguments<A>()) {
      for (A b : sample_counts_without_zero<A>()) ASSERT_EQ(fx(&a, &b), fxi(&a, &b)) << name;
    }
  } else {
    for (A a : member_arguments<A>()) {
      for (A b : member_arguments<A>()) ASSERT_TRUE(same_bits(fx(&a, &b), fxi(&a, &b))) << name;
    }
  }
}
// The double complex members write their result through the first pointer and also return that
// pointer, so the returned address is checked too. The parts are compared one by one to let
// same_bits accept a NaN in either of them.
template <class A>
void expect_same(qelvmdd_complex16* (*fx)(qelvmdd_complex16*, const A*),
                 qelvmdd_complex16* (*fxi)(qelvmdd_complex16*, const A*), const char* name) {
  for (A a : member_arguments<A>()) {
    qelvmdd_complex16 x{}, y{};
    ASSERT_EQ(fx(&x, &a), &x);
    ASSERT_EQ(fxi(&y, &a), &y);
    ASSERT_TRUE(same_bits(x.re, y.re) && same_bits(x.im, y.im)) << name;
  }
}
// The results are compared with ==, which suits the integer members with three arguments, such as
// IBITS.
template <class R, class A>
void expect_same(ThreeArguments<R, A> fx, ThreeArguments<R, A> fxi, const char* name) {
  for (A a : sample_values<A>(0)) {
    for (A b : sample_counts_without_zero<A>()) {
      for (A c : sample_counts_without_zero<A>()) ASSERT_EQ(fx(&a, &b, &c), fxi(&a, &b, &c)) << name;
    }
  }
}

// The entry list drives this test, so a row added to ZANDOR_FX_ENTRIES is compared without a
// change here, provided its signature fits one of the expect_same overloads.
TEST(FxEntries, BothSetsComputeTheSame) {
// Only the name column is used: a row named ABS becomes expect_same(FXABS, FXIABS, "ABS"). The
// remaining parameters must stay, as the list passes six values for each row.
#define ZANDOR_FX_EXPECT_SAME(name, result, argument, arity, fx_operation, fxi_operation) \
  expect_same(FX##name, FXI##name, #name);
  ZANDOR_FX_ENTRIES(ZANDOR_FX_EXPECT_SAME)
#undef ZANDOR_FX_EXPECT_SAME
}

// The FX members that are also bit intrinsics give the same results.
template <class T>
void expect_agree(TwoArguments<T, T> fx, TwoArguments<T, T> intrinsic, const char* name) {
  // Zero stays among the counts here, because none of the members compared this way divides.
  for (T a : sample_values<T>(8)) {
    for (T b : sample_counts<T>()) ASSERT_EQ(fx(&a, &b), intrinsic(&a, &b)) << name << " " << a << ", " << b;
  }
}
template <class T>
void expect_agree(ThreeArguments<T, T> fx, ThreeArguments<T, T> intrinsic, const char* name) {
  for (T a : sample_values<T>(4)) {
    for (T b : sample_counts<T>()) {
      for (T c : sample_counts<T>()) ASSERT_EQ(fx(&a, &b, &c), intrinsic(&a, &b, &c)) << name;
    }
  }
}

TEST(FxEntries, AgreeWithTheBitIntrinsics) {
  expect_agree<std::int16_t>(FXBTEST2, for_bitest, "BTEST2");
  expect_agree<std::int32_t>(FXBTEST4, for_bjtest, "BTEST4");
  expect_agree<std::int64_t>(FXBTEST8, for_bktest, "BTEST8");
  expect_agree<std::int16_t>(FXIBCLR2, for_iibclr, "IBCLR2");
  expect_agree<std::int32_t>(FXIBCLR4, for_jibclr, "IBCLR4");
  expect_agree<std::int16_t>(FXIBSET2, for_iibset, "IBSET2");
  expect_agree<std::int32_t>(FXIBSET4, for_jibset, "IBSET4");
  expect_agree<std::int16_t>(FXIBITS2, for_iibits, "IBITS2");
  expect_agree<std::int32_t>(FXIBITS4, for_jibits, "IBITS4");
  expect_agree<std::int16_t>(FXISHFT2, for_iishft, "ISHFT2");
  expect_agree<std::int32_t>(FXISHFT4, for_jishft, "ISHFT4");
  // ISHL is held to the same intrinsic as ISHFT, so both names have to give the same logical
  // shift.
  expect_agree<std::int16_t>(FXISHL2, for_iishft, "ISHL2");
  expect_agree<std::int32_t>(FXISHL4, for_jishft, "ISHL4");
}

// The integer members of one size, for the sweeps against the reference.
template <class T>
struct IntegerMembers {
  // The instances are filled by position from a brace list. Members of one arity share a type, so
  // two swapped entries would still compile and be tested against each other's reference; a new
  // field has to be added at the same place in all three lists.
  TwoArguments<T, T> btest, ibchng, ibclr, ibset, isha, ishc, ishft, ishl, iand, ior, ieor, idim, isign, mod;
  ThreeArguments<T, T> ibits;
  OneArgument<T, T> iabs, inot;
};

// Two's-complement results of the arithmetic members, from 64-bit
// unsigned arithmetic narrowed to the kind.
template <class T>
T narrow(std::uint64_t bits) {
  // The first cast keeps the low bits modulo 2^n and the second reinterprets them as signed. For
  // the 16-bit absolute value of -32768, the 64-bit pattern 0x8000 comes out as -32768 again,
  // which is the wrapped result expected of the member.
  return static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
}

// Compares one size of the integer members with results built from single bits or from unsigned
// arithmetic, neither of which can hit signed overflow.
template <class T>
void expect_members(const IntegerMembers<T>& fx) {
  using Reference = BitReference<T>;
  // Passed to ishftc as the field size, which makes the circular shift span the whole word.
  constexpr T kBits = static_cast<T>(sizeof(T) * 8);
  for (T a : sample_values<T>(2)) {
    for (T pos : sample_sizes<T>()) {
      for (T len : sample_sizes<T>()) ASSERT_EQ(fx.ibits(&a, &pos, &len), Reference::ibits(a, pos, len));
    }
  }
  for (T a : sample_values<T>(8)) {
    SCOPED_TRACE(::testing::Message() << "value " << static_cast<std::int64_t>(a));
    // Sign extension to 64 bits comes first, so that 0 - ua is the true negation modulo 2^64 and
    // narrows correctly for each of the three kinds.
    const auto ua = static_cast<std::uint64_t>(static_cast<std::int64_t>(a));
    ASSERT_EQ(fx.iabs(&a), narrow<T>(a < 0 ? 0 - ua : ua));
    // Bit k of the expected value is set exactly when bit k of a is clear.
    ASSERT_EQ(fx.inot(&a), Reference::build([&](int k) { return !Reference::bit(a, k); }));
    for (T b : sample_counts<T>()) {
      SCOPED_TRACE(::testing::Message() << "count " << static_cast<std::int64_t>(b));
      // True is -1, all bits set, and not 1.
      ASSERT_EQ(fx.btest(&a, &b), Reference::bit(a, b) ? T(-1) : T(0));
      // The last argument of with_bit selects the action on the bit: -1 flips it, 0 clears it and
      // 1 sets it.
      ASSERT_EQ(fx.ibchng(&a, &b), Reference::with_bit(a, b, -1));
      ASSERT_EQ(fx.ibclr(&a, &b), Reference::with_bit(a, b, 0));
      ASSERT_EQ(fx.ibset(&a, &b), Reference::with_bit(a, b, 1));
      // Positive counts shift left and negative ones right. Only isha fills with the sign on the
      // way right; ishft and ishl fill with zeros.
      ASSERT_EQ(fx.isha(&a, &b), Reference::shift_arithmetic(a, b));
      ASSERT_EQ(fx.ishc(&a, &b), Reference::ishftc(a, b, kBits));
      ASSERT_EQ(fx.ishft(&a, &b), Reference::shift_logical(a, b));
      ASSERT_EQ(fx.ishl(&a, &b), Reference::shift_logical(a, b));
    }
    for (T b : sample_values<T>(8)) {
      SCOPED_TRACE(::testing::Message() << "second " << static_cast<std::int64_t>(b));
      ASSERT_EQ(fx.iand(&a, &b), Reference::build([&](int k) { return Reference::bit(a, k) && Reference::bit(b, k); }));
      ASSERT_EQ(fx.ior(&a, &b), Reference::build([&](int k) { return Reference::bit(a, k) || Reference::bit(b, k); }));
      ASSERT_EQ(fx.ieor(&a, &b), Reference::build([&](int k) { return Reference::bit(a, k) != Reference::bit(b, k); }));
      const auto ub = static_cast<std::uint64_t>(static_cast<std::int64_t>(b));
      // The comparison is made on the signed values, not on the sign of the difference, which may
      // wrap: for 16 bits, 32767 and -32768 give 65535, narrowed to -1.
      ASSERT_EQ(fx.idim(&a, &b), a > b ? narrow<T>(ua - ub) : T(0));
      // The magnitude of a takes the sign of b, and b = 0 counts as positive. The most negative a
      // keeps its value for either sign, because its magnitude wraps.
      const std::uint64_t size = a < 0 ? 0 - ua : ua;
      ASSERT_EQ(fx.isign(&a, &b), narrow<T>(b < 0 ? 0 - size : size));
      if (b != 0) {
        // The 64-bit remainder routine is checked against a wide reference.
        std::int64_t remainder = _JolRemainder64(a, b);
        // The remainder is smaller in magnitude than b, so narrowing it back to the kind loses
        // nothing.
        ASSERT_EQ(fx.mod(&a, &b), narrow<T>(static_cast<std::uint64_t>(remainder)));
      }
    }
  }
}

TEST(FxEntries, IntegerMembersMatchTheReference) {
  expect_members<std::int16_t>({FXBTEST2, FXIBCHNG2, FXIBCLR2, FXIBSET2, FXISHA2, FXISHC2, FXISHFT2, FXISHL2,
                                FXIAND2, FXIOR2, FXIEOR2, FXIDIM2, FXISIGN2, FXMOD2, FXIBITS2, FXIABS2, FXNOT2});
  expect_members<std::int32_t>({FXBTEST4, FXIBCHNG4, FXIBCLR4, FXIBSET4, FXISHA4, FXISHC4, FXISHFT4, FXISHL4,
                                FXIAND4, FXIOR4, FXIEOR4, FXIDIM4, FXISIGN4, FXMOD4, FXIBITS4, FXIABS4, FXNOT4});
  expect_members<std::int64_t>({FXBTEST8, FXIBCHNG8, FXIBCLR8, FXIBSET8, FXISHA8, FXISHC8, FXISHFT8, FXISHL8,
                                FXIAND8, FXIOR8, FXIEOR8, FXIDIM8, FXISIGN8, FXMOD8, FXIBITS8, FXIABS8, FXNOT8});
}

TEST(FxEntries, KnownIntegerResults) {
  // With all bits set, position 15 is the sign bit and reads as true, while position 16 is one
  // past the top and reads as false.
  std::int16_t i2 = -1, pos2 = 16;
  EXPECT_EQ(FXBTEST2(&i2, &pos2), 0);
  pos2 = 15;
  EXPECT_EQ(FXBTEST2(&i2, &pos2), -1);
  std::int32_t eight = 8, three = 3;
  EXPECT_EQ(FXBTEST4(&eight, &three), -1);
  // Rotating left by one moves the top bit round to bit 0, giving 3. Rotating right moves bit 0 to
  // the top, giving 0xC0000000.
  std::int32_t rotated = 0x80000001, one = 1, minus_one = -1;
  EXPECT_EQ(FXISHC4(&rotated, &one), 3);
  EXPECT_EQ(FXISHC4(&rotated, &minus_one), static_cast<std::int32_t>(0xC0000000));
  // The arithmetic shift of -16 by -2 gives -4, and a count far beyond the width leaves just the
  // sign, -1. The logical shift takes the same pattern 0xFFF0 to 0x3FFC.
  std::int16_t negative = -16, right = -2, far_right = -100;
  EXPECT_EQ(FXISHA2(&negative, &right), -4);
  EXPECT_EQ(FXISHA2(&negative, &far_right), -1);
  EXPECT_EQ(FXISHL2(&negative, &right), 0x3FFC);
  // The quotient of this division, 2^63, does not fit in 64 bits and a plain signed division may
  // trap, yet the remainder has to be 0. The absolute value of the minimum wraps to itself.
  std::int64_t min8 = std::numeric_limits<std::int64_t>::min(), minus_one8 = -1, plus8 = 5;
  EXPECT_EQ(FXMOD8(&min8, &minus_one8), 0);
  EXPECT_EQ(FXIABS8(&min8), min8);
  EXPECT_EQ(FXISIGN8(&plus8, &minus_one8), -5);
  // The variable holds -7. MOD takes the sign of the dividend, so -7 by 2 leaves -1, and IDIM is 2
  // - (-7) = 9 one way round and 0 the other.
  std::int32_t seven = -7, two = 2;
  EXPECT_EQ(FXMOD4(&seven, &two), -1);
  EXPECT_EQ(FXIDIM4(&two, &seven), 9);
  EXPECT_EQ(FXIDIM4(&seven, &two), 0);
}

// For each width the ifix column truncates toward zero and the nint column rounds to nearest with
// halves away from zero, so 2.5 gives 2 and 3, and -2.5 gives -2 and -3.
TEST(FxEntries, RealArgumentsConvertToTheResultKind) {
  constexpr float kNaN4 = std::numeric_limits<float>::quiet_NaN();
  constexpr double kNaN8 = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr std::int16_t kMin2 = std::numeric_limits<std::int16_t>::min();
  constexpr std::int32_t kMin4 = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMin8 = std::numeric_limits<std::int64_t>::min();
  // The range test applies to the converted value, not to x. 32767.5 truncates to 32767, which
  // fits in 16 bits, but rounds to 32768, which does not, and so nint2 is the minimum. For
  // -2147483648.0 the 32-bit minimum is the true value as well as the out-of-range result.
  struct Case {
    double x;
    std::int16_t ifix2, nint2;
    std::int32_t ifix4, nint4;
    std::int64_t ifix8, nint8;
  };
  // Outside the kind, and for NaN, the result is the most negative value.
  const Case cases[] = {
      {0.0, 0, 0, 0, 0, 0, 0},
      {-0.0, 0, 0, 0, 0, 0, 0},
      {0.5, 0, 1, 0, 1, 0, 1},
      {-0.5, 0, -1, 0, -1, 0, -1},
      {2.5, 2, 3, 2, 3, 2, 3},
      {-2.5, -2, -3, -2, -3, -2, -3},
      {-0.75, 0, -1, 0, -1, 0, -1},
      {32767.0, 32767, 32767, 32767, 32767, 32767, 32767},
      {32767.5, 32767, kMin2, 32767, 32768, 32767, 32768},
      {-32768.5, -32768, kMin2, -32768, -32769, -32768, -32769},
      {40000.0, kMin2, kMin2, 40000, 40000, 40000, 40000},
      {2147483648.0, kMin2, kMin2, kMin4, kMin4, 2147483648LL, 2147483648LL},
      {-2147483648.0, kMin2, kMin2, kMin4, kMin4, -2147483648LL, -2147483648LL},
      {-9223372036854775808.0, kMin2, kMin2, kMin4, kMin4, kMin8, kMin8},
      {9223372036854775808.0, kMin2, kMin2, kMin4, kMin4, kMin8, kMin8},
      {kInf, kMin2, kMin2, kMin4, kMin4, kMin8, kMin8},
      {-kInf, kMin2, kMin2, kMin4, kMin4, kMin8, kMin8},
      {kNaN8, kMin2, kMin2, kMin4, kMin4, kMin8, kMin8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x);
    double x8 = c.x;
    // Every case is a REAL(4) value too.
    float x4 = std::isnan(c.x) ? kNaN4 : static_cast<float>(c.x);
    // Guards the table: a row that float cannot hold exactly would hand the single-precision
    // entries a different number from the one the expected values belong to. NaN is left out
    // because it does not equal itself.
    if (!std::isnan(c.x)) {
      ASSERT_EQ(static_cast<double>(x4), c.x);
    }
    // The float and double entries share one expected column, since x4 and x8 hold the same
    // number.
    EXPECT_EQ(FXIFIX2(&x4), c.ifix2);
    EXPECT_EQ(FXIDFIX2(&x8), c.ifix2);
    EXPECT_EQ(FXNINT2(&x4), c.nint2);
    EXPECT_EQ(FXIDNINT2(&x8), c.nint2);
    EXPECT_EQ(FXIFIX4(&x4), c.ifix4);
    EXPECT_EQ(FXIDFIX4(&x8), c.ifix4);
    EXPECT_EQ(FXNINT4(&x4), c.nint4);
    EXPECT_EQ(FXIDNINT4(&x8), c.nint4);
    EXPECT_EQ(FXIFIX8(&x4), c.ifix8);
    EXPECT_EQ(FXIDFIX8(&x8), c.ifix8);
    EXPECT_EQ(FXNINT8(&x4), c.nint8);
    EXPECT_EQ(FXIDNINT8(&x8), c.nint8);
  }
  // Halves are found exactly, never by adding 0.5.
  double below_half = 0.49999999999999994;
  // This is 0.5 - 2^-25. Adding 0.5 in single precision gives a tie just below 1 that rounds to 1,
  // so an entry working that way would return 1 instead of 0.
  float below_half4 = 0.49999997F;
  EXPECT_EQ(FXIDNINT4(&below_half), 0);
  EXPECT_EQ(FXNINT4(&below_half4), 0);
  // Doubles of this size are 1 apart, so adding 0.5 would make a tie that rounds to the even
  // neighbour 4503599627370498.
  double big_odd = 4503599627370497.0;  // 2^52 + 1
  EXPECT_EQ(FXIDNINT8(&big_odd), 4503599627370497LL);
  // It equals 2^63 - 1024 and must convert exactly, not be taken for out of range.
  double largest8 = 9223372036854774784.0;  // the largest double below 2^63
  EXPECT_EQ(FXIDFIX8(&largest8), 9223372036854774784LL);
}

// The real and complex members give what the intrinsic entries give.
TEST(FxEntries, RealAndComplexMembersAgreeWithTheIntrinsics) {
  // One row pairs a single-precision entry with its intrinsic; Twin below does the same for double
  // precision.
  struct Single {
    const char* name;
    float (*fx)(const float*);
    float (*intrinsic)(const float*);
  };
  const Single singles[] = {
      {"SQRT", FXSQRT, sqrt_r},   {"EXP", FXEXP, exp_r},     {"ALOG", FXALOG, log_r},   {"ALOG10", FXALOG10, log10_r},
      {"SIN", FXSIN, sin_r},      {"COS", FXCOS, cos_r},     {"TAN", FXTAN, tan_r},     {"ASIN", FXASIN, asin_r},
      {"ACOS", FXACOS, acos_r},   {"ATAN", FXATAN, atan_r},  {"SINH", FXSINH, sinh_r},  {"COSH", FXCOSH, cosh_r},
      {"TANH", FXTANH, tanh_r},   {"AINT", FXAINT, aint_r},  {"ANINT", FXANINT, anint_r}, {"ABS", FXABS, abs_r},
      {"ISQRT", FXISQRT, sqrt_r}, {"ITANH", FXITANH, tanh_r},
  };
  struct Twin {
    const char* name;
    double (*fx)(const double*);
    double (*intrinsic)(const double*);
  };
  // FXIDNINT in the last row returns its rounded value as a double, unlike FXIDNINT2, FXIDNINT4
  // and FXIDNINT8, which return integers.
  const Twin twins[] = {
      {"DSQRT", FXDSQRT, sqrt_d}, {"DEXP", FXDEXP, exp_d},     {"DLOG", FXDLOG, log_d},   {"DLOG10", FXDLOG10, log10_d},
      {"DSIN", FXDSIN, sin_d},    {"DCOS", FXDCOS, cos_d},     {"DTAN", FXDTAN, tan_d},   {"DASIN", FXDASIN, asin_d},
      {"DACOS", FXDACOS, acos_d}, {"DATAN", FXDATAN, atan_d},  {"DSINH", FXDSINH, sinh_d}, {"DCOSH", FXDCOSH, cosh_d},
      {"DTANH", FXDTANH, tanh_d}, {"DINT", FXDINT, aint_d},    {"DNINT", FXDNINT, anint_d}, {"DABS", FXDABS, abs_d},
      {"IDLOG", FXIDLOG, log_d},  {"IDNINT", FXIDNINT, anint_d},
  };
  for (const Single& f : singles) {
    for (float x : member_arguments<float>()) ASSERT_TRUE(same_bits(f.fx(&x), f.intrinsic(&x))) << f.name << " " << x;
  }
  for (const Twin& f : twins) {
    for (double x : member_arguments<double>()) ASSERT_TRUE(same_bits(f.fx(&x), f.intrinsic(&x))) << f.name << " " << x;
  }
  for (float a : member_arguments<float>()) {
    for (float b : member_arguments<float>()) {
      ASSERT_TRUE(same_bits(FXATAN2(&a, &b), atan2_r(&a, &b)));
      ASSERT_TRUE(same_bits(FXSIGN(&a, &b), sign_r(&a, &b)));
      ASSERT_TRUE(same_bits(FXDIM(&a, &b), dim_r(&a, &b)));
      ASSERT_TRUE(same_bits(FXAMOD(&a, &b), mod_r(&a, &b)));
      ASSERT_TRUE(same_bits(FXDPROD(&a, &b), dprod(&a, &b)));
    }
  }
  for (qelvmdd_complex8 z : member_arguments<qelvmdd_complex8>()) {
    ASSERT_EQ(FXCCOS(&z), cos_c(&z));
    ASSERT_EQ(FXICEXP(&z), exp_c(&z));
    ASSERT_EQ(FXCLOG(&z), log_c(&z));
    ASSERT_EQ(FXCSQRT(&z), sqrt_c(&z));
    ASSERT_EQ(FXCSIN(&z), sin_c(&z));
    ASSERT_TRUE(same_bits(FXCABS(&z), abs_c(&z)));
    ASSERT_EQ(FXCONJG(&z), conjg_r(&z));
    ASSERT_EQ(FXAIMAG(&z), aimag_r(&z));
    ASSERT_EQ(FXAREAL(&z), z.re);
  }
  for (qelvmdd_complex16 z : member_arguments<qelvmdd_complex16>()) {
    // Both are reused for the square root and the logarithm, so each pair of calls has to
    // overwrite both parts before they are compared.
    qelvmdd_complex16 fx{}, intrinsic{};
    FXCDSQRT(&fx, &z);
    sqrt_dc(&intrinsic, &z);
    ASSERT_TRUE(same_bits(fx.re, intrinsic.re) && same_bits(fx.im, intrinsic.im));
    FXCDLOG(&fx, &z);
    log_dc(&intrinsic, &z);
    ASSERT_TRUE(same_bits(fx.re, intrinsic.re) && same_bits(fx.im, intrinsic.im));
    ASSERT_TRUE(same_bits(FXCDABS(&z), abs_dc(&z)));
    ASSERT_EQ(FXIDCONJG(&fx, &z), &fx);
    // The == comparison treats 0.0 and -0.0 as equal, so the sign of a zero imaginary part is not
    // checked here.
    ASSERT_EQ(fx.im, -z.im);
    ASSERT_EQ(FXDIMAG(&z), z.im);
    ASSERT_EQ(FXDREAL(&z), z.re);
  }
  EXPECT_EQ(math::current_math_function(), 0);
}

TEST(FxEntries, ConversionAndSpecialMembers) {
  std::int16_t i2 = -32768;
  std::int32_t i4 = 16777217;  // 2^24 + 1: rounds to even in REAL(4)
  EXPECT_EQ(FXFLOATI(&i2), -32768.0f);
  EXPECT_EQ(FXDFLOATI(&i2), -32768.0);
  EXPECT_EQ(FXFLOATJ(&i4), 16777216.0f);
  EXPECT_EQ(FXIDFLOATJ(&i4), 16777217.0);
  double third = 1.0 / 3;
  EXPECT_EQ(FXSNGL(&third), static_cast<float>(third));
  float tenth = 0.1f;
  EXPECT_EQ(FXDBLE(&tenth), static_cast<double>(tenth));
  // COTAN: the FXI form gives an infinity for zero; 1/tan rounded once.
  float zero = 0.0f, minus_zero = -0.0f;
  EXPECT_EQ(FXICOTAN(&zero), std::numeric_limits<float>::infinity());
  // The temporary array lives until the end of the full expression, so its address is valid during
  // the call. The sign of the zero carries over to the infinity.
  EXPECT_EQ(FXIDCOTAN(std::array<double, 1>{-0.0}.data()), -std::numeric_limits<double>::infinity());
  // The tangent of this double rounds to 0.9999999999999999, whose reciprocal rounds to
  // 1.0000000000000002. An exact 1.0 therefore needs a single rounding at the end.
  double quarter_pi = std::atan(1.0);
  EXPECT_EQ(FXDCOTAN(&quarter_pi), 1.0);
  EXPECT_EQ(FXIDCOTAN(&quarter_pi), 1.0);
  // The hyperbolic sine and cosine of 20000 both overflow, so the result has to saturate at 1
  // instead of being formed as their quotient.
  EXPECT_EQ(FXTANH(std::array<float, 1>{20000.0f}.data()), 1.0f);
  // A negative zero as second argument counts as positive, so the sign of the first is not
  // changed.
  EXPECT_EQ(FXISIGN(&tenth, &minus_zero), 0.1f);
  // Degree members.
  float ninety = 90, forty_five = 45;
  double one_eighty = 180;
  EXPECT_EQ(FXSIND4(&ninety), 1.0f);
  EXPECT_EQ(FXITAND4(&forty_five), 1.0f);
  EXPECT_EQ(FXDCOSD4(&one_eighty), -1.0);
  // The result has to be exactly 0. Converting 180 degrees to a double in radians first would
  // leave about 1.2e-16.
  EXPECT_EQ(FXIDSIND4(&one_eighty), 0.0);
  EXPECT_EQ(FXTAND4(&ninety), std::numeric_limits<float>::infinity());
  double one = 1, minus_one = -1;
  EXPECT_EQ(FXDASIND4(&one), 90.0);
  // The first argument is y and the second x, so (1, -1) lies in the second quadrant at 135
  // degrees.
  EXPECT_EQ(FXIDATAN2D4(&one, &minus_one), 135.0);
  EXPECT_EQ(math::current_math_function(), 0);
}

// A domain error in these FX forms ends the process with status 3 after a message, which is why
// each body runs in a child.
TEST(FxEntries, DomainErrorsOfTheFxForms) {
  struct Case {
    std::function<void()> body;
    const char* name;
  };
  // The name is the one printed in the message, not the name of the entry: both cotangent entries
  // report COTAN, and FXANINT reports nint.
  const Case cases[] = {
      {[] { FXCOTAN(std::array<float, 1>{0.0f}.data()); }, "COTAN"},
      {[] { FXDCOTAN(std::array<double, 1>{-0.0}.data()); }, "COTAN"},
      {[] { FXANINT(std::array<float, 1>{std::numeric_limits<float>::quiet_NaN()}.data()); }, "nint"},
      {[] {
         float a = 1, b = std::numeric_limits<float>::quiet_NaN();
         FXSIGN(&a, &b);
       },
       "sign"},
      {[] {
         double a = std::numeric_limits<double>::quiet_NaN(), b = 1;
         FXDDIM(&a, &b);
       },
       "dim"},
      {[] {
         qelvmdd_complex8 zero{0, 0};
         FXCLOG(&zero);
       },
       "clog"},
  };
  for (const Case& c : cases) {
    testing::ChildResult child = testing::run_in_child(c.body);
    EXPECT_EQ(child.exit_status, 3) << c.name;
    EXPECT_EQ(child.standard_error, std::string("\r\nrun-time error M6201: MATH\r\n- ") + c.name + ": DOMAIN error\r\n");
  }
  // The FXI forms compute on without a report.
  float nan = std::numeric_limits<float>::quiet_NaN(), one = 1;
  EXPECT_TRUE(std::isnan(FXIANINT(&nan)));
  // A NaN as the source of the sign counts as positive here, so the result is 1 and not a NaN.
  EXPECT_EQ(FXISIGN(&one, &nan), 1.0f);
  qelvmdd_complex8 zero{0, 0};
  EXPECT_EQ(qelvmdd_complex8_of(FXICLOG(&zero)).re, -std::numeric_limits<float>::infinity());
}

}  // namespace
}  // namespace zandor
