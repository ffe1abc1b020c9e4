// Conditions of DATE_AND_TIME: an argument too short for its text.
#pragma once

#include "diagnostics/condition_code.h"

namespace zandor::cond {
constexpr ConditionCode kDateArgumentTooShort = severe(175);
constexpr ConditionCode kTimeArgumentTooShort = severe(176);
constexpr ConditionCode kZoneArgumentTooShort = severe(177);
}  // namespace zandor::cond
