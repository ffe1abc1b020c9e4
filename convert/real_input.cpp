#include "convert/real_input.h"

#include <cstring>

#include "convert/big_decimal.h"
#include "convert/real_input_rounding.h"
#include "qelvmdd/cvt_real_input.h"

namespace zandor {

namespace {

using namespace real_input_flag;

using plain_decimal::add_exponent_digit;
using plain_decimal::append_digits;
using plain_decimal::signed_exponent;
constexpr std::int64_t kLeadingDigits = Significand::kLeadingDigits;

enum class Kind { kNumber, kInfinity, kNaN };

// A parsed field.  The value of a number is the integer of its significant
// digits times 10^exponent.
struct Field {
  Kind kind = Kind::kNumber;
  bool negative = false;
  bool any_digit = false;  // the mantissa holds a digit character
  Significand digits;
  std::int64_t exponent = 0;
  const char* mantissa_begin = nullptr;
  const char* mantissa_end = nullptr;
};

bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Blanks under BN, and tabs, commas and underscores under their flags.
bool is_skipped(char c, std::uint32_t flags) {
  switch (c) {
    case ' ':
      return (flags & kIgnoreBlanks) != 0;
    case '\t':
      return (flags & kSkipTabs) != 0;
    case ',':
      return (flags & kSkipCommas) != 0;
    case '_':
      return (flags & kSkipUnderscores) != 0;
    default:
      return false;
  }
}

bool is_zero_blank(char c, std::uint32_t flags) { return c == ' ' && (flags & kIgnoreBlanks) == 0; }

// The end of 'word' (lower case) matched at p in any case, or null.
const char* match_word(const char* p, const char* end, const char* word) {
  for (; *word != '\0'; ++p, ++word)
    if (p == end || (*p | 0x20) != *word) return nullptr;
  return p;
}

// "Inf", "Infinity" or "NaN" at p; blanks may follow them to the end of the
// field (the padding of a fixed-width field).
bool parse_special(const char* p, const char* end, std::uint32_t flags, Field* field) {
  const char* after = match_word(p, end, "nan");
  if (after != nullptr) {
    field->kind = Kind::kNaN;
  } else {
    after = match_word(p, end, "infinity");
    if (after == nullptr) after = match_word(p, end, "inf");
    if (after == nullptr) return false;
    field->kind = Kind::kInfinity;
  }
  while (after < end && (*after == ' ' || is_skipped(*after, flags))) ++after;
  return after == end;
}

// The exponent after its letter or sign at p; sets *p past it.
std::int64_t parse_exponent(const char** position, const char* end, std::uint32_t flags) {
  const char* p = *position;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  std::int64_t value = 0;
  for (; p < end; ++p) {
    unsigned digit = static_cast<unsigned char>(*p) - '0';
    if (digit > 9) {
      if (is_zero_blank(*p, flags)) {
        digit = 0;
      } else if (is_skipped(*p, flags)) {
        continue;
      } else {
        break;
      }
    }
    value = add_exponent_digit(value, digit);
  }
  *position = p;
  return signed_exponent(value, negative);
}

bool parse_field(const char* p, const char* end, std::int32_t scale, std::int32_t digits, std::uint32_t flags,
                 Field* field) {
  while (p < end && is_white(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  field->negative = negative;

  const char* first = p;
  while (first < end && is_skipped(*first, flags)) ++first;
  if (first < end && ((*first | 0x20) == 'i' || (*first | 0x20) == 'n')) return parse_special(first, end, flags, field);

  // Mantissa: runs of plain digits, separated by the point, blanks and
  // skipped characters.
  const char* mantissa_begin = p;
  Significand significand;
  bool any_digit = false;
  bool point = false;
  std::int64_t fraction = 0;  // digits after the point
  while (p < end) {
    const char* run = p;
    p = append_digits(p, end, &significand);
    if (p != run) {
      any_digit = true;
      if (point) fraction += p - run;
    }
    if (p == end) break;
    char c = *p;
    if (c == '.' && !point) {
      point = true;
    } else if (is_zero_blank(c, flags)) {
      significand.add(0);
      fraction += point;
    } else if (!is_skipped(c, flags)) {
      break;
    }
    ++p;
  }
  field->any_digit = any_digit;
  field->digits = significand;
  field->mantissa_begin = mantissa_begin;
  field->mantissa_end = p;

  std::int64_t exponent = 0;
  bool has_exponent = false;
  if (p < end) {
    char c = static_cast<char>(*p | 0x20);
    bool letter = c == 'e' || ((c == 'd' || c == 'q') && (flags & kOnlyLetterE) == 0);
    bool sign = (*p == '+' || *p == '-') && (flags & kNoSignExponent) == 0;
    // A mantissa without digits is zero, whatever exponent letter follows
    // it; a sign alone starts an exponent only after a digit.
    if (letter || (sign && any_digit)) {
      has_exponent = true;
      if (letter) {
        ++p;
        while (p < end && is_skipped(*p, flags)) ++p;
      }
      exponent = parse_exponent(&p, end, flags);
    }
  }
  if (p != end) return false;

  exponent -= point ? fraction : digits;
  if (!has_exponent || (flags & kScaleWithExponent) != 0) exponent -= scale;
  field->exponent = exponent;
  return true;
}

// Feeds the significant digits of the mantissa to 'number'.
void collect_digits(const Field& field, std::uint32_t flags, BigDecimal* number) {
  bool started = false;
  for (const char* p = field.mantissa_begin; p < field.mantissa_end; ++p) {
    unsigned digit = static_cast<unsigned char>(*p) - '0';
    if (digit > 9) {
      if (!is_zero_blank(*p, flags)) continue;  // the point or a skipped character
      digit = 0;
    }
    if (!started && digit == 0) continue;
    started = true;
    number->append(digit);
  }
  number->set_exponent(field.exponent);
}

// The rounded magnitude of the significand times 10^exponent; *undecided
// when the first 19 digits cannot decide the rounding (the result is then
// the lower candidate).
template <typename Format>
std::uint64_t round_leading(const Significand& significand, std::int64_t exponent, bool* undecided) {
  std::int64_t kept = significand.count < kLeadingDigits ? significand.count : kLeadingDigits;
  return real_input::round_decimal<Format>(significand.leading, exponent + (significand.count - kept),
                                           significand.truncated, undecided);
}

template <typename Format>
std::uint64_t magnitude_of(const Field& field, std::uint32_t flags) {
  bool undecided = false;
  std::uint64_t bits = round_leading<Format>(field.digits, field.exponent, &undecided);
  if (undecided) {
    BigDecimal number;
    collect_digits(field, flags, &number);
    bits = real_input::round_exact<Format>(number, bits);
  }
  return bits;
}

// The status of a non-zero number rounded to 'bits'.
template <typename Format>
RealInputStatus magnitude_status(std::uint64_t bits, std::uint32_t flags) {
  if (bits == real_input::kInfinityBits<Format>) return RealInputStatus::kOverflow;
  if ((bits >> Format::kMantissaBits) == 0 && (flags & kUnderflowFails) != 0) return RealInputStatus::kUnderflow;
  return RealInputStatus::kConverted;
}

template <typename Format, typename Real>
void store_result(std::uint64_t bits, bool negative, Real* result) {
  using Bits = typename Format::Bits;
  static_assert(sizeof(Bits) == sizeof(Real));
  if (negative) bits |= std::uint64_t{1} << (sizeof(Bits) * 8 - 1);
  auto stored = static_cast<Bits>(bits);
  std::memcpy(result, &stored, sizeof stored);
}

// Any field: parsed by parse_field, the rare undecided rounding settled
// with every digit.
template <typename Format, typename Real>
RealInputStatus convert_field(const char* text, std::int32_t length, std::int32_t scale, std::int32_t digits,
                              std::uint32_t flags, Real* result) {
  // The default quiet NaN: the top fraction bit, and the sign bit whatever
  // sign was written.
  constexpr std::uint64_t kDefaultNaN = real_input::kInfinityBits<Format> |
                                        (std::uint64_t{1} << (Format::kMantissaBits - 1));

  std::uint64_t bits = 0;
  RealInputStatus status = RealInputStatus::kConverted;
  Field field;
  if (length < 0) {
    status = RealInputStatus::kNoCharacters;
  } else if (length > 0 && !parse_field(text, text + length, scale, digits, flags, &field)) {
    status = RealInputStatus::kInvalid;
  } else if (field.kind == Kind::kNaN) {
    bits = kDefaultNaN;
    field.negative = true;
  } else if (field.kind == Kind::kInfinity) {
    bits = real_input::kInfinityBits<Format>;
  } else if (field.digits.count == 0) {
    // Zero digits keep their sign; a field without digits is +0.
    if (!field.any_digit) field.negative = false;
  } else {
    bits = magnitude_of<Format>(field, flags);
    status = magnitude_status<Format>(bits, flags);
  }
  store_result<Format>(bits, field.negative && status != RealInputStatus::kInvalid, result);
  return status;
}

// A plain number whose decimal exponent is 'power'.  False, with nothing
// stored, when the rounding is undecided: the caller then converts the
// whole field.
template <typename Format, typename Real>
bool convert_plain(const PlainDecimal& number, std::int64_t power, std::uint32_t flags, Real* result,
                   RealInputStatus* status) {
  std::uint64_t bits = 0;
  *status = RealInputStatus::kConverted;
  if (number.digits.count != 0) {
    bool undecided = false;
    bits = round_leading<Format>(number.digits, power, &undecided);
    if (undecided) return false;
    *status = magnitude_status<Format>(bits, flags);
  }
  store_result<Format>(bits, number.negative, result);
  return true;
}

// Most fields are plain numbers after leading white space (and, when
// blanks are ignored, before trailing blanks): they take one pass.  Under
// the flags that restrict exponents every field takes parse_field.
template <typename Format, typename Real>
RealInputStatus convert(const char* text, std::int32_t length, std::int32_t scale, std::int32_t digits,
                        std::uint32_t flags, Real* result) {
  if (length > 0 && (flags & (kNoSignExponent | kOnlyLetterE)) == 0) {
    const char* end = text + length;
    const char* p = text;
    while (p < end && is_white(*p)) ++p;
    PlainDecimal number;
    p = read_plain_decimal(p, end, &number);
    if ((flags & kIgnoreBlanks) != 0)
      while (p < end && *p == ' ') ++p;
    if (p == end && number.digit) {
      std::int64_t power = number.power - (number.point ? 0 : digits);
      if (number.exponent == PlainDecimal::kNone || (flags & kScaleWithExponent) != 0) power -= scale;
      RealInputStatus status;
      if (convert_plain<Format>(number, power, flags, result, &status)) return status;
    }
  }
  return convert_field<Format>(text, length, scale, digits, flags, result);
}

template <typename Format, typename Real>
RealInputStatus convert_plain_text(const PlainDecimal& number, const char* text, std::int32_t length, Real* result) {
  RealInputStatus status;
  if (convert_plain<Format>(number, number.power, 0, result, &status)) return status;
  return convert_field<Format>(text, length, 0, 0, 0, result);
}

}  // namespace

RealInputStatus plain_to_real(const PlainDecimal& number, const char* text, std::int32_t length, float* result) {
  return convert_plain_text<real_input::SingleFormat>(number, text, length, result);
}

RealInputStatus plain_to_real(const PlainDecimal& number, const char* text, std::int32_t length, double* result) {
  return convert_plain_text<real_input::DoubleFormat>(number, text, length, result);
}

RealInputStatus text_to_real(const char* text, std::int32_t length, std::int32_t scale, std::int32_t digits,
                             std::uint32_t flags, float* result) {
  return convert<real_input::SingleFormat>(text, length, scale, digits, flags, result);
}

RealInputStatus text_to_real(const char* text, std::int32_t length, std::int32_t scale, std::int32_t digits,
                             std::uint32_t flags, double* result) {
  return convert<real_input::DoubleFormat>(text, length, scale, digits, flags, result);
}

}  // namespace zandor

int32_t cvt_text_to_ieee_s(const char* text, int32_t length, int32_t scale, int32_t digits, uint32_t flags,
                           float* result) {
  zandor::RealInputStatus status = zandor::text_to_real(text, length, scale, digits, flags, result);
  return status == zandor::RealInputStatus::kConverted ? 0 : 1;
}

int32_t cvt_text_to_ieee_t(const char* text, int32_t length, int32_t scale, int32_t digits, uint32_t flags,
                           double* result) {
  zandor::RealInputStatus status = zandor::text_to_real(text, length, scale, digits, flags, result);
  return status == zandor::RealInputStatus::kConverted ? 0 : 1;
}
