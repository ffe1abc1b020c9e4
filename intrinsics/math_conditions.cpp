#include "intrinsics/math_conditions.h"

#include "qelvmdd/diagnostics.h"

namespace zandor::intrinsics {

namespace {
// Style class of the argument errors of intrinsics.
constexpr std::int32_t kIntrinsicArgumentClass = 16;
// Catalog number of compatibility index 0.
constexpr std::int32_t kFirstCompatibilityNumber = 540;
}  // namespace

void report_math_condition(ConditionCode code) {
  __FF_error(number_of(code) - kFirstCompatibilityNumber, kIntrinsicArgumentClass);
}

}  // namespace zandor::intrinsics
