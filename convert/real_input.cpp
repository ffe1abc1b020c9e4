#include "convert/real_input.h"

#include <cstring>

#include "convert/big_decimal.h"
#include "convert/real_input_rounding.h"
#include "qelvmdd/cvt_real_input.h"

namespace zandor {

namespace {

using namespace real_input_flag;

// The first 19 significant digits always fit in 64 bits.
constexpr std::int64_t kLeadingDigits = 19;
// An exponent of more than six significant digits gives infinity or zero at
// once: it stands as this value, far beyond any digit count, d or k.
constexpr std::int32_t kExponentDigits = 6;
constexpr std::int64_t kHugeExponent = std::int64_t{1} << 40;

enum class Kind { kNumber, kInfinity, kNaN };

// The significant digits of a mantissa: the first 19 in 'leading', the
// rest only counted and noted when non-zero.
struct Significand {
  std::uint64_t leading = 0;
  std::int64_t count = 0;
  bool truncated = false;

  void add(unsigned digit) {
    if (count == 0 && digit == 0) return;  // a leading zero
    if (count < kLeadingDigits) {
      leading = leading * 10 + digit;
    } else {
      truncated |= digit != 0;
    }
    ++count;
  }
};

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

// The exponent after its letter or sign at p; sets *p past it.  Returns the
// exponent's value (kHugeExponent when it has too many digits).
std::int64_t parse_exponent(const char** position, const char* end, std::uint32_t flags) {
  const char* p = *position;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  std::int64_t value = 0;
  std::int32_t count = 0;  // significant digits, counted up to one past the limit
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
    if (count == 0 && digit == 0) continue;
    if (count < kExponentDigits) {
      value = value * 10 + digit;
      ++count;
    } else {
      count = kExponentDigits + 1;
    }
  }
  *position = p;
  if (count > kExponentDigits) value = kHugeExponent;
  return negative ? -value : value;
}

// Eight characters at once (little-endian): all digits, and their value.
std::uint64_t load_eight(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  return word;
}
bool eight_digits(std::uint64_t word) {
  return ((word & 0xF0F0F0F0F0F0F0F0U) | (((word + 0x0606060606060606U) & 0xF0F0F0F0F0F0F0F0U) >> 4)) ==
         0x3333333333333333U;
}
std::uint32_t value_of_eight(std::uint64_t word) {
  word -= 0x3030303030303030U;
  word = word * 10 + (word >> 8);  // pairs of digits
  word = (((word & 0x000000FF000000FFU) * 0x000F424000000064U) +
          (((word >> 16) & 0x000000FF000000FFU) * 0x0000271000000001U)) >>
         32;
  return static_cast<std::uint32_t>(word);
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
    // A run of plain digits: leading zeros, eight digits at a time while
    // they fit in 'leading', then one at a time.
    const char* run = p;
    if (significand.count == 0)
      while (p < end && *p == '0') ++p;
    for (std::uint64_t word = 0; significand.count <= kLeadingDigits - 8 && end - p >= 8 &&
                                 eight_digits(word = load_eight(p));
         p += 8) {
      significand.leading = significand.leading * 100000000 + value_of_eight(word);
      significand.count += 8;
    }
    for (unsigned digit = 0; p < end && (digit = static_cast<unsigned char>(*p) - '0') <= 9; ++p)
      significand.add(digit);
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
    if (letter || sign) {
      if (!any_digit) return false;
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

template <typename Format>
std::uint64_t magnitude_of(const Field& field, std::uint32_t flags) {
  const Significand& significand = field.digits;
  std::int64_t kept = significand.count < kLeadingDigits ? significand.count : kLeadingDigits;
  bool undecided = false;
  std::uint64_t bits = real_input::round_decimal<Format>(
      significand.leading, field.exponent + (significand.count - kept), significand.truncated, &undecided);
  if (undecided) {
    BigDecimal number;
    collect_digits(field, flags, &number);
    bits = real_input::round_exact<Format>(number, bits);
  }
  return bits;
}

template <typename Format, typename Real>
RealInputStatus convert(const char* text, std::int32_t length, std::int32_t scale, std::int32_t digits,
                        std::uint32_t flags, Real* result) {
  using Bits = typename Format::Bits;
  static_assert(sizeof(Bits) == sizeof(Real));
  constexpr int kSignShift = sizeof(Bits) * 8 - 1;
  constexpr std::uint64_t kSign = std::uint64_t{1} << kSignShift;
  // The default quiet NaN: sign bit and the top fraction bit.
  constexpr std::uint64_t kDefaultNaN = kSign | real_input::kInfinityBits<Format> |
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
  } else if (field.kind == Kind::kInfinity) {
    bits = real_input::kInfinityBits<Format>;
  } else if (field.digits.count == 0) {
    // Zero digits keep their sign; a field without digits is +0.
    if (!field.any_digit) field.negative = false;
  } else {
    bits = magnitude_of<Format>(field, flags);
    if (bits == real_input::kInfinityBits<Format>) {
      status = RealInputStatus::kOverflow;
    } else if ((bits >> Format::kMantissaBits) == 0 && (flags & kUnderflowFails) != 0) {
      status = RealInputStatus::kUnderflow;
    }
  }
  if (field.negative && field.kind != Kind::kNaN && status != RealInputStatus::kInvalid) bits |= kSign;
  auto stored = static_cast<Bits>(bits);
  std::memcpy(result, &stored, sizeof stored);
  return status;
}

}  // namespace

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
