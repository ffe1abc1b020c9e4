// The DELETE statement: a record of a RELATIVE file is marked deleted, its
// bytes replaced by a record that reads as missing.
#include "io/statement/io_error.h"
#include "io/statement/io_statement_block.h"
#include "io/units/control_flags.h"
#include "io/units/direct_record.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/positioning.h"
#include "io/units/record_output.h"
#include "io/units/relative_records.h"
#include "qelvmdd/units.h"

namespace zandor {
namespace {

constexpr char kDeletedMarker = '@';

// Writes the deleted form of the record: blanks (FORMATTED) or zero bytes,
// the first byte "@" on a file whose records carry a marker, with the
// record ends of the file's carriage control.
ConditionCode write_deleted_record(LUB& lub, std::int64_t record) {
  if (give_back_input(lub) != kSuccess) return cond::kDeleteError;
  lub.record_number = record;
  lub.current = lub.buffer_start;
  lub.high_water = nullptr;
  if (lub.attr1 & attr1::kRecordMarkers) {
    if (lub.record_size == 0 || lub.buffer_allocation == 0) return cond::kDeleteError;
    *lub.current++ = kDeletedMarker;
  }
  if (write_direct_record(lub) != kSuccess) return cond::kDeleteError;
  lub.current = lub.buffer_start;
  return kSuccess;
}

std::int32_t delete_record(IoStatementBlock* ios, std::int32_t unit, std::uint32_t flags, std::int64_t record,
                           std::uint32_t) {
  std::int32_t result = 0;
  LUB* taken = begin_positioning(ios, unit, flags, op::kDelete, &result);
  if (taken == nullptr) return result;
  LUB& lub = *taken;

  auto fail = [&](ConditionCode code) { return raise_io_error(IoErrorKind::kEndStatement, code, code, lub); };
  if (lub.attr1 & attr1::kReadOnly) return fail(cond::kWriteToReadOnly);
  if (flags & control_flag::kNoRecordNumber) {
    // Only a keyed unit has a current record to delete, and this library
    // keeps no index for one.
    return fail(cond::kDeleteError);
  }
  if (lub.organization != organization::kRelative) return fail(cond::kDeleteError);
  if (!(lub.attr1 & attr1::kDirect)) return fail(cond::kOpenOrDefineFileRequired);
  if (ConditionCode failure = check_record_number(lub, record)) return fail(failure);
  if (ConditionCode failure = write_deleted_record(lub, record)) return fail(failure);

  lub.record_number = record + 1;
  lub.attr2 &= ~attr2::kPositionAsis;
  if (ConditionCode failure = update_associated_variable(lub)) return fail(failure);
  return end_positioning(lub, false);
}

}  // namespace
}  // namespace zandor

using namespace zandor;

ZANDOR_RECORD_ENTRIES(for_delete, delete_record)
