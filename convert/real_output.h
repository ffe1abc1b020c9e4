// Real output editing: an IEEE single or double as a fixed-width text field in
// the E, D, EN, ES, F and G forms, with scale factor, plus sign, exponent
// width, minimal width and the special values.  The formatted and
// list-directed transfers call edit_real directly; the cvt_ieee_*_to_text
// entries are thin wrappers around it.
#pragma once

#include <cstdint>

namespace zandor {

// Bits of RealEdit::flags.
namespace real_flags {
constexpr std::int32_t kExponential = 0x1;  // E layout
constexpr std::int32_t kFixed = 0x2;        // F layout; neither bit: G editing
constexpr std::int32_t kLetterD = 0x4;
constexpr std::int32_t kPlusSign = 0x10;         // SP
constexpr std::int32_t kExplicitExponent = 0x40;  // Ee given: a longer exponent overflows
constexpr std::int32_t kMinimalWidth = 0x100;
constexpr std::int32_t kEngineering = 0x200;
constexpr std::int32_t kScientific = 0x400;
constexpr std::int32_t kZeroFixed = 0x100000;  // G editing writes zero in the F layout
}  // namespace real_flags

// Bits of RealEdit::options.
namespace real_options {
constexpr std::int32_t kListChoice = 0x1;  // G: F layout for 1 <= |x| < 10^7, else E
constexpr std::int32_t kKeepMinus = 0x2;   // a negative value that rounds to zero keeps "-"
}  // namespace real_options

namespace real_status {
constexpr std::int32_t kOk = 0;
constexpr std::int32_t kOverflow = 2;  // the field holds asterisks
constexpr std::int32_t kInvalid = 6;   // negative width, or no value or field: nothing written
constexpr std::int32_t kNaN = 10;
constexpr std::int32_t kInfinity = 12;
}  // namespace real_status

struct RealEdit {
  std::int32_t width;          // w
  std::int32_t scale;          // k, the P scale factor
  std::int32_t digits;         // d
  std::int32_t integer_limit;  // F: overflow past this many integer digits; 0 for none
  std::int32_t exponent_digits;  // e; 0 when not given
  std::int32_t flags;
  std::int32_t options;
};

// Writes all edit.width characters at `field` (text, blanks or asterisks) and
// returns the status.  Under minimal width the text starts the field and
// blanks follow it.  *text_length, when given, receives the characters the
// text takes from the start of the field (the width, except under minimal
// width).  No allocation, no locale; the floating-point environment is left
// as it was found.  The value is taken by reference and never loaded into a
// floating-point register outside a masked section, so that a subnormal does
// not trap where denormal operands do.
template <class Real>
std::int32_t edit_real(const Real& value, const RealEdit& edit, char* field, std::int32_t* text_length = nullptr);

}  // namespace zandor
