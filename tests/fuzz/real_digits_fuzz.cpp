// The digit generator under real output against the C++ library's correctly
// rounded conversion: for the value in the first eight bytes (as a double,
// and its low half as a single) and a count from the ninth, the significant
// digits and N must match std::to_chars in scientific form, and the digits
// rounded at a number of places must match it in fixed form.
#include <charconv>
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "convert/decimal_digits.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// Digits without leading or trailing zeros and N of the text, which is
// "d.ddde+XX" or a fixed form such as "-0.00123".
struct Decimal {
  std::string digits;
  std::int32_t exponent = 0;
};

Decimal decimal_of(const char* text, const char* end) {
  Decimal out;
  std::int32_t before_point = 0;
  bool point = false;
  bool leading = true;
  for (const char* p = text; p < end; ++p) {
    if (*p == '-') continue;
    if (*p == '.') {
      point = true;
      continue;
    }
    if (*p == 'e') {  // the text is not terminated: read to `end` only
      const char* digits = p + 2;
      std::from_chars(digits, end, out.exponent);
      if (p[1] == '-') out.exponent = -out.exponent;
      break;
    }
    if (!point) ++before_point;
    if (leading && *p == '0') {
      if (point) --out.exponent;
      else --before_point;
      continue;
    }
    leading = false;
    out.digits += *p;
  }
  out.exponent += before_point;
  if (out.digits.empty()) return {};
  out.digits.erase(out.digits.find_last_not_of('0') + 1);
  return out;
}

Decimal held(const zandor::DecimalDigits& digits) {
  Decimal out{std::string(digits.digits(), static_cast<std::size_t>(digits.count)), digits.exponent};
  out.digits.erase(out.digits.find_last_not_of('0') + 1);
  return out;
}

template <class Real>
void run(const Real& value, std::int32_t count) {
  zandor::DecimalDigits digits;
  std::int32_t status = zandor::generate_significant(value, count, &digits);
  if (status != 0) return;  // zero, NaN and infinities are checked by the unit tests
  char text[512];
  std::fenv_t saved;
  std::feholdexcept(&saved);  // a subnormal operand must not trap
  std::int32_t kept = count < zandor::DecimalDigits::kMaxSignificant ? count : zandor::DecimalDigits::kMaxSignificant;
  std::to_chars_result result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, kept - 1);
  std::fesetenv(&saved);
  check(result.ec == std::errc());
  Decimal expected = decimal_of(text, result.ptr);
  Decimal got = held(digits);
  check(digits.count == kept);
  check(got.digits == expected.digits && got.exponent == expected.exponent);

  // Fixed mode at places giving `count` significant digits or, from a
  // count past 20, from 0 down to -19 of them: values that round to zero or
  // to the lowest place.
  std::int32_t exponent = zandor::decimal_exponent(value);
  std::int32_t places = (count <= 20 ? count : 21 - count) - exponent;
  if (places < 0 || places > 400 || exponent + places > zandor::DecimalDigits::kMaxSignificant) return;
  status = zandor::generate_fixed(value, places, 1 << 20, &digits);
  std::feholdexcept(&saved);
  result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, places);
  std::fesetenv(&saved);
  if (result.ec != std::errc()) return;  // longer than the buffer
  expected = decimal_of(text, result.ptr);
  if (expected.digits.empty()) {
    check(status == zandor::digit_status::kZero);
    return;
  }
  check(status == 0);
  got = held(digits);
  check(got.digits == expected.digits && got.exponent == expected.exponent);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  std::uint64_t bits;
  std::memcpy(&bits, data, sizeof bits);
  std::int32_t count = data[8] % 40 + 1;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  run(value, count);
  auto narrow = static_cast<std::uint32_t>(bits);
  float single;
  std::memcpy(&single, &narrow, sizeof single);
  run(single, count);
  return 0;
}
