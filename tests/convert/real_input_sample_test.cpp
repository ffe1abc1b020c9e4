// A large sample of decimal texts converted by cvt_text_to_ieee_t and
// cvt_text_to_ieee_s and compared with the exact reference: random doubles
// and singles printed with 17 and 9 significant digits and with many more,
// exact halfway cases and their neighbours, the extremes of both formats,
// long digit strings, and the independent test data under tests/data.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "qelvmdd/cvt_real_input.h"
#include "tests/convert/real_input_fixture.h"
#include "tests/convert/real_input_reference.h"

namespace zandor {
namespace {

struct Expected {
  std::uint64_t double_bits;
  std::uint32_t single_bits;
};

// The reference result for plain decimal text (sign applied), or false.
bool reference_of(const std::string& text, Expected* expected, bool* tie = nullptr) {
  bool negative = false;
  std::string digits;
  std::int64_t exponent = 0;
  if (!reference::split_decimal(text, &negative, &digits, &exponent)) return false;
  reference::Rounded real = reference::round_double(digits, exponent);
  reference::Rounded single = reference::round_single(digits, exponent);
  expected->double_bits = real.away | (negative ? std::uint64_t{1} << 63 : 0);
  expected->single_bits = static_cast<std::uint32_t>(single.away) | (negative ? 0x80000000U : 0);
  if (tie != nullptr) *tie = real.tie;
  return true;
}

std::uint64_t converted_double(const std::string& text, std::uint32_t flags = 0) {
  double result = 0;
  cvt_text_to_ieee_t(text.data(), static_cast<std::int32_t>(text.size()), 0, 0, flags, &result);
  return std::bit_cast<std::uint64_t>(result);
}

std::uint32_t converted_single(const std::string& text, std::uint32_t flags = 0) {
  float result = 0;
  cvt_text_to_ieee_s(text.data(), static_cast<std::int32_t>(text.size()), 0, 0, flags, &result);
  return std::bit_cast<std::uint32_t>(result);
}

// Converts every text with both routines and compares with the reference.
void check_sample(const std::vector<std::string>& texts) {
  int failures = 0;
  for (const std::string& text : texts) {
    Expected expected{};
    ASSERT_TRUE(reference_of(text, &expected)) << text;
    std::uint64_t real = converted_double(text);
    std::uint32_t single = converted_single(text);
    if (real != expected.double_bits || single != expected.single_bits) {
      ADD_FAILURE() << text << ": double " << std::hex << real << " expected " << expected.double_bits
                    << ", single " << single << " expected " << expected.single_bits;
      if (++failures == 20) return;
    }
  }
}

std::string print(const char* format, int precision, double value) {
  char buffer[1200];
  std::snprintf(buffer, sizeof buffer, format, precision, value);
  return buffer;
}

// The exact decimal expansion of a long double, as digits, a point and an
// exponent, without trailing zeros.
std::string exact_text(long double value) {
  char buffer[1200];
  std::snprintf(buffer, sizeof buffer, "%.1100Le", value);
  std::string text = buffer;
  std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  mantissa.erase(mantissa.find_last_not_of('0') + 1);
  if (mantissa.back() == '.') mantissa.pop_back();
  return mantissa + text.substr(e);
}

// The same text with its last mantissa digit lowered by one and nines
// appended, and with a digit 1 appended: just below and just above.
std::string nudged_down(const std::string& text) {
  std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  std::size_t last = mantissa.find_last_of("123456789");
  mantissa[last] = static_cast<char>(mantissa[last] - 1);
  if (mantissa.find('.') == std::string::npos) mantissa += '.';
  return mantissa + std::string(25, '9') + text.substr(e);
}

std::string nudged_up(const std::string& text) {
  std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  if (mantissa.find('.') == std::string::npos) mantissa += '.';
  return mantissa + "0000000000000000000001" + text.substr(e);
}

class RealInputSample : public MaskedFpTest {};

// Random bit patterns of finite values.
double random_double(std::mt19937_64& random) {
  for (;;) {
    std::uint64_t bits = random();
    if ((bits & 0x7FF0000000000000U) != 0x7FF0000000000000U) return std::bit_cast<double>(bits);
  }
}

float random_single(std::mt19937_64& random) {
  for (;;) {
    auto bits = static_cast<std::uint32_t>(random());
    if ((bits & 0x7F800000U) != 0x7F800000U) return std::bit_cast<float>(bits);
  }
}

TEST_F(RealInputSample, RandomDoublesAndSinglesAtSeveralPrecisions) {
  std::mt19937_64 random(20240611);
  std::vector<std::string> texts;
  for (int i = 0; i < 20000; ++i) {
    double value = random_double(random);
    texts.push_back(print("%.*g", 17, value));
    texts.push_back(print("%.*g", 16, value));
    if (i % 4 == 0) texts.push_back(print("%.*e", 30 + i % 50, value));
    float single = random_single(random);
    texts.push_back(print("%.*g", 9, single));
    texts.push_back(print("%.*g", 8, single));
    if (i % 4 == 0) texts.push_back(print("%.*e", 20 + i % 40, single));
  }
  // Moderate magnitudes, where short texts take the fast path most often.
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 10000; ++i) {
    double value = unit(random) * std::pow(10.0, static_cast<int>(random() % 60) - 30);
    texts.push_back(print("%.*g", 1 + static_cast<int>(random() % 19), value));
  }
  check_sample(texts);
}

TEST_F(RealInputSample, HalfwayCasesRoundAwayFromZero) {
  std::mt19937_64 random(7);
  std::vector<std::string> texts;
  int ties = 0;
  auto add_midpoint = [&](long double low, long double high) {
    std::string text = exact_text((low + high) / 2);
    bool tie = false;
    Expected expected{};
    ASSERT_TRUE(reference_of(text, &expected, &tie)) << text;
    ties += tie;
    texts.push_back(text);
    texts.push_back("-" + text);
    texts.push_back(nudged_down(text));
    texts.push_back(nudged_up(text));
  };
  for (int i = 0; i < 3000; ++i) {
    // Over the whole range, and near 2^0 .. 2^90 where ties have short texts.
    double real = std::fabs(random_double(random));
    if (i % 2 == 1) real = std::ldexp(1.0 + std::ldexp(static_cast<double>(random() >> 12), -52), i % 91);
    if (real == std::numeric_limits<double>::max()) continue;
    add_midpoint(real, std::nextafter(real, 2 * real + 1));
    float single = std::fabs(random_single(random));
    if (i % 2 == 1) single = std::ldexp(1.0f + std::ldexp(static_cast<float>(random() >> 41), -23), i % 60 - 10);
    if (single == std::numeric_limits<float>::max()) continue;
    // A single's midpoint is a double midpoint only by accident; the
    // reference decides each format on its own.
    add_midpoint(single, std::nextafter(single, 2 * single + 1));
  }
  EXPECT_GE(ties, 3000);  // every double midpoint is a tie for the double format
  check_sample(texts);
}

TEST_F(RealInputSample, ExtremesOfBothFormats) {
  std::vector<std::string> texts;
  auto around = [&](long double low, long double high) {
    std::string text = exact_text((low + high) / 2);
    texts.insert(texts.end(), {text, nudged_down(text), nudged_up(text), exact_text(low), exact_text(high)});
  };
  using D = std::numeric_limits<double>;
  using F = std::numeric_limits<float>;
  around(0, D::denorm_min());
  around(D::denorm_min(), 2 * D::denorm_min());
  around(std::nextafter(D::min(), 0.0), D::min());
  around(D::min(), std::nextafter(D::min(), 1.0));
  around(std::nextafter(D::max(), 0.0), D::max());
  around(D::max(), std::ldexp(1.0L, 1024));
  around(0, F::denorm_min());
  around(F::denorm_min(), 2 * F::denorm_min());
  around(std::nextafter(F::min(), 0.0f), F::min());
  around(std::nextafter(F::max(), 0.0f), F::max());
  around(F::max(), std::ldexp(1.0L, 128));
  for (const char* text : {"1e-342", "1e-343", "9.99999999999999999999e-325", "2e-324", "3e-324", "1e308", "1e309",
                           "1.8e308", "1e-45", "1e-46", "7e-46", "8e-46", "3.5e38", "3.4e38", "1e39"})
    texts.push_back(text);
  check_sample(texts);
}

TEST_F(RealInputSample, LongDigitStrings) {
  std::mt19937_64 random(99);
  std::vector<std::string> texts;
  for (int i = 0; i < 2000; ++i) {
    std::string text = std::to_string(1 + random() % 9) + ".";
    int count = 20 + static_cast<int>(random() % (i % 10 == 0 ? 1500 : 120));
    for (int j = 0; j < count; ++j) text += static_cast<char>('0' + random() % 10);
    text += 'e';
    text += std::to_string(static_cast<int>(random() % 700) - 350);
    texts.push_back(text);
  }
  // Midpoints with their whole expansion (hundreds of digits), far from 1.
  for (int i = 0; i < 300; ++i) {
    double real = std::ldexp(1.0 + std::ldexp(static_cast<double>(random() >> 12), -52), -1074 + 4 * i);
    std::string text = exact_text((static_cast<long double>(real) + std::nextafter(real, 2 * real)) / 2);
    texts.insert(texts.end(), {text, nudged_down(text), nudged_up(text)});
  }
  check_sample(texts);
}

// ---- The independent test data ----

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// Fortran forms to plain decimal for the reference: D and Q exponents to e,
// an exponent given by a sign alone gets its e.
std::string plain_form(const std::string& text) {
  std::string plain;
  for (char c : text) {
    if (c == 'D' || c == 'd' || c == 'Q' || c == 'q') c = 'e';
    if ((c == '+' || c == '-') && !plain.empty() && plain.back() != 'e' && plain.back() != 'E') plain.push_back('e');
    plain.push_back(c);
  }
  return plain;
}

// Lines "f16 f32 f64 text": both routines against f32 and f64, except that an
// exact halfway case (the data rounds it to even) takes the reference's
// rounding away from zero.
void check_data_file(const std::string& path, std::uint32_t flags, int* checked) {
  std::vector<std::string> lines = lines_of(path);
  ASSERT_FALSE(lines.empty()) << path;
  int failures = 0;
  for (const std::string& line : lines) {
    if (line.size() < 32) continue;
    std::uint32_t single = static_cast<std::uint32_t>(std::stoul(line.substr(5, 8), nullptr, 16));
    std::uint64_t real = std::stoull(line.substr(14, 16), nullptr, 16);
    std::string text = line.substr(31);
    Expected reference{};
    if (reference_of(plain_form(text), &reference)) {
      bool negative = false;
      std::string digits;
      std::int64_t exponent = 0;
      reference::split_decimal(plain_form(text), &negative, &digits, &exponent);
      reference::Rounded r = reference::round_double(digits, exponent);
      reference::Rounded s = reference::round_single(digits, exponent);
      // The reference agrees with the data wherever both round the same way.
      EXPECT_EQ(r.even, real) << path << ": " << text;
      EXPECT_EQ(s.even, single) << path << ": " << text;
      real = r.away;
      single = static_cast<std::uint32_t>(s.away);
    }
    std::uint64_t got_real = converted_double(text, flags);
    std::uint32_t got_single = converted_single(text, flags);
    if (got_real != real || got_single != single) {
      ADD_FAILURE() << path << ": " << text << std::hex << ": double " << got_real << " expected " << real
                    << ", single " << got_single << " expected " << single;
      if (++failures == 20) return;
    }
    ++*checked;
  }
}

const char* const kParseNumberFiles[] = {"exhaustive-float16", "freetype-2-7",      "google-wuffs",
                                         "lemire-fast-float",  "more-test-cases",   "tencent-rapidjson"};

TEST_F(RealInputSample, ParseNumberTestData) {
  int checked = 0;
  for (const char* name : kParseNumberFiles)
    check_data_file(std::string(ZANDOR_TEST_DATA) + "/real_input/parse-number-fxx/" + name + ".txt", 0, &checked);
  EXPECT_GT(checked, 2500);
}

// Read as by Fw.0 or Ew.0 with BN and no scale factor.
TEST_F(RealInputSample, FortranSyntaxVariants) {
  int checked = 0;
  check_data_file(std::string(ZANDOR_TEST_DATA) + "/real_input/fortran-syntax-variants.txt",
                  QELVMDD_CVT_IGNORE_BLANKS, &checked);
  EXPECT_EQ(checked, 600);
}

// Lines "float64 %b 5e+125 6653062250012735p+365": decimal in, mantissa and
// power of two out.
TEST_F(RealInputSample, PaxsonHardCases) {
  int checked = 0;
  for (const std::string& line : lines_of(std::string(ZANDOR_TEST_DATA) + "/real_input/go-strconv/testfp.txt")) {
    std::istringstream fields(line);
    std::string type, format, input, output;
    if (!(fields >> type >> format >> input >> output) || format != "%b" || type[0] == '#') continue;
    std::size_t p = output.find('p');
    double value = std::ldexp(static_cast<double>(std::stoll(output.substr(0, p))), std::stoi(output.substr(p + 1)));
    if (type == "float64") {
      EXPECT_EQ(converted_double(input), std::bit_cast<std::uint64_t>(value)) << input;
    } else {
      EXPECT_EQ(converted_single(input), std::bit_cast<std::uint32_t>(static_cast<float>(value))) << input;
    }
    ++checked;
  }
  EXPECT_EQ(checked, 68);
}

// The whole of the shared corpus, when ZANDOR_FLOAT_CORPUS names its
// float-parse folder (a longer check; skipped otherwise).
TEST_F(RealInputSample, WholeCorpusWhenGiven) {
  const char* folder = std::getenv("ZANDOR_FLOAT_CORPUS");
  if (folder == nullptr) GTEST_SKIP() << "ZANDOR_FLOAT_CORPUS is not set";
  int checked = 0;
  for (const char* name : kParseNumberFiles)
    check_data_file(std::string(folder) + "/parse-number-fxx/" + name + ".txt", 0, &checked);
  check_data_file(std::string(folder) + "/fortran-syntax-variants.txt", QELVMDD_CVT_IGNORE_BLANKS, &checked);
  EXPECT_GT(checked, 70000);
}

}  // namespace
}  // namespace zandor
