/*
 * Turns record numbers into file positions and reports the unit's record number back to the
 * program. A seek depends on record_number and record_size being set beforehand.
 */
#include "io/units/direct_record.h"

#include <cstring>

#include "host/host.h"
#include "io/statement/item_descriptor.h"
#include "io/units/lub.h"

namespace zandor {

bool direct_record_offset(const LUB& lub, std::int64_t record, std::int64_t* offset) {
  if (record < 1) return false;
  // With a record size of 100, record 3 starts at offset 200.
  return !__builtin_mul_overflow(record - 1, static_cast<std::int64_t>(lub.record_size), offset);
}

bool seek_direct_record(LUB& lub) {
  std::int64_t offset = 0;
  if (!direct_record_offset(lub, lub.record_number, &offset)) {
    // No system call has failed at this point, so an error is set for the report to find.
    host::set_last_error(host::kInvalidParameter);
    lub.last_system_error = host::last_error();
    return false;
  }
  if (host::file_seek(lub.handle, offset, host::SeekFrom::kStart, nullptr)) return true;
  lub.last_system_error = host::last_error();
  return false;
}

ConditionCode update_associated_variable(LUB& lub) {
  if (!(lub.attr1 & attr1::kDirect) || lub.associated_variable == nullptr) return kSuccess;
  std::int32_t type = lub.associated_variable_type;
  // This range check also guards the index into kItemTypeSizes below.
  if (type < item_type::kInteger1 || type > item_type::kLogical8) return cond::kInvalidArgument;
  // Little-endian: the low bytes of the number are its value in a narrower width.
  std::int64_t number = lub.record_number;
  // A number too large for the variable loses its high bytes: 300 in one byte becomes 44.
  std::memcpy(lub.associated_variable, &number, static_cast<std::size_t>(kItemTypeSizes[type]));
  return kSuccess;
}

}  // namespace zandor
