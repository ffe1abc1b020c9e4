#include "io/units/relative_records.h"

#include <cstring>

#include "host/host.h"
#include "io/statement/item_descriptor.h"
#include "io/units/lub.h"

namespace zandor {

ConditionCode check_record_number(const LUB& lub, std::int64_t record) {
  if (record < 1 || (lub.maximum_record > 0 && record > lub.maximum_record)) return cond::kRecordOutOfRange;
  return kSuccess;
}

bool seek_record(LUB& lub, std::int64_t record) {
  std::int64_t offset = 0;
  if (__builtin_mul_overflow(record - 1, static_cast<std::int64_t>(lub.record_size), &offset)) {
    host::set_last_error(host::kInvalidParameter);
    lub.last_system_error = host::last_error();
    return false;
  }
  if (!host::file_seek(lub.handle, offset, host::SeekFrom::kStart, nullptr)) {
    lub.last_system_error = host::last_error();
    return false;
  }
  return true;
}

void store_associated_variable(LUB& lub, std::int64_t record) {
  std::int32_t type = lub.associated_variable_type;
  if (lub.associated_variable == nullptr || !is_associated_variable_type(type)) return;
  std::memcpy(lub.associated_variable, &record, static_cast<std::size_t>(kItemTypeSizes[type]));
}

}  // namespace zandor
