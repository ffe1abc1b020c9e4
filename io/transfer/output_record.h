// Placing text in the current output record of a list-directed or namelist
// WRITE: room that grows an external record on demand (an internal record
// cannot grow), and output conversion errors held for the end of the
// statement.
#pragma once

#include <cstdint>
#include <cstring>

#include "diagnostics/condition_code.h"
#include "io/transfer/formatted_records.h"
#include "io/units/lub.h"

namespace zandor {

// A unit connected without a line length breaks its lines here.
constexpr std::int32_t kDefaultLineLength = 80;

inline bool internal_record(const LUB& lub) { return lub.unit == kInternalFileUnit; }

// The line length of the unit: the record length of an internal file.
inline std::int32_t record_line_length(const LUB& lub) {
  if (internal_record(lub)) return lub.statement_state.internal_record_length;
  return lub.line_length != 0 ? lub.line_length : kDefaultLineLength;
}

// Characters already in the current record.
inline std::int32_t record_used(const LUB& lub) { return static_cast<std::int32_t>(lub.current - lub.record_data); }

// 66, after an internal file's records have been copied back into it.
inline ConditionCode record_overflow(LUB& lub) {
  if (internal_record(lub)) end_output_records(lub);
  return cond::kOutputOverflowsRecord;
}

[[gnu::noinline]] inline ConditionCode grow_record_room(LUB& lub, std::int32_t count) {
  ConditionCode failure = output_room(lub, static_cast<std::int64_t>(record_used(lub)) + count);
  if (failure == cond::kOutputOverflowsRecord) return record_overflow(lub);
  return failure;
}

// Makes the record hold `count` more characters at the position.
inline ConditionCode make_record_room(LUB& lub, std::int32_t count) {
  if (count <= lub.record_limit - lub.current) return kSuccess;
  return grow_record_room(lub, count);
}

inline void advance_record(LUB& lub, std::int32_t count) {
  lub.current += count;
  lub.high_water = lub.current;
}

inline ConditionCode put_text(LUB& lub, const char* text, std::int32_t count) {
  if (count == 0) return kSuccess;  // a CHARACTER*0 value may come without an address
  if (ConditionCode failure = make_record_room(lub, count)) return failure;
  std::memcpy(lub.current, text, static_cast<std::size_t>(count));
  advance_record(lub, count);
  return kSuccess;
}

inline ConditionCode put_blanks(LUB& lub, std::int32_t count) {
  if (ConditionCode failure = make_record_room(lub, count)) return failure;
  std::memset(lub.current, ' ', static_cast<std::size_t>(count));
  advance_record(lub, count);
  return kSuccess;
}

// Output conversion errors wait for the end of the statement, unless the
// statement suppresses them.
inline ConditionCode defer_conversion_error(LUB& lub, ConditionCode converted) {
  if (converted != cond::kOutputConversion) return converted;
  StatementState& statement = lub.statement_state;
  if (!(lub.attr2 & attr2::kSuppressConversionErrors) && statement.deferred == kSuccess)
    statement.deferred = converted;
  return kSuccess;
}

}  // namespace zandor
