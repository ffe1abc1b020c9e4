// The element codes of a compiled format.  Every element starts with a code
// byte: 0 to 51 are the long (12-byte) elements and the literal, 53 to 99
// the 4-byte short elements that compiled code may use instead.  One row per
// long code gives its short twin, the operands it carries and the form that
// carries one more operand.  I, O, Z and B without width lead straight to
// their w.m forms: Iw, Ow, Zw and Bw only come from compiled code and from
// the list-directed field table, never from the run-time compiler.
#pragma once

#include <array>
#include <cstdint>

namespace zandor {

namespace element {

enum Code : std::uint8_t {
  kNoOperation,
  kFormatStart,  // the outermost "("
  kFormatEnd,    // the outermost ")"
  kGroupStart,   // "(" with a repeat count
  kGroupEnd,
  kBN,
  kBZ,
  kSP,
  kSS,
  kS,
  kP,  // scale factor in w (signed)
  kX,  // count in r
  kT,  // position in w
  kTL,
  kTR,
  kQ,
  kDollar,  // "$" or "\"
  kColon,
  kSlash,  // count in r
  kA,      // the forms without width
  kD,
  kE,
  kF,
  kG,
  kI,
  kL,
  kO,
  kZ,
  kLiteral,  // quoted string or nH: length and text
  kAw,
  kDwd,
  kEwd,
  kEwdEe,
  kFwd,
  kGwd,
  kGwdEe,
  kIw,
  kIwm,
  kLw,
  kOw,
  kOwm,
  kZw,
  kZwm,
  kB,
  kBw,
  kBwm,
  kEN,
  kENwd,
  kENwdEe,
  kES,
  kESwd,
  kESwdEe,
  kLongCodeCount,
};

static_assert(kLiteral == 28 && kAw == 29 && kB == 43 && kESwdEe == 51);

constexpr std::uint8_t kFirstShortCode = 53;
constexpr std::uint8_t kLastShortCode = 99;
constexpr std::uint8_t kNone = 0xFF;

}  // namespace element

// Operand bits, in the order r, w, d, e; the variable-format-expression flag
// byte of a long element uses the same bits.  d also holds the minimum
// digits m of I, O, Z and B.
namespace operand {
constexpr std::uint8_t kRepeat = 0x1;
constexpr std::uint8_t kWidth = 0x2;
constexpr std::uint8_t kDigits = 0x4;
constexpr std::uint8_t kExponent = 0x8;
// The operand sets of the table below.
constexpr std::uint8_t kR = kRepeat;
constexpr std::uint8_t kW = kWidth;
constexpr std::uint8_t kRW = kRepeat | kWidth;
constexpr std::uint8_t kRWD = kRW | kDigits;
constexpr std::uint8_t kRWDE = kRWD | kExponent;
}  // namespace operand

struct ElementCodeRow {
  std::uint8_t short_code;  // kNone when the element has no short form
  std::uint8_t operands;    // operand bits the element carries
  std::uint8_t longer;      // the form with the next operand, kNone if none
};

namespace element {

inline constexpr ElementCodeRow kRows[kLongCodeCount] = {
    {53, 0, kNone},                   // no operation
    {54, 0, kNone},                   // format start
    {55, 0, kNone},                   // format end
    {56, operand::kR, kNone},         // group start
    {57, 0, kNone},                   // group end
    {58, 0, kNone},                   // BN
    {59, 0, kNone},                   // BZ
    {60, 0, kNone},                   // SP
    {61, 0, kNone},                   // SS
    {62, 0, kNone},                   // S
    {63, operand::kW, kNone},         // kP scale factor
    {64, operand::kR, kNone},         // nX
    {65, operand::kW, kNone},         // Tn
    {66, operand::kW, kNone},         // TLn
    {67, operand::kW, kNone},         // TRn
    {68, 0, kNone},                   // Q
    {69, 0, kNone},                   // $ or backslash
    {70, 0, kNone},                   // :
    {71, operand::kR, kNone},         // /
    {72, operand::kR, kAw},           // A
    {73, operand::kR, kDwd},          // D
    {74, operand::kR, kEwd},          // E
    {75, operand::kR, kFwd},          // F
    {76, operand::kR, kGwd},          // G
    {77, operand::kR, kIwm},          // I
    {78, operand::kR, kLw},           // L
    {79, operand::kR, kOwm},          // O
    {80, operand::kR, kZwm},          // Z
    {kNone, 0, kNone},                // literal
    {81, operand::kRW, kNone},        // Aw
    {82, operand::kRWD, kNone},       // Dw.d
    {83, operand::kRWD, kEwdEe},      // Ew.d
    {kNone, operand::kRWDE, kNone},   // Ew.dEe
    {84, operand::kRWD, kNone},       // Fw.d
    {85, operand::kRWD, kGwdEe},      // Gw.d
    {kNone, operand::kRWDE, kNone},   // Gw.dEe
    {86, operand::kRW, kNone},        // Iw
    {87, operand::kRWD, kNone},       // Iw.m
    {88, operand::kRW, kNone},        // Lw
    {89, operand::kRW, kNone},        // Ow
    {90, operand::kRWD, kNone},       // Ow.m
    {91, operand::kRW, kNone},        // Zw
    {92, operand::kRWD, kNone},       // Zw.m
    {93, operand::kR, kBwm},          // B
    {94, operand::kRW, kNone},        // Bw
    {95, operand::kRWD, kNone},       // Bw.m
    {96, operand::kR, kENwd},         // EN
    {97, operand::kRWD, kENwdEe},     // ENw.d
    {kNone, operand::kRWDE, kNone},   // ENw.dEe
    {98, operand::kR, kESwd},         // ES
    {99, operand::kRWD, kESwdEe},     // ESw.d
    {kNone, operand::kRWDE, kNone},   // ESw.dEe
};

// The long code of each short code (kNone for the codes that are not short
// elements), derived from the rows above.
inline constexpr std::array<std::uint8_t, kLastShortCode + 1> kShortToLong = [] {
  std::array<std::uint8_t, kLastShortCode + 1> map{};
  for (std::uint8_t& entry : map) entry = kNone;
  for (std::uint8_t code = 0; code < kLongCodeCount; ++code) {
    if (kRows[code].short_code != kNone) map[kRows[code].short_code] = code;
  }
  return map;
}();
static_assert(kShortToLong[kFirstShortCode] == kNoOperation && kShortToLong[kLastShortCode] == kESwd);

}  // namespace element

}  // namespace zandor
