// _msportlib_d_writechar: one character to a unit, outside any WRITE
// statement.  On the console and on formatted sequential files the
// characters build a record: the console shows each at once and a line feed
// ends the line; a file gets the record when a line feed ends it.  Other
// units get the byte itself at the file position.
#include "diagnostics/last_error.h"
#include "host/host.h"
#include "io/statement/io_error.h"
#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/record_buffer.h"
#include "io/units/record_output.h"
#include "portability/unit_characters.h"
#include "qelvmdd/unit_character_io.h"

#include <cerrno>

using namespace zandor;

namespace {

bool builds_records(const LUB& lub) {
  return lub.structure == StructureKind::kTerminal || lub.structure == StructureKind::kFormattedSequential;
}

// Whether the unit holds a record of characters not yet ended.
bool owns_pending_record(const LUB& lub) {
  const FileShare* share = lub.file_share;
  return share != nullptr && share->record_pending && share->pending_owner == &lub;
}

void mark_pending(LUB& lub, bool pending) {
  FileShare* share = lub.file_share;
  if (share == nullptr) return;
  share->record_pending = pending;
  if (pending) share->pending_owner = &lub;
  else if (share->pending_owner == &lub) share->pending_owner = nullptr;
}

void begin_character_record(LUB& lub) {
  begin_output_record(lub);
  lub.high_water = lub.current;
}

// Writes the record built so far: with its line end unless it is still
// marked pending (the console shows it and the line stays open).
ConditionCode write_record(LUB& lub) {
  ConditionCode written = write_formatted_record(lub);
  lub.record_number = kRecordNumberUnknown;
  lub.attr2 &= ~attr2::kPositionAsis;
  return written;
}

std::int32_t finish(LUB& lub, std::int32_t result) {
  release_character_unit(lub);
  return result;
}

std::int32_t record_failed(LUB& lub, ConditionCode failure) {
  mark_pending(lub, false);
  store_last_error(failure, lub.last_system_error, lub.unit);
  return finish(lub, -1);
}

}  // namespace

int32_t _msportlib_d_writechar(int32_t unit, char character) {
  LUB* taken = take_character_unit(unit, op::kSequentialFormattedWrite, false);
  if (taken == nullptr) return -1;
  LUB& lub = *taken;
  if ((lub.attr1 & attr1::kReadAhead) && start_output_after_input(lub, 0) != kSuccess) {
    store_last_error(kSuccess, static_cast<std::uint32_t>(errno), unit);
    return finish(lub, -1);
  }
  if (lub.formatted() && lub.record_type == record_type::kSegmented)
    return raise_io_error(IoErrorKind::kEndStatement, cond::kInconsistentRecordType, cond::kInconsistentRecordType,
                          lub);

  if (!builds_records(lub)) {
    lub.record_number = kRecordNumberUnknown;
    lub.attr2 &= ~attr2::kPositionAsis;
    if (write_bytes(&lub, &character, 1) == kWriteFailed) {
      lub.last_system_error = host::last_error();
      store_last_error(kSuccess, 0, unit);
      return finish(lub, -1);
    }
    return finish(lub, 0);
  }

  bool terminal = lub.structure == StructureKind::kTerminal;
  bool continuing = owns_pending_record(lub);
  if (character == '\n') {
    // The line ends: a file gets the characters written since the last line
    // feed as one record; the console, which has shown them, its line end.
    if (!continuing || terminal) begin_character_record(lub);
    mark_pending(lub, false);
    if (ConditionCode failure = write_record(lub)) return record_failed(lub, failure);
    return finish(lub, 0);
  }

  if (!continuing) begin_character_record(lub);
  if (lub.current >= lub.record_limit && grow_record_buffer(lub, 1) != kSuccess) {
    // A record that cannot grow goes out as a line of its own when full.
    mark_pending(lub, false);
    if (ConditionCode failure = write_record(lub)) return record_failed(lub, failure);
    begin_character_record(lub);
  }
  *lub.current++ = character;
  if (lub.current > lub.high_water) lub.high_water = lub.current;
  mark_pending(lub, true);
  if (terminal) {
    // Shown at once, without a line end.
    ConditionCode failure = write_record(lub);
    mark_pending(lub, false);
    if (failure) return record_failed(lub, failure);
  }
  return finish(lub, 0);
}
