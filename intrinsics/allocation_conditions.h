// The conditions of ALLOCATE and DEALLOCATE.
#pragma once

#include "diagnostics/condition_code.h"

namespace zandor::cond {
constexpr ConditionCode kAlreadyAllocated = severe(151);
constexpr ConditionCode kNotAllocated = severe(153);
constexpr ConditionCode kCannotDeallocate = severe(173);
constexpr ConditionCode kArraySizeOverflow = severe(179);
}  // namespace zandor::cond
