// The digit generator under real output against an exact reference: the
// decimal expansion of m x 2^q computed with a small big-integer type here,
// rounded half to even.  Values travel by reference or as bits: on x87 a
// subnormal loaded into a register traps where denormal operands do.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <string>
#include <vector>

#include "convert/decimal_digits.h"

namespace zandor {
namespace {

// value = 0.digits x 10^exponent, digits without leading or trailing zeros.
struct Decimal {
  std::string digits;
  std::int64_t exponent = 0;
};

// Exact expansion of m x 2^q (m > 0) in base-10^9 limbs.
Decimal exact_decimal(std::uint64_t m, int q) {
  constexpr std::uint64_t kBase = 1000000000;
  std::vector<std::uint64_t> limbs;  // least significant first
  for (; m != 0; m /= kBase) limbs.push_back(m % kBase);
  auto multiply = [&limbs](std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : limbs) {
      std::uint64_t product = limb * factor + carry;
      limb = product % kBase;
      carry = product / kBase;
    }
    for (; carry != 0; carry /= kBase) limbs.push_back(carry % kBase);
  };
  // m x 2^q, or m x 5^-q x 10^q.
  std::uint64_t step = q >= 0 ? 2 : 5;
  int chunk = q >= 0 ? 29 : 13;  // 2^29 and 5^13 keep limb x factor in 64 bits
  std::uint64_t chunk_factor = 1;
  for (int i = 0; i < chunk; ++i) chunk_factor *= step;
  int count = q >= 0 ? q : -q;
  for (; count >= chunk; count -= chunk) multiply(chunk_factor);
  std::uint64_t rest = 1;
  for (int i = 0; i < count; ++i) rest *= step;
  multiply(rest);

  std::string text = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    char part[16];
    std::snprintf(part, sizeof part, "%09llu", static_cast<unsigned long long>(limbs[i]));
    text += part;
  }
  Decimal result;
  result.exponent = static_cast<std::int64_t>(text.size()) + (q < 0 ? q : 0);
  text.erase(text.find_last_not_of('0') + 1);
  result.digits = text;
  return result;
}

template <class Real>
using BitsOf = std::conditional_t<sizeof(Real) == 4, std::uint32_t, std::uint64_t>;

template <class Real>
Decimal exact_of(const Real& value) {
  constexpr bool kSingle = sizeof(Real) == 4;
  std::uint64_t bits = std::bit_cast<BitsOf<Real>>(value);
  int fraction_bits = kSingle ? 23 : 52;
  int bias = kSingle ? 127 : 1023;
  int field = static_cast<int>((bits >> fraction_bits) & (kSingle ? 0xFF : 0x7FF));
  std::uint64_t m = bits & ((std::uint64_t{1} << fraction_bits) - 1);
  if (field != 0) m |= std::uint64_t{1} << fraction_bits;
  int q = (field != 0 ? field : 1) - bias - fraction_bits;
  return exact_decimal(m, q);
}

// Rounded half to even to `keep` significant digits; empty digits for zero.
Decimal round_half_even(const Decimal& x, std::int64_t keep) {
  std::int64_t length = static_cast<std::int64_t>(x.digits.size());
  if (keep >= length) return x;
  if (keep < 0) return {};
  char first = x.digits[static_cast<std::size_t>(keep)];
  bool rest = keep + 1 < length;  // the digits end in a non-zero digit
  bool odd = keep > 0 && (x.digits[static_cast<std::size_t>(keep - 1)] - '0') % 2 != 0;
  bool up = first > '5' || (first == '5' && (rest || odd));
  Decimal result{x.digits.substr(0, static_cast<std::size_t>(keep)), x.exponent};
  std::int64_t i = keep - 1;
  for (; up && i >= 0; --i) {
    char& c = result.digits[static_cast<std::size_t>(i)];
    up = c == '9';
    c = up ? '0' : static_cast<char>(c + 1);
  }
  if (up) result = {"1", x.exponent + 1};
  result.digits.erase(result.digits.find_last_not_of('0') + 1);
  if (result.digits.empty()) result = {};
  return result;
}

std::string held_digits(const DecimalDigits& out) {
  std::string text(out.digits(), static_cast<std::size_t>(out.count));
  text.erase(text.find_last_not_of('0') + 1);
  return text;
}

std::string hex_of(std::uint64_t bits) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(bits));
  return text;
}

// Every check of one value; false after the first mismatch.
template <class Real>
bool check_value(const Real& value) {
  constexpr std::int64_t kMax = DecimalDigits::kMaxSignificant;
  std::uint64_t bits = std::bit_cast<BitsOf<Real>>(value);
  Decimal exact = exact_of(value);
  std::int64_t length = static_cast<std::int64_t>(exact.digits.size());
  EXPECT_EQ(decimal_exponent(value), exact.exponent) << hex_of(bits);

  // Significant-digit mode, including the exact ties at length - 1.
  const std::int64_t counts[] = {1, 2, 3, 5, 7, 8, 9, 10, 15, 16, 17, 18, 20, 25, 36, 37, 40, length - 1, length};
  for (std::int64_t count : counts) {
    if (count < 1) continue;
    DecimalDigits out;
    std::int32_t status = generate_significant(value, static_cast<std::int32_t>(count), &out);
    Decimal expected = round_half_even(exact, count < kMax ? count : kMax);
    if (status != 0 || held_digits(out) != expected.digits || out.exponent != expected.exponent) {
      ADD_FAILURE() << hex_of(bits) << " significant " << count << ": got status " << status << " "
                    << held_digits(out) << " N=" << out.exponent << ", expected " << expected.digits
                    << " N=" << expected.exponent;
      return false;
    }
  }
  // Fixed mode: places chosen so that the rounding falls before, at and after
  // the first digit, at the ties, and past the 37-digit limit.
  const std::int64_t keeps[] = {-3, -1, 0, 1, 2, 6, 9, 16, 17, 18, 36, 37, 38, 60, length - 1, length};
  for (std::int64_t keep : keeps) {
    std::int64_t places = keep - exact.exponent;
    if (places < 0 || places > 2000) continue;
    DecimalDigits out;
    std::int32_t status = generate_fixed(value, static_cast<std::int32_t>(places), 1 << 20, &out);
    Decimal expected = round_half_even(exact, keep < kMax ? keep : kMax);
    bool zero = expected.digits.empty();
    bool same = zero ? status == digit_status::kZero
                     : status == 0 && held_digits(out) == expected.digits && out.exponent == expected.exponent;
    if (!same) {
      ADD_FAILURE() << hex_of(bits) << " fixed " << places << " places: got status " << status << " "
                    << held_digits(out) << " N=" << out.exponent << ", expected "
                    << (zero ? "zero" : expected.digits) << " N=" << expected.exponent;
      return false;
    }
    if (out.count > kMax) return false;
  }
  return true;
}

template <class Real>
std::vector<BitsOf<Real>> sweep_values(std::uint64_t seed) {
  using Bits = BitsOf<Real>;
  constexpr Bits kExponentMask = static_cast<Bits>(sizeof(Real) == 4 ? 0x7F800000ULL : 0x7FF0000000000000ULL);
  constexpr Bits kFractionMask = static_cast<Bits>(sizeof(Real) == 4 ? 0x7FFFFFULL : 0xFFFFFFFFFFFFFULL);
  std::mt19937_64 random(seed);
  std::vector<Bits> values;
  auto add = [&values, kExponentMask](Bits bits) {
    bits &= ~(Bits{1} << (sizeof(Bits) * 8 - 1));
    if ((bits & kExponentMask) != kExponentMask && bits != 0) values.push_back(bits);
  };
  for (int i = 0; i < 20000; ++i) add(static_cast<Bits>(random()));                  // any bit pattern
  for (int i = 0; i < 2000; ++i) add(static_cast<Bits>(random()) & kFractionMask);   // subnormals
  add(1);
  add(kFractionMask);
  add(kExponentMask - 1);  // the largest finite value
  // Powers of ten and their neighbours.
  for (int power = -330; power <= 310; ++power) {
    char text[16];
    std::snprintf(text, sizeof text, "1e%d", power);
    Real nearest = static_cast<Real>(std::strtold(text, nullptr));
    Bits bits = std::bit_cast<Bits>(nearest);
    for (Bits near = bits - 2; near != bits + 3; ++near) add(near);
  }
  // Values with short expansions, which give exact ties: n / 2^j and n x 2^j.
  for (int i = 0; i < 4000; ++i) {
    std::uint64_t n = (random() & 0xFFFFFF) | 1;
    int j = static_cast<int>(random() % 60);
    long double scaled = static_cast<long double>(n);
    for (int s = 0; s < j; ++s) scaled = i % 2 != 0 ? scaled / 2 : scaled * 2;
    add(std::bit_cast<Bits>(static_cast<Real>(scaled)));
  }
  return values;
}

template <class Real>
void sweep(std::uint64_t seed) {
  int failures = 0;
  std::vector<BitsOf<Real>> values = sweep_values<Real>(seed);
  for (BitsOf<Real> bits : values) {
    Real value;
    std::memcpy(&value, &bits, sizeof value);
    if (!check_value(value) && ++failures >= 20) break;
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(values.size(), 20000U);
}

TEST(RealOutputDigits, DoublesMatchExactReference) { sweep<double>(0x5EED0001); }

TEST(RealOutputDigits, SinglesMatchExactReference) { sweep<float>(0x5EED0002); }

// Values where a rounding is hard to decide: exact ties at 15 and 17 digits
// and their neighbours (products both exact and approximate), subnormals, the
// largest values, powers of ten and values that carry into one.
TEST(RealOutputDigits, HardCases) {
  struct Hard {
    std::uint64_t bits;
    bool single;
    std::int32_t count;
    const char* digits;
    std::int32_t exponent;
  };
  const Hard cases[] = {
      // 123456789012345.5 and 123456789012344.5: ties at 15 digits go to the even digit
      {0x42DC12218377DE60, false, 15, "123456789012346", 15},
      {0x42DC12218377DE60, false, 16, "1234567890123455", 15},
      {0x42DC12218377DE20, false, 15, "123456789012344", 15},
      {0x42DC12218377DE21, false, 15, "123456789012345", 15},  // just above a tie
      {0x42DC12218377DE5F, false, 15, "123456789012345", 15},  // just below one
      {0x42DC12218377DE5F, false, 17, "12345678901234548", 15},
      // 12345678.0009765625: a tie at 17 digits, and the next double up
      {0x41678C29C0080000, false, 17, "12345678000976562", 8},
      {0x41678C29C0080001, false, 17, "12345678000976564", 8},
      {0x41678C29C0080000, false, 15, "123456780009766", 8},
      // 12345678901234550 and 12345678901234450: ties at 15 digits of values
      // beyond 10^16, where the scaling product is not exact
      {0x4345EE2A2EB5A5BB, false, 15, "123456789012346", 17},
      {0x4345EE2A2EB5A589, false, 15, "123456789012344", 17},
      {0x4345EE2A2EB5A5BB, false, 16, "1234567890123455", 17},
      {0x4345EE2A2EB5A5BA, false, 15, "123456789012345", 17},
      {0x4345EE2A2EB5A5BA, false, 17, "12345678901234548", 17},
      // the smallest and largest subnormal, the smallest normal
      {0x0000000000000001, false, 15, "494065645841247", -323},
      {0x0000000000000001, false, 17, "49406564584124654", -323},
      {0x000FFFFFFFFFFFFF, false, 17, "22250738585072009", -307},
      {0x000FFFFFFFFFFFFF, false, 15, "222507385850720", -307},
      {0x0010000000000000, false, 17, "22250738585072014", -307},
      // the largest double
      {0x7FEFFFFFFFFFFFFF, false, 15, "179769313486232", 309},
      {0x7FEFFFFFFFFFFFFF, false, 17, "17976931348623157", 309},
      // 10^22 (exact), 10^23 (the double below it), 10^-5, 0.1
      {0x4480F0CF064DD592, false, 17, "10000000000000000", 23},
      {0x44B52D02C7E14AF6, false, 15, "100000000000000", 24},
      {0x44B52D02C7E14AF6, false, 16, "9999999999999999", 23},
      {0x44B52D02C7E14AF6, false, 17, "99999999999999992", 23},
      {0x3EE4F8B588E368F1, false, 17, "10000000000000001", -4},
      {0x3FB999999999999A, false, 17, "10000000000000001", 0},
      // the double below 1 carries at 15 digits, not at 17
      {0x3FEFFFFFFFFFFFFF, false, 15, "100000000000000", 1},
      {0x3FEFFFFFFFFFFFFF, false, 17, "99999999999999989", 0},
      // singles: 0.375 and 0.125 (ties at 2 digits), 1234567.5 and
      // 1234568.5 (ties at 7), the smallest subnormal, the largest, 0.1
      {0x3EC00000, true, 2, "38", 0},
      {0x3E000000, true, 2, "12", 0},
      {0x4996B43C, true, 7, "1234568", 7},
      {0x4996B444, true, 7, "1234568", 7},
      {0x00000001, true, 9, "140129846", -44},
      {0x7F7FFFFF, true, 9, "340282347", 39},
      {0x3DCCCCCD, true, 9, "100000001", 0},
  };
  for (const Hard& c : cases) {
    DecimalDigits out;
    std::int32_t status;
    if (c.single) {
      float value;
      auto bits = static_cast<std::uint32_t>(c.bits);
      std::memcpy(&value, &bits, sizeof value);
      status = generate_significant(value, c.count, &out);
    } else {
      double value;
      std::memcpy(&value, &c.bits, sizeof value);
      status = generate_significant(value, c.count, &out);
    }
    EXPECT_EQ(status, 0) << hex_of(c.bits);
    EXPECT_EQ(std::string(out.digits(), static_cast<std::size_t>(out.count)), c.digits)
        << hex_of(c.bits) << " to " << c.count << " digits";
    EXPECT_EQ(out.exponent, c.exponent) << hex_of(c.bits) << " to " << c.count << " digits";
  }
}

TEST(RealOutputDigits, SpecialValuesAndCounts) {
  DecimalDigits out;
  EXPECT_EQ(generate_significant(0.0, 5, &out), digit_status::kZero);
  EXPECT_EQ(out.sign_class, sign_class::kZero);
  EXPECT_EQ(generate_fixed(-0.0F, 3, 10, &out), digit_status::kZero);
  EXPECT_EQ(out.sign_class, -sign_class::kZero);
  EXPECT_EQ(generate_significant(-std::numeric_limits<double>::infinity(), 5, &out), digit_status::kInfinity);
  EXPECT_EQ(std::string(out.digits(), static_cast<std::size_t>(out.count)), "Infinity");
  EXPECT_EQ(out.exponent, 8);
  EXPECT_EQ(out.sign_class, -sign_class::kInfinity);
  EXPECT_EQ(generate_fixed(-std::numeric_limits<float>::quiet_NaN(), 3, 10, &out), digit_status::kNaN);
  EXPECT_EQ(std::string(out.digits(), static_cast<std::size_t>(out.count)), "NaN");
  EXPECT_EQ(out.sign_class, sign_class::kNaN);
  EXPECT_EQ(generate_significant(1.5, 0, &out), digit_status::kInvalidCount);
  EXPECT_EQ(generate_fixed(1.5, -1, 10, &out), digit_status::kInvalidCount);
  EXPECT_EQ(generate_fixed(12345.0, 2, 4, &out), digit_status::kInvalidCount);
  EXPECT_EQ(generate_fixed(1234.0, 2, 4, &out), 0);
  double smallest;
  std::uint64_t smallest_bits = 1;
  std::memcpy(&smallest, &smallest_bits, sizeof smallest);
  EXPECT_EQ(generate_significant(smallest, 3, &out), 0);
  EXPECT_EQ(out.sign_class, sign_class::kSubnormal);
  float negative_smallest;
  std::uint32_t negative_smallest_bits = 0x80000001;
  std::memcpy(&negative_smallest, &negative_smallest_bits, sizeof negative_smallest);
  EXPECT_EQ(generate_significant(negative_smallest, 3, &out), 0);
  EXPECT_EQ(out.sign_class, -sign_class::kSubnormal);
  EXPECT_EQ(std::string(out.digits(), 3), "140");
  EXPECT_EQ(out.exponent, -44);
  // 0.5 at no places is a tie that rounds to the even zero; 1.5 rounds to 2.
  EXPECT_EQ(generate_fixed(0.5, 0, 10, &out), digit_status::kZero);
  EXPECT_EQ(generate_fixed(1.5, 0, 10, &out), 0);
  EXPECT_EQ(std::string(out.digits(), 1), "2");
}

}  // namespace
}  // namespace zandor
