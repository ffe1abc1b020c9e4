// The severe conditions of the numeric and mathematical intrinsics, and the
// one routine that reports them through the compatibility path.
#pragma once

#include "diagnostics/condition_code.h"

namespace zandor {

namespace cond {
constexpr ConditionCode kComplexZeroToNegativePower = severe(679);
constexpr ConditionCode kRealZeroToZerothPower = severe(695);
constexpr ConditionCode kRealZeroToNegativePower = severe(696);
constexpr ConditionCode kIntegerZeroToNegativePower = severe(710);
constexpr ConditionCode kIntegerZeroToZerothPower = severe(711);
constexpr ConditionCode kModDoubleZero = severe(732);
constexpr ConditionCode kModIntegerZero = severe(733);
constexpr ConditionCode kModRealZero = severe(734);
constexpr ConditionCode kModuloRealZero = severe(735);
constexpr ConditionCode kModuloIntegerZero = severe(736);
constexpr ConditionCode kNearestDirectionZero = severe(737);
}  // namespace cond

namespace intrinsics {

// Reports one of the conditions above as a compatibility condition (class 16,
// argument errors of intrinsics); the program ends.
void report_math_condition(ConditionCode code);

}  // namespace intrinsics
}  // namespace zandor
