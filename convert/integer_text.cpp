/*
 * Converts integers to text in fixed-width fields and text back to integers, with the cvt_
 * routines as thin entries over shared 64-bit code. Output checks its arguments, counts the digits
 * and lets place_number lay out the field. Input skips leading blanks, takes a sign for signed
 * numbers, and runs a short digit loop that hands over to general_digits at the first character or
 * size it cannot settle itself. Argument checks run in a fixed order, so the first that fails
 * decides the status. Nothing is kept between calls.
 */
#include "convert/integer_text.h"

#include <type_traits>

#include "convert/decimal_output.h"
#include "convert/text_field.h"
#include "qelvmdd/cvt_integer.h"

namespace zandor {

namespace {

// The flag bits that text input accepts; a word with any other bit set is refused.
constexpr std::int32_t kIntegerFlags = cvt_flag::kSkipTabs | cvt_flag::kSkipBlanks |
                                       cvt_flag::kSkipUnderscores | cvt_flag::kBlanksAsZeros |
                                       cvt_flag::kIntegerAccepted;
// Output flags are checked as a range, not as a mask: every value from 0 to 16 passes, and only
// kPlusSign is looked at.
constexpr std::int32_t kLargestOutputFlags = 16;

// Signed decimal output in the arithmetic of the value's own width, after
// the checks of the cvt_ arguments.
template <class S>
std::int32_t signed_text(S value, std::int32_t width, std::int32_t minimum, std::int32_t flags,
                         char* field) {
  // A zero width succeeds before the other arguments are checked, and the field is not touched.
  if (width == 0) return cvt_status::kSuccess;
  if (width < 0 || minimum < 0) return cvt_status::kInvalidSize;
  if (flags < 0 || flags > kLargestOutputFlags) return cvt_status::kInvalidFlags;
  // For example, -42 with width 6 and minimum 3 has two digits, gets one zero in front and then
  // the sign, and fills the field as two blanks and -042.
  return decimal_output::signed_decimal(value, width, minimum, (flags & cvt_flag::kPlusSign) != 0, field);
}

// Leading blanks always, leading tabs only with kSkipTabs.
[[gnu::always_inline]] inline std::int32_t skip_leading(const char** position, const char* end,
                                                        std::int32_t flags) {
  // The caller's position moves only on success. Text that is empty or all blanks ends with the
  // position at the end, which the digit loops read as 0.
  const char* p = *position;
  for (; p != end && (*p == ' ' || *p == '\t'); ++p) {
    if (*p == '\t' && !(flags & cvt_flag::kSkipTabs)) return cvt_status::kInvalidCharacter;
  }
  *position = p;
  return cvt_status::kSuccess;
}

// The digits from `p` on, `value` having been read before them: blanks, tabs
// and underscores as the flags say, other characters refused, the overflow
// checked.  Out of line, so that plain digits take a loop of few registers.
[[gnu::noinline]] std::int32_t general_digits(const char* p, const char* end, std::uint32_t radix,
                                              std::int32_t flags, std::uint64_t value,
                                              std::uint64_t* result) {
  for (; p != end; ++p) {
    std::uint32_t digit = digit_value(*p, radix, flags);
    // A skipped character leaves the value alone and adds no decimal place: 1_2 with underscores
    // skipped reads as 12.
    if (digit == kSkippedChar) continue;
    if (digit == kInvalidChar) return cvt_status::kInvalidCharacter;
    // Both steps need a check: in decimal, 1844674407370955161 * 10 still fits in 64 bits, but
    // adding 6 to it does not.
    if (__builtin_mul_overflow(value, std::uint64_t{radix}, &value) ||
        __builtin_add_overflow(value, digit, &value)) {
      return cvt_status::kInputOverflow;
    }
  }
  *result = value;
  return cvt_status::kSuccess;
}

// The unsigned number of the text after its leading blanks, stored only when
// it is valid and fits in 64 bits.  Radix is a compile-time constant for
// decimal text.
template <class Radix>
[[gnu::always_inline]] inline std::int32_t unsigned_digits(const char* p, const char* end,
                                                           Radix radix, std::int32_t flags,
                                                           std::uint64_t* result) {
  // Below this, value * radix + digit cannot overflow in any radix.
  constexpr std::uint64_t kNoOverflow = (UINT64_MAX - 15) / 16;
  std::uint64_t value = 0;
  for (; p != end; ++p) {
    // Decimal digits are told apart without the table.
    std::uint32_t digit = radix == 10 ? static_cast<unsigned char>(*p) - std::uint32_t{'0'}
                                      : char_class(*p);
    // The unsigned subtraction makes characters below '0' wrap to huge numbers, so one comparison
    // refuses everything but digits. The bound is 2^60 - 1, and (2^60 - 1) * 16 + 15 is exactly
    // UINT64_MAX. The character at p is not yet part of the value, so general_digits starts with
    // it.
    if (digit >= radix || value > kNoOverflow)
      return general_digits(p, end, radix, flags, value, result);
    value = value * radix + digit;
  }
  *result = value;
  return cvt_status::kSuccess;
}

using Decimal = std::integral_constant<std::uint32_t, 10>;

// The body of text_to_signed, inlined into the 32-bit entry as well.
[[gnu::always_inline]] inline std::int32_t parse_signed(const char* text, std::int32_t length,
                                                        std::int32_t flags, std::int64_t* result) {
  *result = 0;
  // The result is already 0 here, so each failure below leaves 0 in it.
  if (length < 0) return cvt_status::kInvalidSize;
  if (flags & ~kIntegerFlags) return cvt_status::kInvalidFlags;
  const char* p = text;
  const char* end = text + length;
  if (std::int32_t status = skip_leading(&p, end, flags)) return status;
  bool negative = false;
  // The text is bounded by its length, not by a terminator, so the end is tested before the
  // character. A sign with nothing after it reads as 0, as an empty field does.
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p++ == '-';
    // Blanks after the sign lead the digits.
    if (std::int32_t status = skip_leading(&p, end, flags)) return status;
  }
  std::uint64_t magnitude = 0;
  if (std::int32_t status = unsigned_digits(p, end, Decimal{}, flags, &magnitude)) return status;
  constexpr std::uint64_t kMostNegative = std::uint64_t{1} << 63;
  // The negative range reaches one further: 9223372036854775808 is accepted only after a minus
  // sign. Its negation in unsigned arithmetic is 2^63 again, which converts to the most negative
  // value.
  if (magnitude > kMostNegative || (magnitude == kMostNegative && !negative))
    return cvt_status::kInputOverflow;
  *result = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
  return cvt_status::kSuccess;
}

}  // namespace

std::int32_t signed_to_text(std::int64_t value, std::int32_t width, std::int32_t minimum,
                            std::int32_t flags, char* field) {
  return signed_text(value, width, minimum, flags, field);
}

std::int32_t unsigned_to_text(std::uint64_t value, std::int32_t width, std::int32_t radix,
                              std::int32_t minimum, char* field) {
  if (width == 0) return cvt_status::kSuccess;
  if (width < 0 || minimum < 0) return cvt_status::kInvalidSize;
  // This check must precede the division loop below, where radix 0 would divide by zero and radix
  // 1 would never end.
  if (radix < 2 || radix > 16) return cvt_status::kInvalidRadix;
  if (radix == 10) return decimal_output::decimal_to_text(value, width, minimum, 0, field);
  if (std::int32_t shift = bits_per_digit(radix)) {
    // The bit length divided by the bits per digit, rounded up: 8 in octal has 4 bits, so (4 + 3 -
    // 1) / 3 = 2 digits. Zero is handled apart because __builtin_clzll is undefined for it; it
    // counts no digits, and only the minimum makes zeros appear.
    std::int32_t count = value == 0 ? 0 : (64 - __builtin_clzll(value) + shift - 1) / shift;
    std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
    return decimal_output::place_number(field, width, count, minimum, 0, [=](char* end) {
      // The lowest digit comes off first, so the text is written leftwards from the end; the loop
      // stores exactly count characters.
      for (std::uint64_t v = value; v != 0; v >>= shift) *--end = kDigitChars[v & mask];
    });
  }
  auto base = static_cast<std::uint64_t>(radix);
  std::int32_t count = 0;
  // The count must be known before anything is written, since place_number uses it to detect
  // overflow and place the zeros. The same divisions run again to write the digits: 10 in radix 3
  // goes 10, 3, 1, so it has three digits, 101.
  for (std::uint64_t v = value; v != 0; v /= base) ++count;
  return decimal_output::place_number(field, width, count, minimum, 0, [=](char* end) {
    for (std::uint64_t v = value; v != 0; v /= base) *--end = kDigitChars[v % base];
  });
}

std::int32_t text_to_signed(const char* text, std::int32_t length, std::int32_t flags,
                            std::int64_t* result) {
  return parse_signed(text, length, flags, result);
}

std::int32_t text_to_unsigned(const char* text, std::int32_t length, std::int32_t radix,
                              std::int32_t flags, std::uint64_t* result) {
  *result = 0;
  if (length < 0) return cvt_status::kInvalidSize;
  if (flags & ~kIntegerFlags) return cvt_status::kInvalidFlags;
  // The upper limit also protects unsigned_digits, whose overflow bound holds only for radices up
  // to 16.
  if (radix < 2 || radix > 16) return cvt_status::kInvalidRadix;
  const char* p = text;
  const char* end = text + length;
  // No sign is taken here, so a plus or minus goes to the digit loop like any other character.
  if (std::int32_t status = skip_leading(&p, end, flags)) return status;
  // Passing Decimal makes the radix a constant, so this call gets a digit loop of its own that
  // needs no table lookup.
  if (radix == 10) return unsigned_digits(p, end, Decimal{}, flags, result);
  return unsigned_digits(p, end, static_cast<std::uint32_t>(radix), flags, result);
}

}  // namespace zandor

using zandor::join_words;

std::int32_t cvt_integer_to_text(std::int32_t value, std::int32_t width, std::int32_t minimum,
                                 std::int32_t flags, char* field) {
  // The value keeps its 32 bits, so its magnitude is computed and divided in 32-bit arithmetic.
  return zandor::signed_text(value, width, minimum, flags, field);
}

std::int32_t cvt_integer64_to_text(std::uint32_t low, std::int32_t high, std::int32_t width,
                                   std::int32_t minimum, std::int32_t flags, char* field) {
  // The sign sits in the high word, which is joined as raw bits: low 0xFFFFFFFE with high -1 is
  // -2.
  auto value = static_cast<std::int64_t>(join_words(low, static_cast<std::uint32_t>(high)));
  return zandor::signed_to_text(value, width, minimum, flags, field);
}

std::int32_t cvt_unsigned_to_text(std::uint32_t value, std::int32_t width, std::int32_t radix,
                                  std::int32_t minimum, char* field) {
  // The value widens without a sign; in decimal, decimal_to_text goes back to 32-bit division for
  // it.
  return zandor::unsigned_to_text(value, width, radix, minimum, field);
}

std::int32_t cvt_unsigned64_to_text(std::uint32_t low, std::uint32_t high, std::int32_t width,
                                    std::int32_t radix, std::int32_t minimum, char* field) {
  return zandor::unsigned_to_text(join_words(low, high), width, radix, minimum, field);
}

std::int32_t cvt_text_to_integer(const char* text, std::int32_t length, std::int32_t flags,
                                 std::int32_t* result) {
  std::int64_t wide = 0;
  // The text is parsed in 64 bits, so 3000000000 gets through the parser, and fitting the number
  // into 32 bits is left to store_narrow, which is also given the parse status.
  std::int32_t status = zandor::parse_signed(text, length, flags, &wide);
  return zandor::store_narrow(status, wide, result);
}

std::int32_t cvt_text_to_integer64(const char* text, std::int32_t length, std::int32_t flags,
                                   std::int64_t* result) {
  return zandor::text_to_signed(text, length, flags, result);
}

std::int32_t cvt_text_to_unsigned(const char* text, std::int32_t length, std::int32_t radix,
                                  std::int32_t flags, std::uint32_t* result) {
  std::uint64_t wide = 0;
  // As in cvt_text_to_integer, the parser works on a 64-bit local, and the caller's 32-bit result
  // is reached only through store_narrow.
  std::int32_t status = zandor::text_to_unsigned(text, length, radix, flags, &wide);
  return zandor::store_narrow(status, wide, result);
}

std::int32_t cvt_text_to_unsigned64(const char* text, std::int32_t length, std::int32_t radix,
                                    std::int32_t flags, std::uint64_t* result) {
  return zandor::text_to_unsigned(text, length, radix, flags, result);
}
