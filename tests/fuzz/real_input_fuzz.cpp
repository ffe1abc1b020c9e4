// Fuzzes cvt_text_to_ieee_s and cvt_text_to_ieee_t.  The first input byte
// chooses the mode:
// - bit 7 clear: the rest is the field itself, with flags, k and d taken
//   from the next three bytes; the statuses and stored results must agree
//   with each other and with those of the general parse, and plain decimal
//   text read with no flags, k or d must match the exact reference;
// - bit 7 set: the rest becomes the digits of a plain decimal number with
//   a point and an exponent chosen by the next bytes, checked against the
//   exact reference.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "convert/real_input.h"
#include "qelvmdd/cvt_real_input.h"
#include "tests/convert/real_input_reference.h"

namespace {

using zandor::RealInputStatus;

[[noreturn]] void fail() { std::abort(); }

void check(bool condition) {
  if (!condition) fail();
}

// Runs both routines and checks that statuses, return values and results fit together.
void run(const std::string& text, std::int32_t k, std::int32_t d, std::uint32_t flags, std::uint64_t* real_bits,
         std::uint32_t* single_bits) {
  auto length = static_cast<std::int32_t>(text.size());
  double real = 1.0;
  float single = 1.0f;
  std::int32_t real_returned = cvt_text_to_ieee_t(text.data(), length, k, d, flags, &real);
  std::int32_t single_returned = cvt_text_to_ieee_s(text.data(), length, k, d, flags, &single);
  double real_again = 2.0;
  float single_again = 2.0f;
  RealInputStatus real_status = zandor::text_to_real(text.data(), length, k, d, flags, &real_again);
  RealInputStatus single_status = zandor::text_to_real(text.data(), length, k, d, flags, &single_again);
  *real_bits = std::bit_cast<std::uint64_t>(real);
  *single_bits = std::bit_cast<std::uint32_t>(single);
  check(*real_bits == std::bit_cast<std::uint64_t>(real_again));
  check(*single_bits == std::bit_cast<std::uint32_t>(single_again));
  check(real_returned == (real_status == RealInputStatus::kConverted ? 0 : 1));
  check(single_returned == (single_status == RealInputStatus::kConverted ? 0 : 1));
  // A syntax error is one for both formats, and stores +0.
  check((real_status == RealInputStatus::kInvalid) == (single_status == RealInputStatus::kInvalid));
  if (real_status == RealInputStatus::kInvalid) check(*real_bits == 0 && *single_bits == 0);
  if (real_status == RealInputStatus::kOverflow) check((*real_bits << 1) == 0xFFE0000000000000U);
  if (single_status == RealInputStatus::kOverflow) check((*single_bits << 1) == 0xFF000000U);
  if (real_status == RealInputStatus::kUnderflow) check(((*real_bits >> 52) & 0x7FF) == 0);
  if (single_status == RealInputStatus::kUnderflow) check(((*single_bits >> 23) & 0xFF) == 0);
}

// A tab after the field (skipped under QELVMDD_CVT_SKIP_TABS) keeps its
// value but sends it through the general parse instead of the one-pass
// reader of plain numbers: both must give the same status and result.
template <typename Real>
void compare_paths(const std::string& text, std::int32_t k, std::int32_t d, std::uint32_t flags) {
  std::string tabbed = text + "\t";
  Real plain = 1, general = 2;
  RealInputStatus plain_status = zandor::text_to_real(text.data(), static_cast<std::int32_t>(text.size()), k, d,
                                                       flags, &plain);
  RealInputStatus general_status = zandor::text_to_real(tabbed.data(), static_cast<std::int32_t>(tabbed.size()), k,
                                                         d, flags | QELVMDD_CVT_SKIP_TABS, &general);
  check(plain_status == general_status);
  check(std::memcmp(&plain, &general, sizeof plain) == 0);
}

void compare_with_reference(const std::string& text) {
  bool negative = false;
  std::string digits;
  std::int64_t exponent = 0;
  if (!zandor::reference::split_decimal(text, &negative, &digits, &exponent)) return;
  // An exponent of seven or more significant digits is infinity or zero at
  // once, whatever the digits say: not a question for the reference.
  std::size_t e = text.find_first_of("eE");
  if (e != std::string::npos) {
    std::size_t first = text.find_first_not_of("+-0", e + 1);
    if (first != std::string::npos && text.size() - first > 6) return;
  }
  std::uint64_t real = 0;
  std::uint32_t single = 0;
  run(text, 0, 0, 0, &real, &single);
  std::uint64_t expected_real = zandor::reference::round_double(digits, exponent).away;
  auto expected_single = static_cast<std::uint32_t>(zandor::reference::round_single(digits, exponent).away);
  if (negative) {
    expected_real |= std::uint64_t{1} << 63;
    expected_single |= 0x80000000U;
  }
  check(real == expected_real);
  check(single == expected_single);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  if ((data[0] & 0x80) == 0) {
    std::uint32_t flags = data[1] | (static_cast<std::uint32_t>(data[2] & 0x7F) << 8);  // the flag bits 0x1 .. 0x4000
    auto k = static_cast<std::int32_t>(static_cast<std::int8_t>(data[3]));
    std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    std::int32_t d = (data[0] & 0x40) != 0 ? k + 3 : 0;
    std::uint64_t real = 0;
    std::uint32_t single = 0;
    run(text, k, d, flags, &real, &single);
    if (text.find('\t') == std::string::npos || (flags & QELVMDD_CVT_SKIP_TABS) != 0) {
      compare_paths<double>(text, k, d, flags);
      compare_paths<float>(text, k, d, flags);
    }
    compare_with_reference(text);
    return 0;
  }
  // Plain decimal: digits from the bytes, a point after data[1] % count
  // digits, an exponent from data[2..3].
  std::string digits;
  for (std::size_t i = 4; i < size; ++i) digits += static_cast<char>('0' + data[i] % 10);
  if (digits.empty()) return 0;
  std::size_t point = data[1] % (digits.size() + 1);
  int exponent = static_cast<int>(static_cast<std::int16_t>(data[2] | (data[3] << 8))) % 400;
  std::string text = ((data[0] & 1) != 0 ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point) + "e" +
                     std::to_string(exponent);
  compare_with_reference(text);
  return 0;
}
