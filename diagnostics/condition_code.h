// ConditionCode: the 32-bit status that names every failure of the library.
// Bits 31-30 hold the severity class, the bits below the message number,
// which is also the IOSTAT value that programs see.
//
// This header and its table depend on nothing: every layer, the base
// services of runtime/ included, names its failures with them.
#pragma once

#include <cstdint>

namespace zandor {

using ConditionCode = std::uint32_t;

enum class Severity : std::uint32_t {
  kSuccess = 0,
  kInformational = 1,
  kWarning = 2,
  kSevere = 3,
};

constexpr ConditionCode make_condition(Severity severity, std::uint32_t number) {
  return (static_cast<std::uint32_t>(severity) << 30) | (number & 0x3FFFFFFFU);
}
constexpr ConditionCode severe(std::uint32_t number) { return make_condition(Severity::kSevere, number); }
constexpr ConditionCode warning(std::uint32_t number) { return make_condition(Severity::kWarning, number); }
constexpr ConditionCode informational(std::uint32_t number) {
  return make_condition(Severity::kInformational, number);
}

// The IOSTAT value of a condition: its low 16 bits.
constexpr std::int32_t number_of(ConditionCode code) { return static_cast<std::int32_t>(code & 0xFFFFU); }
constexpr Severity class_of(ConditionCode code) { return static_cast<Severity>(code >> 30); }

constexpr ConditionCode kSuccess = 0;

// The named conditions, from the condition table.
namespace cond {
#define CONDITION(name, severity, number, text) \
  inline constexpr ConditionCode name = make_condition(Severity::k##severity, number);
#define MESSAGE(severity, number, text)
#include "diagnostics/conditions.def"
#undef CONDITION
#undef MESSAGE
}  // namespace cond

}  // namespace zandor
