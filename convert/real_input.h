// Real input conversion: a character field to an IEEE single or double under
// the rules of Fortran numeric input.  The formatted, list-directed and
// namelist transfers call text_to_real once per real field; the exported
// cvt_text_to_ieee_s and cvt_text_to_ieee_t are thin wrappers around it.
//
// The field: leading white space, an optional sign, digits with at most one
// decimal point, and an optional exponent: a letter E, D or Q (either case)
// or a sign alone, an optional sign and digits.  Inside the number a blank is
// the digit 0 unless blanks are ignored; tabs, commas and underscores are
// skipped under their flags.  "Inf", "Infinity" and "NaN" in any case may
// stand in place of the digits.  Anything after a complete number fails.
#pragma once

#include <cstdint>

#include "convert/plain_decimal.h"
#include "qelvmdd/cvt_real_input.h"

namespace zandor {

// Converter statuses.
enum class RealInputStatus : std::int32_t {
  kConverted = 0,
  kInvalid = 3,       // invalid character, trailing characters or no valid number
  kNoCharacters = 6,  // negative length
  kOverflow = 8,      // the result is infinity
  kUnderflow = 9,     // zero or subnormal result of a non-zero number, under kUnderflowFails
};

// Caller flags (their values are those of the public header).
namespace real_input_flag {
constexpr std::uint32_t kSkipTabs = QELVMDD_CVT_SKIP_TABS;
constexpr std::uint32_t kIgnoreBlanks = QELVMDD_CVT_IGNORE_BLANKS;
constexpr std::uint32_t kSkipCommas = QELVMDD_CVT_SKIP_COMMAS;
constexpr std::uint32_t kSkipUnderscores = QELVMDD_CVT_SKIP_UNDERSCORES;
constexpr std::uint32_t kScaleWithExponent = QELVMDD_CVT_SCALE_WITH_EXPONENT;
constexpr std::uint32_t kNoSignExponent = QELVMDD_CVT_NO_SIGN_EXPONENT;
constexpr std::uint32_t kOnlyLetterE = QELVMDD_CVT_ONLY_LETTER_E;
constexpr std::uint32_t kUnderflowFails = QELVMDD_CVT_UNDERFLOW_FAILS;
}  // namespace real_input_flag

// The value of a plain number that read_plain_decimal read completely from
// the 'length' characters at 'text': the result of text_to_real(text,
// length, 0, 0, 0, result), without reading the text again (except in the
// rare case where the first 19 digits cannot decide the rounding).
RealInputStatus plain_to_real(const PlainDecimal& number, const char* text, std::int32_t length, float* result);
RealInputStatus plain_to_real(const PlainDecimal& number, const char* text, std::int32_t length, double* result);

// Converts 'length' characters at 'text'.  'scale' is the scale factor k,
// applied (as a division by 10^k) when the text has no exponent; 'digits' is
// d, the number of fraction digits when the text has no decimal point.
// The result is always stored: +0 for an empty or invalid field, otherwise
// the rounded value (infinity after overflow; zero or a subnormal after
// underflow).
RealInputStatus text_to_real(const char* text, std::int32_t length, std::int32_t scale, std::int32_t digits,
                             std::uint32_t flags, float* result);
RealInputStatus text_to_real(const char* text, std::int32_t length, std::int32_t scale, std::int32_t digits,
                             std::uint32_t flags, double* result);

}  // namespace zandor
