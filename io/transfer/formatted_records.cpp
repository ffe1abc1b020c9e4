#include "io/transfer/formatted_records.h"

#include <cstring>

#include "io/units/lub.h"

namespace zandor {

namespace {

bool internal(const LUB& lub) { return lub.unit == kInternalFileUnit; }

// Internal files: the records are consecutive slices of the work buffer.
std::int32_t slice_index(const LUB& lub) {
  std::int32_t length = lub.statement_state.internal_record_length;
  return length > 0 ? static_cast<std::int32_t>((lub.record_data - lub.buffer_start) / length) : 0;
}

void enter_slice(LUB& lub, std::int32_t index, bool blank) {
  std::int32_t length = lub.statement_state.internal_record_length;
  lub.record_data = lub.buffer_start + static_cast<std::ptrdiff_t>(index) * length;
  lub.current = lub.record_data;
  lub.record_limit = lub.record_data + length;
  lub.high_water = nullptr;
  if (blank) std::memset(lub.record_data, ' ', static_cast<std::size_t>(length));
}

void copy_back(LUB& lub) {
  const StatementState& state = lub.statement_state;
  std::size_t length = static_cast<std::size_t>(state.internal_record_length) *
                       static_cast<std::size_t>(state.internal_records);
  if (state.internal_variable != nullptr && length > 0) std::memcpy(state.internal_variable, lub.buffer_start, length);
}

}  // namespace

ConditionCode begin_records(LUB& lub, bool reading) {
  if (internal(lub)) {
    if (lub.statement_state.internal_records <= 0) return reading ? cond::kEndOfFileDuringRead : cond::kTooManyRecords;
    enter_slice(lub, 0, false);  // the statement prologue blanked the first record of a WRITE
    return kSuccess;
  }
  return cond::kNotImplemented;
}

ConditionCode next_output_record(LUB& lub) {
  if (internal(lub)) {
    std::int32_t next = slice_index(lub) + 1;
    if (next >= lub.statement_state.internal_records) {
      copy_back(lub);
      return cond::kTooManyRecords;
    }
    enter_slice(lub, next, true);
    return kSuccess;
  }
  return cond::kNotImplemented;
}

ConditionCode next_input_record(LUB& lub) {
  if (internal(lub)) {
    std::int32_t next = slice_index(lub) + 1;
    if (next >= lub.statement_state.internal_records) return cond::kEndOfFileDuringRead;
    enter_slice(lub, next, false);
    return kSuccess;
  }
  return cond::kNotImplemented;
}

ConditionCode end_output_records(LUB& lub) {
  if (internal(lub)) {
    copy_back(lub);
    return kSuccess;
  }
  return cond::kNotImplemented;
}

ConditionCode end_input_records(LUB& lub) {
  if (internal(lub)) return kSuccess;
  return cond::kNotImplemented;
}

ConditionCode write_text_record(LUB& lub, const char* text, std::size_t length) {
  if (ConditionCode failure = begin_records(lub, false)) return failure;
  if (ConditionCode failure = output_room(lub, static_cast<std::int64_t>(length))) return failure;
  std::memcpy(lub.current, text, length);
  lub.current += length;
  lub.high_water = lub.current;
  return end_output_records(lub);
}

ConditionCode output_room(LUB& lub, std::int64_t length) {
  if (lub.record_data + length <= lub.record_limit) return kSuccess;
  return cond::kOutputOverflowsRecord;  // internal records never grow
}

}  // namespace zandor
