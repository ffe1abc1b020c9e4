#include "io/transfer/formatted_records.h"

#include <cstring>

#include "io/units/direct_record.h"
#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "io/units/record_buffer.h"
#include "io/units/record_input.h"
#include "io/units/record_output.h"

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
  lub.virtual_blanks = 0;
  if (blank) std::memset(lub.record_data, ' ', static_cast<std::size_t>(length));
}

void copy_back(LUB& lub) {
  const StatementState& state = lub.statement_state;
  std::size_t length = static_cast<std::size_t>(state.internal_record_length) *
                       static_cast<std::size_t>(state.internal_records);
  if (state.internal_variable != nullptr && length > 0) std::memcpy(state.internal_variable, lub.buffer_start, length);
}

bool direct(const LUB& lub) { return (lub.attr1 & attr1::kDirect) != 0; }

constexpr std::uint32_t kGrowAtLeast = 512;

bool has_record_marker(const LUB& lub) {
  return direct(lub) && lub.organization == organization::kRelative && (lub.attr1 & attr1::kRecordMarkers);
}

// A record of a direct-access unit starts as blanks to the record length;
// on a RELATIVE file whose records carry a marker, the data starts after it.
// The record's end is its high-water mark from the start: positions that X,
// T or TR passed without a field after them are not part of it.
void begin_external_record(LUB& lub) {
  begin_output_record(lub);
  lub.high_water = lub.current;
  if (!direct(lub)) return;
  if (lub.record_limit > lub.current) std::memset(lub.current, ' ', static_cast<std::size_t>(lub.record_limit - lub.current));
  if (has_record_marker(lub)) {
    ++lub.current;
    lub.record_data = lub.current;
    lub.high_water = lub.current;
  }
}

// Writes the finished record and counts it.
ConditionCode write_record(LUB& lub) {
  ConditionCode written = direct(lub) ? write_direct_record(lub) : write_formatted_record(lub);
  lub.attr2 &= ~attr2::kNoAdvance;
  lub.statement_state.held_current = lub.statement_state.held_end = -1;
  if (written) return written;
  ++lub.record_number;
  lub.attr2 &= ~attr2::kPositionAsis;
  return kSuccess;
}

// A formatted WRITE whose unit holds its own non-advancing record goes on
// in that record.
bool continues_pending_record(LUB& lub) {
  FileShare* share = lub.file_share;
  if (share == nullptr || !share->record_pending || share->pending_owner != &lub) return false;
  share->record_pending = false;
  share->pending_owner = nullptr;
  StatementState& state = lub.statement_state;
  state.held_current = lub.current - lub.buffer_start;
  state.held_end = record_end(lub) - lub.buffer_start;
  return true;
}

// Makes the next record of the file current and counts it.  A RELATIVE
// record's data starts after its marker.
ConditionCode read_record(LUB& lub) {
  ConditionCode read = direct(lub) ? read_direct_record(lub) : read_sequential_record(lub);
  if (read) return read;
  if (has_record_marker(lub) && lub.current < lub.record_limit) lub.record_data = ++lub.current;
  ++lub.record_number;
  lub.attr2 &= ~attr2::kPositionAsis;
  return kSuccess;
}

}  // namespace

ConditionCode begin_records(LUB& lub, bool reading) {
  if (internal(lub)) {
    if (lub.statement_state.internal_records <= 0) return reading ? cond::kEndOfFileDuringRead : cond::kTooManyRecords;
    enter_slice(lub, 0, false);  // the statement prologue blanked the first record of a WRITE
    return kSuccess;
  }
  if (reading) {
    // A non-advancing READ left the record current: go on in it.
    FileShare* share = lub.file_share;
    if (!direct(lub) && share != nullptr && share->read_pending) {
      share->read_pending = false;
      return kSuccess;
    }
    return read_record(lub);
  }
  if (!direct(lub) && continues_pending_record(lub)) return kSuccess;
  if (lub.attr1 & attr1::kReadAhead) {
    if (ConditionCode failure = start_output_after_input(lub, 0)) return failure;
  }
  begin_external_record(lub);
  return kSuccess;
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
  if (ConditionCode failure = write_record(lub)) return failure;
  begin_external_record(lub);
  return kSuccess;
}

ConditionCode next_input_record(LUB& lub) {
  if (internal(lub)) {
    std::int32_t next = slice_index(lub) + 1;
    if (next >= lub.statement_state.internal_records) return cond::kEndOfFileDuringRead;
    enter_slice(lub, next, false);
    return kSuccess;
  }
  return read_record(lub);
}

ConditionCode end_output_records(LUB& lub) {
  if (internal(lub)) {
    copy_back(lub);
    return kSuccess;
  }
  if (lub.statement_state.non_advancing && !direct(lub) && lub.file_share != nullptr) {
    // ADVANCE='NO': the record stays in the buffer for the next statement.
    lub.file_share->record_pending = true;
    lub.file_share->pending_owner = &lub;
    return kSuccess;
  }
  if (ConditionCode failure = write_record(lub)) return failure;
  return update_associated_variable(lub);
}

ConditionCode end_input_records(LUB& lub) {
  if (internal(lub)) return kSuccess;
  if (lub.statement_state.non_advancing && lub.file_share != nullptr) lub.file_share->read_pending = true;
  return update_associated_variable(lub);
}

void give_back_held_record(LUB& lub) {
  StatementState& state = lub.statement_state;
  if (state.held_current < 0 || lub.file_share == nullptr) return;
  lub.current = lub.buffer_start + state.held_current;
  lub.high_water = lub.buffer_start + state.held_end;
  lub.file_share->record_pending = true;
  lub.file_share->pending_owner = &lub;
  state.held_current = state.held_end = -1;
}

ConditionCode write_text_record(LUB& lub, const char* prefix, std::size_t prefix_length, const char* text,
                                std::size_t length) {
  if (ConditionCode failure = begin_records(lub, false)) return failure;
  std::int64_t whole = static_cast<std::int64_t>(prefix_length) + static_cast<std::int64_t>(length);
  if (ConditionCode failure = output_room(lub, whole)) return failure;
  if (prefix_length > 0) std::memcpy(lub.current, prefix, prefix_length);
  if (length > 0) std::memcpy(lub.current + prefix_length, text, length);
  lub.current += whole;
  lub.high_water = lub.current;
  return end_output_records(lub);
}

ConditionCode grow_output_room(LUB& lub, std::int64_t length) {
  std::int64_t have = lub.record_limit - lub.record_data;
  if (length <= have) return kSuccess;
  if (internal(lub) || direct(lub)) return cond::kOutputOverflowsRecord;  // these records never grow
  std::int64_t wanted = length - have;
  std::int64_t step = lub.record_length / 8;
  if (wanted < kGrowAtLeast) wanted = kGrowAtLeast;
  if (wanted < step) wanted = step;
  if (wanted > INT32_MAX || grow_record_buffer(lub, static_cast<std::uint32_t>(wanted)) != kSuccess)
    return cond::kOutputOverflowsRecord;
  return kSuccess;
}

}  // namespace zandor
