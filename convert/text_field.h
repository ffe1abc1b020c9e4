// What the integer, logical and radix text conversions share: their status
// values and flags, the digit tables, the classes of input characters and the
// filling of output fields.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "qelvmdd/cvt_integer.h"

namespace zandor {

namespace cvt_status {
constexpr std::int32_t kSuccess = QELVMDD_CVT_SUCCESS;
constexpr std::int32_t kNotLogical = QELVMDD_CVT_NOT_LOGICAL;
constexpr std::int32_t kOutputOverflow = QELVMDD_CVT_OUTPUT_OVERFLOW;
constexpr std::int32_t kInvalidCharacter = QELVMDD_CVT_INVALID_CHARACTER;
constexpr std::int32_t kInvalidFlags = QELVMDD_CVT_INVALID_FLAGS;
constexpr std::int32_t kInvalidRadix = QELVMDD_CVT_INVALID_RADIX;
constexpr std::int32_t kInvalidSize = QELVMDD_CVT_INVALID_SIZE;
constexpr std::int32_t kInputOverflow = QELVMDD_CVT_INPUT_OVERFLOW;
}  // namespace cvt_status

namespace cvt_flag {
constexpr std::int32_t kSkipTabs = QELVMDD_CVT_SKIP_TABS;
constexpr std::int32_t kSkipBlanks = QELVMDD_CVT_SKIP_BLANKS;
constexpr std::int32_t kSkipUnderscores = QELVMDD_CVT_SKIP_UNDERSCORES;
constexpr std::int32_t kBlanksAsZeros = QELVMDD_CVT_BLANKS_AS_ZEROS;
constexpr std::int32_t kIntegerAccepted = QELVMDD_CVT_INTEGER_ACCEPTED;
constexpr std::int32_t kPlusSign = QELVMDD_CVT_PLUS_SIGN;
constexpr std::int32_t kLogicalLetter = QELVMDD_CVT_LOGICAL_LETTER;
constexpr std::int32_t kLogicalWord = QELVMDD_CVT_LOGICAL_WORD;
}  // namespace cvt_flag

constexpr char kDigitChars[] = "0123456789ABCDEF";

// "00" "01" ... "99": two decimal digits per table look-up.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Bits per digit of radix 2, 8 and 16, which are written and read as groups
// of bits; 0 for any other radix.
inline std::int32_t bits_per_digit(std::int32_t radix) {
  switch (radix) {
    case 2: return 1;
    case 8: return 3;
    case 16: return 4;
    default: return 0;
  }
}

// Class of an input character: its digit value 0 to 15, or one of these.
enum CharClass : std::uint8_t {
  kBlankChar = 16,
  kTabChar,
  kUnderscoreChar,
  kOtherChar,
};

constexpr std::array<std::uint8_t, 256> kCharClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (std::uint8_t& c : classes) c = kOtherChar;
  for (int i = 0; i < 10; ++i) classes['0' + i] = static_cast<std::uint8_t>(i);
  for (int i = 0; i < 6; ++i) {
    classes['A' + i] = static_cast<std::uint8_t>(10 + i);
    classes['a' + i] = static_cast<std::uint8_t>(10 + i);
  }
  classes[' '] = kBlankChar;
  classes['\t'] = kTabChar;
  classes['_'] = kUnderscoreChar;
  return classes;
}();

inline unsigned char_class(char c) { return kCharClasses[static_cast<unsigned char>(c)]; }

// What a character means among the digits of `radix`: its digit value, or one
// of these.  A blank, tab or underscore is skipped or refused as the flags
// say; a blank is the digit 0 with kBlanksAsZeros.
constexpr std::uint32_t kSkippedChar = 0x100;
constexpr std::uint32_t kInvalidChar = 0x101;

inline std::uint32_t digit_value(char c, std::uint32_t radix, std::int32_t flags) {
  std::uint32_t cls = char_class(c);
  if (cls < radix) return cls;
  switch (cls) {
    case kTabChar:
      return (flags & cvt_flag::kSkipTabs) ? kSkippedChar : kInvalidChar;
    case kBlankChar:
      if (flags & cvt_flag::kBlanksAsZeros) return 0;
      return (flags & cvt_flag::kSkipBlanks) ? kSkippedChar : kInvalidChar;
    case kUnderscoreChar:
      return (flags & cvt_flag::kSkipUnderscores) ? kSkippedChar : kInvalidChar;
    default:
      return kInvalidChar;  // letters beyond the radix too
  }
}

// The 64-bit value passed as two 32-bit argument words.
inline std::uint64_t join_words(std::uint32_t low, std::uint32_t high) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

// Hands a 64-bit input result to a narrower destination: the value when the
// conversion succeeded and it fits, else 0 (and the overflow status).
template <class Narrow, class Wide>
std::int32_t store_narrow(std::int32_t status, Wide wide, Narrow* result) {
  *result = 0;
  if (status != cvt_status::kSuccess) return status;
  if (!std::in_range<Narrow>(wide)) return cvt_status::kInputOverflow;
  *result = static_cast<Narrow>(wide);
  return cvt_status::kSuccess;
}

// Fills `count` bytes with `c`.  Fields are mostly short: up to 32 bytes take
// a few overlapping stores instead of a call.
inline void fill_bytes(char* p, std::int32_t count, char c) {
  std::uint64_t pattern = 0x0101010101010101ULL * static_cast<unsigned char>(c);
  if (count >= 8) {
    if (count > 32) {
      std::memset(p, c, static_cast<std::size_t>(count));
      return;
    }
    if (count > 16) {
      std::memcpy(p + 8, &pattern, 8);
      std::memcpy(p + count - 16, &pattern, 8);
    }
    std::memcpy(p, &pattern, 8);
    std::memcpy(p + count - 8, &pattern, 8);
  } else if (count >= 4) {
    auto half = static_cast<std::uint32_t>(pattern);
    std::memcpy(p, &half, 4);
    std::memcpy(p + count - 4, &half, 4);
  } else if (count > 0) {
    p[0] = c;
    p[count / 2] = c;
    p[count - 1] = c;
  }
}

inline void fill_blanks(char* field, std::int32_t count) { fill_bytes(field, count, ' '); }

// The field of a value that does not fit.
inline std::int32_t overflow_field(char* field, std::int32_t width) {
  fill_bytes(field, width, '*');
  return cvt_status::kOutputOverflow;
}

}  // namespace zandor
