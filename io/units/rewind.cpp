// The REWIND statement: the unit goes back to the first record of its file.
#include "io/statement/io_error.h"
#include "host/host.h"
#include "io/statement/io_statement_block.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/positioning.h"
#include "qelvmdd/units.h"

using namespace zandor;

int32_t for_rewind(qelvmdd_io_block* ios, int32_t unit, uint32_t flags) {
  std::int32_t result = 0;
  LUB* taken = begin_positioning(reinterpret_cast<IoStatementBlock*>(ios), unit, flags, op::kRewind, &result);
  // On null, begin_positioning has already put the value to return in result.
  if (taken == nullptr) return result;
  LUB& lub = *taken;
  // A unit that is not connected has no file to move, so the statement ends here with its state
  // untouched.
  if (!(lub.attr1 & attr1::kConnected)) return end_positioning(lub, false);

  // The keyed test comes first, so a keyed unit is refused without give_back_input being called.
  if ((lub.attr1 & attr1::kKeyed) || give_back_input(lub) != kSuccess)
    return raise_io_error(IoErrorKind::kEndStatement, cond::kRewindError, cond::kRewindError, lub);
  // This has to precede the seek: an unfinished record is completed while the file still stands at
  // it.
  if (ConditionCode failure = finish_unformatted_record(lub))
    return raise_io_error(IoErrorKind::kEndStatement, failure, failure, lub);
  // A console or a pipe cannot be moved and fails here.
  if (!host::file_seek(lub.handle, 0, host::SeekFrom::kStart, nullptr)) {
    lub.last_system_error = host::last_error();
    return raise_io_error(IoErrorKind::kEndStatement, cond::kRewindError, cond::kRewindError, lub);
  }
  // Reached only once the seek has succeeded, so a failed one leaves the record number and these
  // flags as they were.
  lub.record_number = 1;
  lub.attr2 &= ~attr2::kPositionAsis;
  lub.attr1 &= ~attr1::kAppend;
  if (lub.structure == StructureKind::kUnformattedBinaryCompatible) lub.attr3 |= attr3::kAtStartOfBinaryFile;
  return end_positioning(lub, true);
}
