// Field rules and statuses of cvt_text_to_ieee_s and cvt_text_to_ieee_t.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "convert/real_input.h"
#include "host/host.h"
#include "qelvmdd/cvt_real_input.h"
#include "runtime/fp_settings.h"
#include "tests/convert/real_input_fixture.h"

namespace zandor {
namespace {

using namespace real_input_flag;
// Runs text fields through the exported conversion routines and the internal converter, and
// requires the two to agree. Tests hold tables of cases and hand the rows to check, which compares
// the return value and stored bits from one routine and the finer status from the other.
// check_both does this for double and float with one expected value, while tables whose result
// depends on precision call check for a single type. NaN, a negative length and unmasked traps
// have their own code, since they need fixed bit patterns or must not load a real.
constexpr std::uint32_t kBN = kIgnoreBlanks;

constexpr RealInputStatus kOk = RealInputStatus::kConverted;
constexpr RealInputStatus kInvalid = RealInputStatus::kInvalid;
constexpr RealInputStatus kOverflow = RealInputStatus::kOverflow;
constexpr RealInputStatus kUnderflowStatus = RealInputStatus::kUnderflow;

constexpr double kInf = std::numeric_limits<double>::infinity();
// Widened to double when stored in a Case; the cast to float before check<float> gives back the
// same infinity.
constexpr float kInfF = std::numeric_limits<float>::infinity();

class RealInput : public MaskedFpTest {};

struct Case {
  // A std::string rather than a C string, so that a row can hold a zero byte and still pass its
  // full length.
  std::string text;
  // Scale factor: the value is divided by 10^k, so "-1.5" with k = -1 becomes -15. By default, an
  // exponent in the text turns this off.
  std::int32_t k;
  // Digits taken to lie after the point when the text has none: "15" with d = 1 is 1.5. It may be
  // negative, so "125" with d = -2 is 12500.
  std::int32_t d;
  std::uint32_t flags;
  RealInputStatus status;
  double value;  // for the single routine: the same value as a float
};

// Runs the case through the exported routine (return value and stored bytes)
// and through the internal converter (status).
template <typename Real>
void check(const Case& c, Real expected) {
  // The table loops reach these expectations from the same lines, so a failure needs the field and
  // its arguments to tell which row it came from.
  SCOPED_TRACE("\"" + c.text + "\" k=" + std::to_string(c.k) + " d=" + std::to_string(c.d) +
               " flags=" + std::to_string(c.flags));
  auto length = static_cast<std::int32_t>(c.text.size());
  // A start value that no row expects. Rejected fields expect +0, so a routine that returned 1
  // without storing anything would fail the bit comparison.
  Real result = static_cast<Real>(12345);
  std::int32_t returned = 0;
  // Chosen at compile time, because &result has the right pointer type for just one of the two
  // routines.
  if constexpr (sizeof(Real) == 4) {
    returned = cvt_text_to_ieee_s(c.text.data(), length, c.k, c.d, c.flags, &result);
  } else {
    returned = cvt_text_to_ieee_t(c.text.data(), length, c.k, c.d, c.flags, &result);
  }
  // The exported routine folds the statuses into two: overflow, reported underflow and invalid
  // text alike return 1.
  EXPECT_EQ(returned, c.status == kOk ? 0 : 1);
  using Bits = std::conditional_t<sizeof(Real) == 4, std::uint32_t, std::uint64_t>;
  // Compared as bits because == treats -0.0 and 0.0 as equal, and several rows differ in nothing
  // but that sign.
  EXPECT_EQ(std::bit_cast<Bits>(result), std::bit_cast<Bits>(expected)) << result << " != " << expected;
  Real internal = 0;
  // This call supplies the status that the 0 or 1 above cannot show, such as overflow against
  // invalid. The casts make a mismatch print as plain numbers.
  EXPECT_EQ(static_cast<int>(text_to_real(c.text.data(), length, c.k, c.d, c.flags, &internal)),
            static_cast<int>(c.status));
}

void check_both(const Case& c) {
  check<double>(c, c.value);
  // The expected float is rounded twice, from decimal to double and then to float. Use this
  // function for rows where that gives the same float as direct rounding; values near a midpoint
  // between floats or at the range limits belong in a check<float> table.
  check<float>(c, static_cast<float>(c.value));
}

TEST_F(RealInput, ImpliedDecimalPointAndScaleFactor) {
  // Two independent rules meet here: a written point cancels d, and an exponent cancels k unless
  // kScaleWithExponent is set. "1.25D2" with k = 3 and d = 5 loses both and is 125. "15E1" with k
  // = 1 and d = 1 is 1.5 x 10 = 15, and the flag divides it by 10 again to give 1.5.
  const Case cases[] = {
      {"1.5", 0, 0, 0, kOk, 1.5},
      {"15", 0, 1, 0, kOk, 1.5},
      {"15", 1, 1, 0, kOk, 0.15},
      {"15E1", 1, 1, 0, kOk, 15.0},  // the exponent suppresses the scale factor
      {"15E1", 1, 1, kScaleWithExponent, kOk, 1.5},
      {"1.5", 2, 3, 0, kOk, 0.015},  // a point overrides d, the scale factor still applies
      {"-1.5", -1, 0, 0, kOk, -15.0},
      {"12345", 0, 7, 0, kOk, 0.0012345},
      {"1.25D2", 3, 5, 0, kOk, 125.0},
      {"125", 0, -2, 0, kOk, 12500.0},
  };
  for (const Case& c : cases) check_both(c);
}

TEST_F(RealInput, ExponentForms) {
  // A sign after the mantissa starts an exponent without a letter, so "1.0-2" is 0.01, unless
  // kNoSignExponent forbids it. The mantissa still matters when the exponent is huge: zero digits
  // stay zero in "0E9999999". A mantissa without digits also loses its sign, so "-D5" is +0
  // whereas "-1E-1000000" is -0.
  const Case cases[] = {
      {"1.0+5", 0, 0, 0, kOk, 100000.0},
      {"1.0-2", 0, 0, 0, kOk, 0.01},
      {"1.0+5", 0, 0, kNoSignExponent, kInvalid, 0.0},
      {"1.0E+5", 0, 0, kNoSignExponent, kOk, 100000.0},
      {"1.0D3", 0, 0, 0, kOk, 1000.0},
      {"1.0d3", 0, 0, 0, kOk, 1000.0},
      {"1.0Q3", 0, 0, 0, kOk, 1000.0},
      {"1.0q-3", 0, 0, 0, kOk, 0.001},
      {"1.0e3", 0, 0, 0, kOk, 1000.0},
      {"1.0D3", 0, 0, kOnlyLetterE, kInvalid, 0.0},
      {"1.0Q3", 0, 0, kOnlyLetterE, kInvalid, 0.0},
      {"1.0E3", 0, 0, kOnlyLetterE, kOk, 1000.0},
      {"2E", 0, 0, 0, kOk, 2.0},  // a letter or sign without digits is an exponent of 0
      {"2E+", 0, 0, 0, kOk, 2.0},
      {"2.5-", 0, 0, 0, kOk, 2.5},
      {"25E", 1, 1, 0, kOk, 2.5},  // ... and still suppresses the scale factor
      {"1E0000005", 0, 0, 0, kOk, 1e5},  // leading zeros of the exponent do not count
      {"1E999999", 0, 0, 0, kOverflow, kInf},
      {"1E1000000", 0, 0, 0, kOverflow, kInf},  // seven digits: infinity at once
      {"-1E1000000", 0, 0, 0, kOverflow, -kInf},
      {"1E-1000000", 0, 0, 0, kOk, 0.0},
      {"-1E-1000000", 0, 0, 0, kOk, -0.0},
      {"0.0000001E1000000", 0, 0, 0, kOverflow, kInf},
      {"0E9999999", 0, 0, 0, kOk, 0.0},
      {"E5", 0, 0, 0, kOk, 0.0},  // a mantissa without digits is zero
      {".E5", 0, 0, 0, kOk, 0.0},
      {"-D5", 0, 0, 0, kOk, 0.0},
      {"    E+00   ", 0, 4, kBN, kOk, 0.0},
      {"E", 0, 0, 0, kOk, 0.0},
      {"E5X", 0, 0, 0, kInvalid, 0.0},
      {"1E5E", 0, 0, 0, kInvalid, 0.0},
      {"1E5.0", 0, 0, 0, kInvalid, 0.0},
      {"1E+-5", 0, 0, 0, kInvalid, 0.0},
  };
  for (const Case& c : cases) check_both(c);
}

TEST_F(RealInput, BlanksTabsCommasUnderscores) {
  // Without kBN a blank after the first digit counts as a 0 digit, in the exponent too. "15  "
  // with d = 1 reads as 1500 and gives 150, "1.5E2 " has exponent 20, and "1.5E 2" has exponent
  // 02, which is still 2. White space is skipped at the front in either mode, but a tab or newline
  // further on is invalid unless a flag admits it, as kSkipTabs does for tabs.
  const Case cases[] = {
      {"1 5", 0, 0, 0, kOk, 105.0},  // blank as zero
      {"1 5", 0, 0, kBN, kOk, 15.0},
      {"15  ", 0, 1, 0, kOk, 150.0},
      {"15  ", 0, 1, kBN, kOk, 1.5},
      {"1.5E2 ", 0, 0, 0, kOk, 1.5e20},
      {"1.5E 2", 0, 0, 0, kOk, 150.0},
      {"1.5E 2", 0, 0, kBN, kOk, 150.0},
      {"- 1.5", 0, 0, kBN, kOk, -1.5},
      {"   ", 0, 0, 0, kOk, 0.0},
      {"   ", 0, 0, kBN, kOk, 0.0},
      {" \t\n\v\f\r 7", 0, 0, 0, kOk, 7.0},  // leading white space
      {"1\t0", 0, 0, 0, kInvalid, 0.0},
      {"1\t0", 0, 0, kSkipTabs, kOk, 10.0},
      {"1.5\t", 0, 0, kSkipTabs, kOk, 1.5},
      {"1,000.5", 0, 0, 0, kInvalid, 0.0},
      {"1,000.5", 0, 0, kSkipCommas, kOk, 1000.5},
      {"1_000_000", 0, 0, 0, kInvalid, 0.0},
      {"1_000_000", 0, 0, kSkipUnderscores, kOk, 1e6},
      {"1.5E1_0", 0, 0, kSkipUnderscores, kOk, 1.5e10},
      {"1.5 x", 0, 0, kBN, kInvalid, 0.0},
      {"1.5\n", 0, 0, 0, kInvalid, 0.0},
  };
  for (const Case& c : cases) check_both(c);
}

// The first 19 significant digits are gathered in one integer, the rest
// only counted: runs of digits that reach or pass the 19th, before and
// after the point, between blanks, and behind leading zeros.
TEST_F(RealInput, DigitRunsAroundTheNineteenthDigit) {
  // Digits past the 19th before the point must still raise the power of ten:
  // "1234567890123456789012.000" has three of them, so the gathered integer is scaled by 10^3, and
  // the zeros after the point add nothing. Reading the blank as a digit in "1234567890123456789 1"
  // makes 21 digits instead of 20, hence e20 against e19.
  const Case cases[] = {
      {"1234567890123456789", 0, 0, 0, kOk, 1234567890123456789.0},
      {"12345678901234567890.5", 0, 0, 0, kOk, 1.2345678901234567e19},
      {"1234567890123456789012.000", 0, 0, 0, kOk, 1.2345678901234568e21},
      {"0.000000000000000000001234567890123456789012", 0, 0, 0, kOk, 1.2345678901234568e-21},
      {"9999999999999999999.9", 0, 0, 0, kOk, 1e19},
      {"1234567890123456789 1", 0, 0, 0, kOk, 1.2345678901234568e20},  // the blank is a digit
      {"1234567890123456789 1", 0, 0, kBN, kOk, 12345678901234567891.0},
      {"000000000000000000000000000012.5", 0, 0, 0, kOk, 12.5},
      {"-1.428571428571429E-005", 0, 0, 0, kOk, -1.428571428571429e-05},
      {"  2.5E1  ", 0, 0, kBN, kOk, 25.0},  // padding on both sides
      {"  2.5E1  ", 0, 0, 0, kOk, 2.5e100},  // ... where trailing blanks are digits of the exponent
  };
  // Double alone, since a float's 24-bit significand would hide a mistake in the late digits.
  for (const Case& c : cases) check<double>(c, c.value);
}

TEST_F(RealInput, SignsZerosAndInvalidFields) {
  // The sign survives if at least one digit was read: "-0" is -0, but "-", "-." and "- " are +0,
  // so a blank straight after the sign does not count as a digit here. In the last row the literal
  // is split because "\02" would be read as one octal escape, and the explicit length 3 keeps the
  // zero byte and the character after it.
  const Case cases[] = {
      {"", 0, 0, 0, kOk, 0.0},
      {"+", 0, 0, 0, kOk, 0.0},
      {"-", 0, 0, 0, kOk, 0.0},  // a sign alone is +0
      {".", 0, 0, 0, kOk, 0.0},
      {"-.", 0, 0, 0, kOk, 0.0},
      {"- ", 0, 0, 0, kOk, 0.0},
      {"-0", 0, 0, 0, kOk, -0.0},  // zero digits keep their sign
      {"-0.000E5", 0, 0, 0, kOk, -0.0},
      {"-00000000000000000000000000000000000", 0, 0, 0, kOk, -0.0},
      {"+12", 0, 0, 0, kOk, 12.0},
      {".5", 0, 0, 0, kOk, 0.5},
      {"5.", 0, 0, 0, kOk, 5.0},
      {"1.2.3", 0, 0, 0, kInvalid, 0.0},
      {"--1", 0, 0, 0, kInvalid, 0.0},
      {"abc", 0, 0, 0, kInvalid, 0.0},
      {"-1x", 0, 0, 0, kInvalid, 0.0},
      {"0x1p3", 0, 0, 0, kInvalid, 0.0},
      {std::string("1\0" "2", 3), 0, 0, 0, kInvalid, 0.0},
  };
  for (const Case& c : cases) check_both(c);
}

TEST_F(RealInput, InfinityAndNaN) {
  // The words match in any letter case but must be complete: "in", "infin" and "infinityy" fail.
  // Trailing blanks are padding here even without kBN, unlike after a number, where they would be
  // zero digits.
  const Case cases[] = {
      {"  -infinity", 0, 0, 0, kOk, -kInf},
      {"inf", 0, 0, 0, kOk, kInf},
      {"+InFiNiTy", 0, 0, 0, kOk, kInf},
      {"Inf   ", 0, 0, 0, kOk, kInf},  // padding after the word
      {"- inf", 0, 0, kBN, kOk, -kInf},
      {"INFX", 0, 0, 0, kInvalid, 0.0},
      {"infin", 0, 0, 0, kInvalid, 0.0},
      {"infinityy", 0, 0, 0, kInvalid, 0.0},
      {"1inf", 0, 0, 0, kInvalid, 0.0},
      {"NaN(1)", 0, 0, 0, kInvalid, 0.0},
      {"nana", 0, 0, 0, kInvalid, 0.0},
      {"in", 0, 0, 0, kInvalid, 0.0},
  };
  for (const Case& c : cases) check_both(c);

  // The default quiet NaN, whatever sign was written.
  for (const char* text : {"nan", "NaN", "+NAN", "-nan", "  nAn  "}) {
    SCOPED_TRACE(text);
    auto length = static_cast<std::int32_t>(std::strlen(text));
    float single = 0;
    double real = 0;
    EXPECT_EQ(cvt_text_to_ieee_s(text, length, 0, 0, 0, &single), 0);
    EXPECT_EQ(cvt_text_to_ieee_t(text, length, 0, 0, 0, &real), 0);
    // Sign bit, full exponent and top fraction bit set, even for "+NAN". Bits are needed because a
    // NaN compares unequal to itself.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(single), 0xFFC00000U);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(real), 0xFFF8000000000000U);
  }
}

TEST_F(RealInput, NegativeLengthStoresZero) {
  // Starting at 1 exposes both mistakes: leaving the result untouched and converting the "1"
  // despite its length would each leave 1 instead of 0.
  float single = 1;
  double real = 1;
  EXPECT_EQ(cvt_text_to_ieee_s("1", -1, 0, 0, 0, &single), 1);
  EXPECT_EQ(cvt_text_to_ieee_t("1", -5, 0, 0, 0, &real), 1);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(single), 0U);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(real), 0U);
  // A negative length has its own status, unlike an empty field of length 0, which converts to
  // zero successfully.
  EXPECT_EQ(text_to_real("1", -1, 0, 0, 0, &real), RealInputStatus::kNoCharacters);
}

TEST_F(RealInput, RangeLimitsOfSingle) {
  // This is 2^-149, so the tie with zero lies at 2^-150, about 7.006E-46. The two long rows below
  // sit on that tie and just under it.
  const float smallest = std::numeric_limits<float>::denorm_min();
  // The largest float is 2^128 - 2^104, so the tie with 2^128 is 2^128 - 2^103, the 39-digit
  // number ending in 448; one less stays finite. Ties go away from zero, not to even: 16777217 is
  // 2^24 + 1 and becomes 16777218, where half to even would give 16777216. With kUnderflowFails a
  // nonzero field with a subnormal or zero result reports underflow, yet the rounded value is
  // still stored.
  const Case cases[] = {
      {"3.5E38", 0, 0, 0, kOverflow, kInfF},
      {"-3.5E38", 0, 0, 0, kOverflow, -kInfF},
      {"3.4028234E38", 0, 0, 0, kOk, std::numeric_limits<float>::max()},
      {"340282356779733661637539395458142568448", 0, 0, 0, kOverflow, kInfF},  // halfway to 2^128: away
      {"340282356779733661637539395458142568447", 0, 0, 0, kOk, std::numeric_limits<float>::max()},
      {"3.4028235677973367E38", 0, 0, 0, kOverflow, kInfF},
      {"1E-50", 0, 0, 0, kOk, 0.0},
      {"1E-50", 0, 0, kUnderflowFails, kUnderflowStatus, 0.0},
      {"-1E-50", 0, 0, 0, kOk, -0.0},
      {"1E-40", 0, 0, 0, kOk, 9.99994610111476e-41},
      {"1E-40", 0, 0, kUnderflowFails, kUnderflowStatus, 9.99994610111476e-41},
      {"1.17549435E-38", 0, 0, kUnderflowFails, kOk, std::numeric_limits<float>::min()},
      {"0", 0, 0, kUnderflowFails, kOk, 0.0},  // zero is not an underflow
      {"7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625E-46",
       0, 0, 0, kOk, smallest},  // half the smallest subnormal: away from zero
      {"7.006492321624085354618647916449580656401309709382578858785341419448955413429303007433190941810607910156E-46",
       0, 0, 0, kOk, 0.0},
      {"16777217", 0, 0, 0, kOk, 16777218.0},  // halfway: away from zero
      {"-16777217", 0, 0, 0, kOk, -16777218.0},
      {"16777219", 0, 0, 0, kOk, 16777220.0},
  };
  // Float alone, because these limits do not exist for double: 3.5E38 is an ordinary finite
  // double.
  for (const Case& c : cases) check<float>(c, static_cast<float>(c.value));
}

TEST_F(RealInput, RangeLimitsOfDouble) {
  const double smallest = std::numeric_limits<double>::denorm_min();
  // The 17-digit rows bracket the rounding boundaries. Half the smallest subnormal is about
  // 2.47032822920623272E-324, so a last digit of 7 gives zero and 8 gives the subnormal. The
  // overflow boundary is about 1.79769313486231581E308, so ...158 stays finite and ...159 does
  // not. Negating a k or d of -2147483648 does not fit 32 bits, so the exponent sum needs a wider
  // type.
  const Case cases[] = {
      {"1.7976931348623157E308", 0, 0, 0, kOk, std::numeric_limits<double>::max()},
      {"1.7976931348623158E308", 0, 0, 0, kOk, std::numeric_limits<double>::max()},
      {"1.7976931348623159E308", 0, 0, 0, kOverflow, kInf},
      {"1E309", 0, 0, 0, kOverflow, kInf},
      {"4.9406564584124654E-324", 0, 0, 0, kOk, smallest},
      {"2.4703282292062328E-324", 0, 0, 0, kOk, smallest},
      {"2.4703282292062327E-324", 0, 0, 0, kOk, 0.0},
      {"2.4703282292062327E-324", 0, 0, kUnderflowFails, kUnderflowStatus, 0.0},
      {"4.9406564584124654E-324", 0, 0, kUnderflowFails, kUnderflowStatus, smallest},
      {"2.2250738585072014E-308", 0, 0, kUnderflowFails, kOk, std::numeric_limits<double>::min()},
      {"2.2250738585072011E-308", 0, 0, 0, kOk, 2.225073858507201e-308},  // largest subnormal
      {"1E-400", 0, 0, 0, kOk, 0.0},
      {"1", 2147483647, 0, 0, kOk, 0.0},  // extreme k and d stay exact integers
      {"1", -2147483647 - 1, 0, 0, kOverflow, kInf},
      {"1", 0, 2147483647, 0, kOk, 0.0},
      {"1", 0, -2147483647 - 1, 0, kOverflow, kInf},
      {"9007199254740992", 0, 0, 0, kOk, 9007199254740992.0},
      {"9007199254740993", 0, 0, 0, kOk, 9007199254740994.0},  // halfway: away from zero
      {"-9007199254740993", 0, 0, 0, kOk, -9007199254740994.0},
      {"9007199254740995", 0, 0, 0, kOk, 9007199254740996.0},
      {"0.3", 0, 0, 0, kOk, 0.3},
      {"123456789012345678901234567890", 0, 0, 0, kOk, 123456789012345678901234567890.0},
  };
  for (const Case& c : cases) check<double>(c, c.value);
}

// More than 27 significant digits: the digits past the midpoint's own
// decide the rounding, however far out they are.
TEST_F(RealInput, LongDigitStringsRoundByEveryDigit) {
  // Exactly halfway between 1 and the next double, written with all its 54 digits. Shortening it
  // would turn the tie into an ordinary value below the midpoint.
  const std::string midpoint = "1.00000000000000011102230246251565404236316680908203125";  // 1 + 2^-53
  // The neighbour of 1, where the tie goes because it rounds away from zero; half to even would
  // give 1.0.
  const double above = 1.0 + std::ldexp(1.0, -52);
  // The digits ...124 followed by 2000 nines stay just below the midpoint and give 1.0, so a tail
  // must not be rounded up into a tie. In the rows without a point, 53 digits of the midpoint
  // follow its leading 1, and d grows by one per further digit: 54 with the blank ignored, 55 with
  // it read as 0.
  const Case cases[] = {
      {midpoint, 0, 0, 0, kOk, above},
      {midpoint + std::string(2000, '0'), 0, 0, 0, kOk, above},
      {midpoint + std::string(2000, '0') + "1", 0, 0, 0, kOk, above},
      {"1.00000000000000011102230246251565404236316680908203124" + std::string(2000, '9'), 0, 0, 0, kOk, 1.0},
      {"-" + midpoint, 0, 0, 0, kOk, -above},
      {"0." + std::string(5000, '0') + "100000000000000011102230246251565404236316680908203125E5001", 0, 0, 0, kOk,
       above},
      {"100000000000000011102230246251565404236316680908203124 9", 0, 55, 0, kOk, 1.0},  // a blank digit
      {"100000000000000011102230246251565404236316680908203124 9", 0, 54, kBN, kOk, 1.0},
      {"100000000000000011102230246251565404236316680908203125 1", 0, 55, 0, kOk, above},
      {"1000000000000000111022302462515654042363166809082031250", 0, 54, 0, kOk, above},
  };
  for (const Case& c : cases) check<double>(c, c.value);
}

// Overflow, underflow, subnormal and inexact results with every processor
// exception unmasked (denormal operand included): the conversion must not
// trap.  Results are read as integers, never loaded as reals.
TEST_F(RealInput, ConvertsWithEveryTrapUnmasked) {
  struct Bits {
    const char* text;
    std::uint64_t real;
    std::uint32_t single;
  };
  // The same text can land in different classes: 1E-40 is normal as a double but subnormal as a
  // single, and 4.9E-324 is the smallest double but zero as a single. The last row is the midpoint
  // 1 + 2^-53, which rounds up to the next double but is plain 1 in single precision.
  const Bits cases[] = {
      {"1E400", 0x7FF0000000000000U, 0x7F800000U},
      {"-1E-400", 0x8000000000000000U, 0x80000000U},
      {"4.9E-324", 0x1U, 0x0U},
      {"1E-40", 0x37A16C262777579CU, 0x000116C2U},
      {"0.1", 0x3FB999999999999AU, 0x3DCCCCCDU},
      {"nan", 0xFFF8000000000000U, 0xFFC00000U},
      {"1.00000000000000011102230246251565404236316680908203125", 0x3FF0000000000001U, 0x3F800000U},
  };
  // From here on an exception raised in this thread would trap, so the loop below handles the
  // results as integers and does no real arithmetic of its own.
  host::fp_load_control(0, kFpControlMask);
  for (const Bits& c : cases) {
    std::uint64_t real = 0;
    std::uint32_t single = 0;
    auto length = static_cast<std::int32_t>(std::strlen(c.text));
    // The routine stores straight into integer storage. Going through a double variable could load
    // a subnormal into an x87 register, which would itself raise the denormal-operand exception.
    cvt_text_to_ieee_t(c.text, length, 0, 0, 0, reinterpret_cast<double*>(&real));
    cvt_text_to_ieee_s(c.text, length, 0, 0, 0, reinterpret_cast<float*>(&single));
    EXPECT_EQ(real, c.real) << c.text;
    EXPECT_EQ(single, c.single) << c.text;
  }
}

}  // namespace
}  // namespace zandor
