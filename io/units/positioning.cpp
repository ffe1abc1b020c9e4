// The beginning and end that REWIND, BACKSPACE and ENDFILE share.
#include "io/units/positioning.h"

#include "io/statement/io_error.h"
#include "diagnostics/report.h"
#include "host/host.h"
#include "io/units/control_flags.h"
#include "io/units/file_share.h"
#include "io/units/lub.h"
#include "io/units/read_buffer.h"
#include "io/units/record_buffer.h"
#include "io/units/record_input.h"
#include "io/units/record_output.h"
#include "io/units/unit_table.h"

namespace zandor {

namespace {

constexpr char kLineFeed = '\n';

ConditionCode write_failed(LUB& lub) {
  lub.last_system_error = host::last_error();
  return cond::kErrorDuringWrite;
}

// STREAM_CR records with LIST carriage control end in CR LF, and the reader
// takes the line feed only with the next record: it is taken now, so that
// the unit stands after the whole record it read.  False when the read
// fails (the system error is stored).
bool take_list_line_feed(LUB& lub) {
  if (!(lub.attr1 & attr1::kReadAhead) || lub.record_type != record_type::kStreamCr ||
      lub.carriage_control != carriage_control::kList)
    return true;
  // Only a disk file is read for it: a console would wait for a line.
  if (lub.read_ahead_count == 0 && (lub.attr1 & attr1::kOnDisk)) {
    compact_read_ahead(lub);
    std::size_t got = 0;
    if (!refill_read_ahead(lub, 1, &got)) return false;
  }
  if (lub.read_ahead_count > 0 && *lub.read_ahead_start == kLineFeed) consume_read_ahead(lub, 1);
  return true;
}

}  // namespace

LUB* begin_positioning(IoStatementBlock* statement, std::int32_t unit, std::uint32_t flags, std::uint8_t operation,
                       std::int32_t* result) {
  LUB* lub = nullptr;
  if (ConditionCode failure = begin_statement(unit, operation, statement, &lub)) {
    *result = begin_failed(failure, unit, flags);
    return nullptr;
  }
  set_bits(lub->attr1, attr1::kErrOrIostat, flags & control_flag::kIostat);
  lub->current_record = 0;  // the unit moves: REWRITE has no record until the next READ
  if (ConditionCode failure = end_output(*lub)) {
    *result = raise_io_error(IoErrorKind::kEndStatement, failure, failure, *lub);
    return nullptr;
  }
  return lub;
}

std::int32_t end_positioning(LUB& lub, bool cut, bool at_end) {
  // Only a file on disk can be cut; a console or pipe would fail the next
  // WRITE.
  bool compatible_direct = (lub.attr1 & attr1::kDirect) && (lub.attr2 & attr2::kCompatibility);
  if (cut && (lub.attr1 & attr1::kConnected) && (lub.attr1 & attr1::kOnDisk) && !compatible_direct)
    lub.attr1 |= attr1::kCutAtNextWrite;
  lub.attr1 &= ~attr1::kStatementBits;
  lub.attr2 &= ~attr2::kStatementBits;
  if (at_end) lub.attr1 |= attr1::kEndTaken;
  end_statement(lub);
  return 0;
}

ConditionCode end_output(LUB& lub) {
  if (write_bytes(&lub, nullptr, 0) == kWriteFailed) return write_failed(lub);
  FileShare* share = lub.file_share;
  if (share == nullptr || lub.carriage_control != carriage_control::kFortran || !(lub.attr1 & attr1::kOnDisk) ||
      !(share->line_open_after_cr || share->line_open_without_cr))
    return kSuccess;
  share->line_open_after_cr = share->line_open_without_cr = false;
  LUB* writer = share->last_writer != nullptr ? share->last_writer : &lub;
  if (write_bytes(writer, &kLineFeed, 1) == kWriteFailed) return write_failed(lub);
  return kSuccess;
}

ConditionCode give_back_input(LUB& lub) {
  if (lub.file_share != nullptr) lub.file_share->read_pending = false;
  if (!take_list_line_feed(lub)) return cond::kErrorDuringWrite;
  return start_output_after_input(lub, 0);
}

ConditionCode finish_unformatted_record(LUB& lub) {
  if (!(lub.attr3 & attr3::kUnformattedRecordOpen)) return kSuccess;
  lub.attr3 &= ~attr3::kUnformattedRecordOpen;
  return skip_rest_of_record(lub);
}

bool logical_position(LUB& lub, std::int64_t* position) {
  std::int64_t here = 0;
  if (!host::file_seek(lub.handle, 0, host::SeekFrom::kCurrent, &here)) {
    lub.last_system_error = host::last_error();
    return false;
  }
  *position = here - unconsumed_input(lub);
  return true;
}

}  // namespace zandor
