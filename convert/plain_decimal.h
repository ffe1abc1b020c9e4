// Plain decimal numbers: an optional sign, digits with at most one decimal
// point, and an optional exponent (a letter E, D or Q in either case with an
// optional sign, or a sign alone, then digits).  Real input and the
// list-directed value scanner read them in one pass, which also collects
// the significant digits; inline, as both call it once per value.
#pragma once

#include <array>
#include <cstdint>

namespace zandor {

// The significant digits of a mantissa: the first 19 (which always fit in
// 64 bits) in 'leading', the rest only counted and noted when non-zero.
struct Significand {
  static constexpr std::int64_t kLeadingDigits = 19;

  std::uint64_t leading = 0;
  std::int64_t count = 0;  // leading zeros do not count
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

// The parts of a plain number.  Its value is the integer of the significant
// digits times 10^power.
struct PlainDecimal {
  enum Exponent : std::uint8_t { kNone, kLetter, kSign };

  Significand digits;
  std::int64_t power = 0;  // the exponent less the digits after the point
  bool negative = false;
  bool digit = false;      // the mantissa holds a digit
  bool point = false;
  Exponent exponent = kNone;
};

namespace plain_decimal {

// An exponent of more than six significant digits gives infinity or zero at
// once: it stands as kHugeExponent, far beyond any digit count, d or k.
constexpr std::int64_t kExponentLimit = 1000000;
constexpr std::int64_t kHugeExponent = std::int64_t{1} << 40;

// The exponent 'value' with one more digit; it stops growing at the limit.
inline std::int64_t add_exponent_digit(std::int64_t value, unsigned digit) {
  return value < kExponentLimit ? value * 10 + digit : value;
}

inline std::int64_t signed_exponent(std::int64_t value, bool negative) {
  if (value >= kExponentLimit) value = kHugeExponent;
  return negative ? -value : value;
}

inline bool is_sign(char c) { return c == '+' || c == '-'; }

// The characters that can go on after the digits of a mantissa: the point,
// an exponent letter and the signs.
constexpr std::array<bool, 256> kAfterDigits = [] {
  std::array<bool, 256> after{};
  for (char c : {'.', 'E', 'e', 'D', 'd', 'Q', 'q', '+', '-'}) after[static_cast<unsigned char>(c)] = true;
  return after;
}();

inline unsigned digit_of(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

// Appends the run of digits at p to the significand and returns the
// position after it.  Leading zeros are passed over; the digits that fit
// in 'leading' take a loop that only accumulates.
inline const char* append_digits(const char* p, const char* end, Significand* significand) {
  if (significand->count == 0)
    while (p < end && *p == '0') ++p;
  const char* start = p;
  std::int64_t room = Significand::kLeadingDigits - significand->count;
  if (room < 0) room = 0;
  const char* limit = end - p > room ? p + room : end;
  std::uint64_t leading = significand->leading;
  for (unsigned digit = 0; p < limit && (digit = digit_of(*p)) <= 9; ++p) leading = leading * 10 + digit;
  significand->leading = leading;
  significand->count += p - start;
  if (p == limit)
    for (unsigned digit = 0; p < end && (digit = digit_of(*p)) <= 9; ++p) significand->add(digit);
  return p;
}

}  // namespace plain_decimal

// Reads a plain number from p on, as far as the form goes, and returns the
// position after it.  The text up to there is a plain number when
// number->digit is set; what follows is for the caller to judge (the
// exponent is read only after a mantissa digit).
inline const char* read_plain_decimal(const char* p, const char* end, PlainDecimal* number) {
  using namespace plain_decimal;
  *number = PlainDecimal{};
  if (p < end && is_sign(*p)) number->negative = *p++ == '-';
  const char* run = p;
  p = append_digits(p, end, &number->digits);
  bool digit = p != run;
  // Most integers end here, at a character that cannot go on.
  if (p == end || !kAfterDigits[static_cast<unsigned char>(*p)]) {
    number->digit = digit;
    return p;
  }
  if (*p == '.') {
    number->point = true;
    run = ++p;
    p = append_digits(p, end, &number->digits);
    number->power = run - p;  // less the digits after the point
    digit |= p != run;
  }
  number->digit = digit;
  if (!digit || p == end) return p;
  if (char c = static_cast<char>(*p | 0x20); c == 'e' || c == 'd' || c == 'q') {
    number->exponent = PlainDecimal::kLetter;
    ++p;
  } else if (is_sign(*p)) {
    number->exponent = PlainDecimal::kSign;
  } else {
    return p;
  }
  bool negative = false;
  if (p < end && is_sign(*p)) negative = *p++ == '-';
  std::int64_t value = 0;
  for (unsigned digit_value = 0; p < end && (digit_value = digit_of(*p)) <= 9; ++p)
    value = add_exponent_digit(value, digit_value);
  number->power += signed_exponent(value, negative);
  return p;
}

}  // namespace zandor
