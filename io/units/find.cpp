// The FIND statement: a direct-access unit moves to a record, and its
// associated variable receives the record number.
#include "io/statement/io_error.h"
#include "io/statement/io_statement_block.h"
#include "io/units/control_flags.h"
#include "io/units/direct_record.h"
#include "io/units/implicit_open.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/positioning.h"
#include "io/units/relative_records.h"
#include "qelvmdd/units.h"

namespace zandor {
namespace {

// The access kind, the connection and the record number are checked before the unit is moved, so a
// rejected record number leaves the position as it was. The associated variable is updated only
// after the seek has succeeded.
std::int32_t find_record(IoStatementBlock* ios, std::int32_t unit, std::uint32_t flags, std::int64_t record,
                         std::uint32_t extension) {
  std::int32_t result = 0;
  LUB* taken = begin_positioning(ios, unit, flags, op::kFind, &result);
  // On null, begin_positioning has left the value to return in result.
  if (taken == nullptr) return result;
  LUB& lub = *taken;
  set_bits(lub.attr1, attr1::kEndSpecifier, flags & control_flag::kEnd);

  auto fail = [&](ConditionCode code) { return raise_io_error(IoErrorKind::kEndStatement, code, code, lub); };
  if (!(lub.attr1 & attr1::kDirect)) return fail(cond::kOpenOrDefineFileRequired);
  if (!(lub.attr1 & attr1::kConnected)) {
    // A unit that DEFINE FILE defined gets its default file now.
    copy_unit_defaults(lub, flags, extension, true);
    // The reading and formatted members stay false, so the open is unformatted with status
    // unknown, which lets a file that does not exist be created.
    ImplicitOpen how;
    how.direct = true;
    how.flags = flags;
    how.extension = extension;
    if (ConditionCode failure = open_implicitly(lub, how))
      return raise_io_error(IoErrorKind::kUndoConnection, failure, failure, lub);
  }
  if (ConditionCode failure = check_record_number(lub, record)) return fail(failure);
  if (give_back_input(lub) != kSuccess) return fail(cond::kDeleteError);
  // The seek takes its target from the LUB, so the new number is stored first and the old one is
  // put back when the seek fails.
  std::int64_t before = lub.record_number;
  lub.record_number = record;
  if (!seek_direct_record(lub)) {
    lub.record_number = before;
    return fail(cond::kDeleteError);
  }
  lub.attr2 &= ~attr2::kPositionAsis;
  if (ConditionCode failure = update_associated_variable(lub)) return fail(failure);
  return end_positioning(lub, false);
}

}  // namespace
}  // namespace zandor

using namespace zandor;

ZANDOR_RECORD_ENTRIES(for_find, find_record)
