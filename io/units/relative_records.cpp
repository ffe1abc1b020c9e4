/*
 * Range check on a record number; a maximum_record of zero or less leaves only the lower bound.
 */
#include "io/units/relative_records.h"

#include "io/units/lub.h"

namespace zandor {

ConditionCode check_record_number(const LUB& lub, std::int64_t record) {
  if (record < 1 || (lub.maximum_record > 0 && record > lub.maximum_record)) return cond::kRecordOutOfRange;
  return kSuccess;
}

}  // namespace zandor
