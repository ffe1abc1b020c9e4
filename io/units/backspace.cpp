// The BACKSPACE statement: the unit goes back before the record just read
// or written.
#include "io/statement/io_error.h"
#include "host/host.h"
#include "io/statement/io_statement_block.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/positioning.h"
#include "qelvmdd/units.h"

namespace zandor {

namespace {

std::int32_t refuse(LUB& lub, ConditionCode iostat) {
  return raise_io_error(IoErrorKind::kEndStatement, cond::kBackspaceError, iostat, lub);
}

// Moves the unit to `offset` of its file with nothing read ahead.
ConditionCode move_to(LUB& lub, std::int64_t offset) {
  if (host::file_seek(lub.handle, offset, host::SeekFrom::kStart, nullptr)) return kSuccess;
  lub.last_system_error = host::last_error();
  return cond::kBackspaceError;
}

// Back over the record before the unit's position, found by its framing.
ConditionCode step_back(LUB& lub) {
  std::int64_t position = 0;
  if (!logical_position(lub, &position) || give_back_input(lub) != kSuccess) return cond::kBackspaceError;
  std::int64_t start = 0;
  if (ConditionCode failure = find_previous_record(lub, position, &start)) return failure;
  return move_to(lub, start);
}

}  // namespace

}  // namespace zandor

using namespace zandor;

int32_t for_backspace(qelvmdd_io_block* ios, int32_t unit, uint32_t flags) {
  std::int32_t result = 0;
  LUB* taken = begin_positioning(reinterpret_cast<IoStatementBlock*>(ios), unit, flags, op::kBackspace, &result);
  if (taken == nullptr) return result;
  LUB& lub = *taken;
  const bool connected = (lub.attr1 & attr1::kConnected) != 0;
  // A unit stays at the end the program took through END= or EOR=: there
  // the next record written goes (the block format's reader leaves its
  // end-of-file byte unread, for that record to cover).
  const bool block_format = lub.structure == StructureKind::kUnformattedBinaryCompatible;
  if (!connected || (lub.attr1 & attr1::kEndTaken)) return end_positioning(lub, connected);

  if (lub.organization != organization::kSequential ||
      ((lub.attr1 & attr1::kDirect) && !(lub.attr2 & attr2::kCompatibility)))
    return refuse(lub, cond::kRequiresSequentialFile);
  if (!(lub.attr1 & attr1::kOnDisk)) return refuse(lub, cond::kRequiresDiskFile);

  if (lub.attr3 & attr3::kUnformattedRecordOpen) {
    ConditionCode failure = finish_unformatted_record(lub);
    if (failure == kSuccess) failure = end_output(lub);
    if (failure) return raise_io_error(IoErrorKind::kEndStatement, failure, failure, lub);
  }

  // Records counted on from the unknown value leave it unknown.
  const std::int64_t number = lub.record_number;
  const bool unknown = number < 1;
  const bool walk = block_format && lub.record_type == record_type::kStream;
  if (!walk && number == 1) return end_positioning(lub, true);

  ConditionCode failure = kSuccess;
  if (!walk && number == 2) {
    failure = give_back_input(lub) != kSuccess ? cond::kBackspaceError : move_to(lub, 0);
  } else {
    failure = step_back(lub);
  }
  if (failure) return refuse(lub, failure);
  if (number > 1 || (unknown && number > kRecordNumberUnknown)) lub.record_number = number - 1;
  lub.attr2 &= ~attr2::kPositionAsis;
  return end_positioning(lub, true);
}
