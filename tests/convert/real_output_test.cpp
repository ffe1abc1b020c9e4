// cvt_ieee_s_to_text_ex and cvt_ieee_t_to_text_ex called as compiled code and
// the format interpreter call them, checked byte for byte.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "convert/decimal_digits.h"
#include "convert/real_output.h"
#include "qelvmdd/cvt_real_output.h"

namespace {

constexpr std::int32_t E = QELVMDD_CVT_REAL_E;
constexpr std::int32_t F = QELVMDD_CVT_REAL_F;
constexpr std::int32_t D = QELVMDD_CVT_REAL_E | QELVMDD_CVT_REAL_LETTER_D;
constexpr std::int32_t G = 0;
constexpr std::int32_t SP = QELVMDD_CVT_REAL_PLUS;
constexpr std::int32_t EE = QELVMDD_CVT_REAL_EXPONENT_WIDTH;
constexpr std::int32_t MIN = QELVMDD_CVT_REAL_MINIMAL;
constexpr std::int32_t EN = QELVMDD_CVT_REAL_EN;
constexpr std::int32_t ES = QELVMDD_CVT_REAL_ES;
constexpr std::int32_t F90 = QELVMDD_CVT_REAL_G_ZERO_F;
constexpr std::int32_t kList = QELVMDD_CVT_REAL_LIST_CHOICE;
constexpr std::int32_t kKeep = QELVMDD_CVT_REAL_KEEP_MINUS;

struct Case {
  double value;
  std::int32_t w, k, d, limit, e, flags, options;
  const char* expected;
  std::int32_t status;
};

constexpr char kGuard = '#';

// The field with four guard bytes after it, which must survive.
template <class Real>
std::string convert(const Case& c, std::int32_t* status) {
  std::string buffer(static_cast<std::size_t>(c.w) + 4, kGuard);
  Real value;
  if constexpr (sizeof(Real) == 4)
    value = static_cast<Real>(c.value);
  else
    std::memcpy(&value, &c.value, sizeof value);  // a subnormal must not pass through x87
  if constexpr (sizeof(Real) == 4)
    *status = cvt_ieee_s_to_text_ex(&value, c.w, c.k, c.d, c.limit, c.e, c.flags, buffer.data(), 4, c.options);
  else
    *status = cvt_ieee_t_to_text_ex(&value, c.w, c.k, c.d, c.limit, c.e, c.flags, buffer.data(), 4, c.options);
  EXPECT_EQ(buffer.substr(buffer.size() - 4), std::string(4, kGuard)) << "written past the field";
  buffer.resize(static_cast<std::size_t>(c.w));
  return buffer;
}

// The case for a failure message, with the value as bits: streaming a
// subnormal through the C library can trap when denormal operands do.
std::string describe(const Case& c) {
  std::uint64_t bits;
  std::memcpy(&bits, &c.value, sizeof bits);
  char text[160];
  std::snprintf(text, sizeof text, "bits %016llX w=%d k=%d d=%d e=%d flags=0x%X options=%d",
                static_cast<unsigned long long>(bits), c.w, c.k, c.d, c.e, static_cast<unsigned>(c.flags),
                c.options);
  return text;
}

template <class Real>
void check(const Case& c) {
  std::int32_t status = -1;
  std::string field = convert<Real>(c, &status);
  EXPECT_EQ(field, c.expected) << describe(c);
  EXPECT_EQ(status, c.status) << describe(c);
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(RealOutput, SingleExamples) {
  const Case cases[] = {
      // E12.4, 1PE12.4, D12.4 of 123.456
      {123.456, 12, 0, 4, 0, 0, E, 0, "  0.1235E+03", 0},
      {123.456, 12, 1, 4, 0, 0, E, 0, "  1.2346E+02", 0},
      {123.456, 12, 0, 4, 0, 0, D, 0, "  0.1235D+03", 0},
      // -2PE12.4: the point, two zeros, then d + k digits
      {123.456, 12, -2, 4, 0, 0, E, 0, "  0.0012E+05", 0},
      // SP,E12.4
      {123.456, 12, 0, 4, 0, 0, E | SP, 0, " +0.1235E+03", 0},
      // E10.3 of zero; of negative zero, with and without the kept minus
      {0.0, 10, 0, 3, 0, 0, E, 0, " 0.000E+00", 0},
      {-0.0, 10, 0, 3, 0, 0, E, kKeep, "-0.000E+00", 0},
      {-0.0, 10, 0, 3, 0, 0, E, 0, " 0.000E+00", 0},
      // 1PE10.3 of zero: a zero ignores the scale factor
      {0.0, 10, 1, 3, 0, 0, E, 0, " 0.000E+00", 0},
      // F6.2, F4.2 (a value rounding to zero), F3.1 (overflow)
      {0.999, 6, 0, 2, 6, 0, F, 0, "  1.00", 0},
      {-0.004, 4, 0, 2, 4, 0, F, 0, "0.00", 0},
      {-0.004, 4, 0, 2, 4, 0, F, kKeep, "-.00", 0},
      {12.34, 3, 0, 1, 3, 0, F, 0, "***", 2},
      // G10.3: 0.0999 takes the E layout, 0.09999 rounds to 0.100 in F
      {0.0999, 10, 0, 3, 10, 0, G | F90, 0, " 0.999E-01", 0},
      {0.09999, 10, 0, 3, 10, 0, G | F90, 0, " 0.100    ", 0},
      // list-directed choice (G16.6E2, scale factor 1): 10^7 is E, below it F
      {1.0e7, 16, 1, 6, 16, 2, G | EE, kList, "    1.000000E+07", 0},
      {9999999.0, 16, 1, 6, 16, 2, G | EE, kList, "  9999999.000000", 0},
      {0.5, 16, 1, 6, 16, 2, G | EE, kList, "    5.000000E-01", 0},
      // NaN in F10.3; -Infinity does not fit F5.1
      {kNaN, 10, 0, 3, 10, 0, F, 0, " NaN      ", 10},
      {-kInf, 5, 0, 1, 5, 0, F, 0, "*****", 12},
      // EN12.3 and ES12.3; 12345 is a tie and rounds to the even digit
      {12345.0, 12, 0, 3, 0, 0, EN, 0, "  12.345E+03", 0},
      {12346.0, 12, 0, 3, 0, 0, ES, 0, "   1.235E+04", 0},
      {12345.0, 12, 0, 3, 0, 0, ES, 0, "   1.234E+04", 0},
      // list-directed REAL(4), G15.7E2 with scale factor 1
      {1.0, 15, 1, 7, 15, 2, G | EE, 0, "   1.000000    ", 0},
      {123.4567, 15, 1, 7, 15, 2, G | EE, 0, "   123.4567    ", 0},
      {0.0, 15, 1, 7, 15, 2, G | EE, 0, "  0.0000000E+00", 0},
      {1.0e10, 15, 1, 7, 15, 2, G | EE, 0, "  1.0000000E+10", 0},
      {0.03125, 15, 1, 7, 15, 2, G | EE, 0, "  3.1250000E-02", 0},
      // the smallest subnormal single
      {1.401298464324817e-45, 12, 0, 3, 0, 0, ES, 0, "   1.401E-45", 0},
      {-1.401298464324817e-45, 12, 0, 3, 0, 0, E, 0, "  -0.140E-44", 0},
  };
  for (const Case& c : cases) check<float>(c);
}

TEST(RealOutput, DoubleExamples) {
  const Case cases[] = {
      // E10.4 of 1.0D100: a three-digit exponent drops the letter; E10.4E2 overflows
      {1.0e100, 10, 0, 4, 0, 0, E, 0, "0.1000+101", 0},
      {1.0e100, 10, 0, 4, 0, 2, E | EE, 0, "**********", 2},
      {1.0e-100, 10, 0, 4, 0, 0, E, 0, "0.1000E-99", 0},
      {1.0e-101, 10, 0, 4, 0, 0, E, 0, "0.1000-100", 0},
      // E12.4E3: the letter stays, exponent of e digits
      {1.0, 12, 0, 4, 0, 3, E | EE, 0, " 0.1000E+001", 0},
      {1.0, 12, 0, 4, 0, 1, E | EE, 0, "   0.1000E+1", 0},
      // E16.4E4 and E16.4E5: the longest exponent written as one digit word, and one past it
      {1.0e-300, 16, 0, 4, 0, 4, E | EE, 0, "    0.1000E-0299", 0},
      {-1.0, 16, 0, 4, 0, 5, E | EE, 0, "  -0.1000E+00001", 0},
      // E10.0 overflows; 1PE10.0 has one digit and no fraction
      {1.0, 10, 0, 0, 0, 0, E, 0, "**********", 2},
      {1.0, 10, 1, 0, 0, 0, E, 0, "    1.E+00", 0},
      // 6PE12.4: more digits before the point than d + 1
      {1.0, 12, 6, 4, 0, 0, E, 0, "************", 2},
      // a negative d overflows, also for zero, whose scale factor is dropped
      {0.0, 12, 5, -2, 0, 0, E, 0, "************", 2},
      {0.0, 12, 0, -1, 0, 0, EN, 0, "************", 2},
      // the "0" before the point gives way to the sign
      {-0.5, 9, 0, 3, 0, 0, E, 0, "-.500E+00", 0},
      {0.5, 8, 0, 3, 0, 0, E, 0, ".500E+00", 0},
      // list-directed REAL(8), G24.15E3 with scale factor 1: F with 15
      // significant digits, ties to the even digit; E below 0.1 and from 10^15
      {1.0, 24, 1, 15, 24, 3, G | EE, 0, "   1.00000000000000     ", 0},
      {123456789012345.5, 24, 1, 15, 24, 3, G | EE, 0, "   123456789012346.     ", 0},
      {123456789012344.5, 24, 1, 15, 24, 3, G | EE, 0, "   123456789012344.     ", 0},
      {0.05, 24, 1, 15, 24, 3, G | EE, 0, "  5.000000000000000E-002", 0},
      {0.012345678901234501, 24, 1, 15, 24, 3, G | EE, 0, "  1.234567890123450E-002", 0},
      {1.0e15, 24, 1, 15, 24, 3, G | EE, 0, "  1.000000000000000E+015", 0},
      {12345678901234550.0, 24, 1, 15, 24, 3, G | EE, 0, "  1.234567890123455E+016", 0},
      {1.7976931348623157e308, 24, 1, 15, 24, 3, G | EE, 0, "  1.797693134862316E+308", 0},
      {4.9406564584124654e-324, 24, 1, 15, 24, 3, G | EE, 0, "  4.940656458412465E-324", 0},
      // rounding to 15 digits carries: the digits at 17 places decide
      {0.99999999999999989, 24, 1, 15, 24, 3, G | EE, 0, "   1.00000000000000     ", 0},
      {0.099999999999999992, 24, 1, 15, 24, 3, G | EE, 0, "  0.100000000000000     ", 0},
      {999999999999999.5, 24, 1, 15, 24, 3, G | EE, 0, "  9.999999999999995E+014", 0},
      // EN: carries into another power of a thousand, zero, a tie
      {999.96, 9, 0, 1, 0, 0, EN, 0, "  1.0E+03", 0},
      {99.96, 9, 0, 1, 0, 0, EN, 0, "100.0E+00", 0},
      {0.0, 10, 0, 3, 0, 0, EN, 0, " 0.000E+00", 0},
      {1.125, 10, 0, 2, 0, 0, EN, 0, "  1.12E+00", 0},
      {-0.012345, 12, 0, 3, 0, 0, EN, 0, " -12.345E-03", 0},
      // ES10.3 of zero
      {0.0, 10, 0, 3, 0, 0, ES, 0, " 0.000E+00", 0},
      // 1PF8.2 and -1PF10.4: the value is scaled before the digits
      {1.5, 8, 1, 2, 8, 0, F, 0, "   15.00", 0},
      {0.15, 10, -1, 4, 10, 0, F, 0, "    0.0150", 0},
      {1.0e300, 20, 100, 2, 20, 0, F, 0, "********************", 2},
      // SP with F: "+" for a positive value, none for zero
      {1.0, 6, 0, 2, 6, 0, F | SP, 0, " +1.00", 0},
      {0.0, 6, 0, 2, 6, 0, F | SP, 0, "  0.00", 0},
      // F10.2 with an integer-digit limit of 3
      {1234.5, 10, 0, 2, 3, 0, F, 0, "**********", 2},
      {123.45, 10, 0, 2, 3, 0, F, 0, "    123.45", 0},
      // F5.3: a positive value uses the last position for the "0"
      {0.25, 5, 0, 3, 5, 0, F, 0, "0.250", 0},
      {-0.25, 5, 0, 3, 5, 0, F, 0, "-.250", 0},
      // G10.3 of zero: Fortran 90 rule, E layout without it, list choice
      {0.0, 10, 0, 3, 10, 0, G | F90, 0, "  0.00    ", 0},
      {0.0, 10, 0, 3, 10, 0, G, 0, " 0.000E+00", 0},
      {0.0, 10, 0, 3, 10, 0, G | F90, kList, "     0.000", 0},
      {0.0, 10, 0, 0, 10, 0, G | F90, 0, "**********", 2},
      // G10.3 across the range of the F branch
      {123.4, 10, 0, 3, 10, 0, G | F90, 0, "  123.    ", 0},
      {99.96, 10, 0, 3, 10, 0, G | F90, 0, "  100.    ", 0},
      {999.6, 10, 0, 3, 10, 0, G | F90, 0, " 0.100E+04", 0},
      {0.5, 10, 0, 3, 10, 0, G | F90, 0, " 0.500    ", 0},
      {1234.0, 10, 2, 3, 10, 0, G | F90, 0, " 12.34E+02", 0},
      // G11.3E3: four positions kept at the right become five
      {1.5, 11, 0, 3, 11, 3, G | EE | F90, 0, "  1.50     ", 0},
      // G3.1 leaves no room for the F branch
      {1.5, 3, 0, 1, 3, 0, G | F90, 0, "***", 2},
      // the smallest subnormal double
      {4.9406564584124654e-324, 12, 0, 4, 0, 0, ES, 0, "  4.9407-324", 0},
      {4.9406564584124654e-324, 12, 0, 4, 12, 0, F, 0, "      0.0000", 0},
      {-4.9406564584124654e-324, 12, 0, 4, 12, 0, F, kKeep, "     -0.0000", 0},
      // E48.40: 37 significant digits, then zeros
      {0.1, 48, 0, 40, 0, 0, E, 0, "  0.1000000000000000055511151231257827021000E+00", 0},
      // special values
      {kInf, 10, 0, 3, 10, 0, F, 0, " Infinity ", 12},
      {-kInf, 10, 0, 1, 10, 0, F, 0, " -Infinity", 12},
      {-kInf, 9, 0, 1, 0, 0, E, 0, "*********", 12},
      {-kNaN, 6, 0, 1, 0, 0, ES, 0, " NaN  ", 10},
      {kNaN, 3, 0, 1, 0, 0, G, 0, "***", 10},
      {kInf, 8, 0, 1, 0, 0, E | MIN, 0, "Infinity", 12},
  };
  for (const Case& c : cases) check<double>(c);
}

// The G rule written out plainly: the digits rounded at max(d + 2, m)
// places choose between F (with d - n digits and four blanks kept at the
// right) and E.  edit_real, which reads fewer digits where it can, must give
// the same field.
template <class Real>
std::string g_by_the_rule(const Real& value, std::int32_t w, std::int32_t d) {
  std::int32_t m = sizeof(Real) == 4 ? 9 : 17;
  zandor::DecimalDigits digits;
  std::int32_t status = zandor::generate_fixed(value, d + 2 > m ? d + 2 : m, 1 << 20, &digits);
  std::int32_t n = digits.exponent;
  bool use_f = false;
  if (status == 0 && n >= -1 && n < d + 1) {
    std::int32_t nines = 0;
    while (nines < d && digits.digit(nines) == '9') ++nines;
    bool carries = nines == d && digits.digit(d) >= '5';
    use_f = carries ? n < d : n != -1;
    if (carries) ++n;
  }
  std::string field(static_cast<std::size_t>(w), '?');
  if (use_f) {
    zandor::edit_real(value, zandor::RealEdit{w - 4, 0, d - n, w, 0, F, 0}, field.data());
    field.replace(static_cast<std::size_t>(w - 4), 4, "    ");
  } else {
    zandor::edit_real(value, zandor::RealEdit{w, 0, d, 0, 0, E, 0}, field.data());
  }
  return field;
}

template <class Real>
void check_g_selection(const std::vector<Real>& values) {
  int failures = 0;
  for (const Real& value : values) {
    for (std::int32_t d = 1; d <= 18 && failures < 10; ++d) {
      std::int32_t w = d + 12;
      std::string field(static_cast<std::size_t>(w), '?');
      zandor::edit_real(value, zandor::RealEdit{w, 0, d, w, 0, G | F90, 0}, field.data());
      std::string expected = g_by_the_rule(value, w, d);
      if (field != expected && ++failures <= 10)
        ADD_FAILURE() << "G" << w << "." << d << ": got [" << field << "], by the rule [" << expected << "]";
    }
  }
}

// Values just around the points where rounding to d digits carries into
// another power of ten (10^j - 0.5 x 10^(j-d)), and spread over the decades.
template <class Real>
std::vector<Real> g_boundary_values() {
  using Bits = std::conditional_t<sizeof(Real) == 4, std::uint32_t, std::uint64_t>;
  std::vector<Real> values;
  for (int d = 1; d <= 18; ++d) {
    for (int j = -3; j <= d + 2; ++j) {
      std::string text = std::string(static_cast<std::size_t>(d), '9') + "5e" + std::to_string(j - d - 1);
      Real centre = static_cast<Real>(std::strtod(text.c_str(), nullptr));
      Bits bits;
      std::memcpy(&bits, &centre, sizeof bits);
      for (Bits near = bits - 3; near != bits + 4; ++near) {
        Real value;
        std::memcpy(&value, &near, sizeof value);
        values.push_back(value);
        values.push_back(-value);
      }
    }
  }
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> exponent(-4, 20);
  for (int i = 0; i < 3000; ++i) values.push_back(static_cast<Real>(std::pow(10.0, exponent(random))));
  return values;
}

TEST(RealOutput, GSelectionFollowsTheRoundingAtMaxDPlus2Places) {
  check_g_selection(g_boundary_values<double>());
  check_g_selection(g_boundary_values<float>());
}

// Minimal width: the text starts the field and blanks follow.
TEST(RealOutput, MinimalWidthPutsTheTextFirst) {
  const Case cases[] = {
      {1.5, 12, 0, 3, 12, 0, F | MIN, 0, "1.500       ", 0},
      {-0.25, 12, 0, 3, 12, 0, F | MIN, 0, "-0.250      ", 0},
      {0.25, 12, 0, 3, 12, 0, F | MIN, 0, "0.250       ", 0},
      // list-directed complex parts: G14.7E2 with scale factor 1
      {0.5, 14, 1, 7, 14, 2, G | EE | MIN, 0, "0.5000000     ", 0},
      {1.0e10, 14, 1, 7, 14, 2, G | EE | MIN, 0, "1.0000000E+10 ", 0},
      {0.0, 14, 1, 7, 14, 2, G | EE | MIN, 0, "0.0000000E+00 ", 0},
      {0.5, 14, 0, 3, 14, 0, E | MIN, 0, ".500E+00      ", 0},
      {kNaN, 14, 0, 3, 14, 0, F | MIN, 0, "NaN           ", 10},
  };
  for (const Case& c : cases) check<double>(c);

  char field[14];
  std::int32_t length = -1;
  zandor::RealEdit edit{14, 0, 3, 14, 0, F | MIN, 0};
  EXPECT_EQ(zandor::edit_real(-1.5, edit, field, &length), 0);
  EXPECT_EQ(length, 6);
  EXPECT_EQ(std::string(field, 6), "-1.500");
  edit.flags = F;
  EXPECT_EQ(zandor::edit_real(-1.5, edit, field, &length), 0);
  EXPECT_EQ(length, 14);
}

TEST(RealOutput, ShortFormsAndInvalidArguments) {
  double value = 123.456;
  float single = 123.456F;
  char field[12];
  EXPECT_EQ(cvt_ieee_t_to_text(&value, 12, 0, 4, 0, 0, E, field), 0);
  EXPECT_EQ(std::string(field, 12), "  0.1235E+03");
  EXPECT_EQ(cvt_ieee_s_to_text(&single, 12, 1, 4, 0, 0, E, field), 0);
  EXPECT_EQ(std::string(field, 12), "  1.2346E+02");
  // -0.004 rounds to zero: the short forms never keep the minus sign
  value = -0.004;
  EXPECT_EQ(cvt_ieee_t_to_text(&value, 4, 0, 2, 4, 0, F, field), 0);
  EXPECT_EQ(std::string(field, 4), "0.00");

  std::memset(field, kGuard, sizeof field);
  EXPECT_EQ(cvt_ieee_t_to_text(&value, -1, 0, 2, 0, 0, F, field), 6);
  EXPECT_EQ(cvt_ieee_t_to_text(nullptr, 12, 0, 2, 0, 0, F, field), 6);
  EXPECT_EQ(cvt_ieee_t_to_text(&value, 12, 0, 2, 0, 0, F, nullptr), 6);
  EXPECT_EQ(std::string(field, 12), std::string(12, kGuard));
  // width 0: nothing to write, and nothing fits
  EXPECT_EQ(cvt_ieee_t_to_text(&value, 0, 0, 2, 0, 0, F, field), 2);
  // huge d and e do not overflow the arithmetic
  EXPECT_EQ(cvt_ieee_t_to_text(&value, 12, 0, INT32_MAX, 0, 0, E, field), 2);
  EXPECT_EQ(cvt_ieee_t_to_text(&value, 12, 0, 4, 0, INT32_MAX, E | EE, field), 2);
  EXPECT_EQ(cvt_ieee_t_to_text(&value, 12, INT32_MIN, 4, 12, 0, F, field), 0);
  EXPECT_EQ(std::string(field, 12), "      0.0000");
  EXPECT_EQ(cvt_ieee_t_to_text(&value, 12, INT32_MAX, 4, 12, 0, F, field), 2);
  EXPECT_EQ(std::string(field, 12), std::string(12, '*'));
}

// A value passed at an address that is not aligned for its type.
TEST(RealOutput, ReadsUnalignedValues) {
  alignas(8) unsigned char storage[16];
  double value = 2.5;
  std::memcpy(storage + 1, &value, sizeof value);
  char field[6];
  EXPECT_EQ(cvt_ieee_t_to_text_ex(reinterpret_cast<const double*>(storage + 1), 6, 0, 2, 6, 0, F, field, 4, 0), 0);
  EXPECT_EQ(std::string(field, 6), "  2.50");
}

// The scale factor's arithmetic raises inexact (and here overflow) flags; the
// caller finds its flags and control settings as they were.
TEST(RealOutput, LeavesTheFloatingPointEnvironmentAlone) {
  std::feclearexcept(FE_ALL_EXCEPT);
  double value = 0.1;
  char field[20];
  EXPECT_EQ(cvt_ieee_t_to_text(&value, 10, -3, 6, 10, 0, F, field), 0);
  value = 1.0e300;
  EXPECT_EQ(cvt_ieee_t_to_text(&value, 20, 100, 2, 20, 0, F, field), 2);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
  std::feraiseexcept(FE_UNDERFLOW);
  EXPECT_EQ(cvt_ieee_t_to_text(&value, 20, -1, 2, 20, 0, F, field), 2);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_UNDERFLOW);
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
