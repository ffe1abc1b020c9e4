// The DEFINE FILE statement: a unit defined for direct access, connected
// by the first statement that uses it.
#include "io/statement/io_error.h"
#include "io/statement/io_statement_block.h"
#include "io/units/control_flags.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/positioning.h"
#include "io/units/relative_records.h"
#include "io/units/unit_table.h"
#include "qelvmdd/units.h"

using namespace zandor;

// Records the shape of a direct-access file in the unit without opening anything: the checks come
// first, then the record count, record length and associated variable are stored and the unit is
// marked as defined but not opened. Once begin_statement has handed over the unit, success leaves
// through end_positioning and failure through raise_io_error.
int32_t for_define_file(qelvmdd_io_block* ios, int32_t unit, uint32_t flags, int32_t records, int32_t length,
                        void* variable, int32_t variable_type) {
  LUB* found = nullptr;
  if (ConditionCode failure = begin_statement(unit, op::kDefineFile, reinterpret_cast<IoStatementBlock*>(ios), &found))
    return begin_failed(failure, unit, flags);
  LUB& lub = *found;
  // The specifier bits are stored before the first check that can fail, since that failure is
  // raised on this unit.
  set_bits(lub.attr1, attr1::kErrOrIostat, flags & control_flag::kIostat);
  set_bits(lub.attr1, attr1::kEndSpecifier, flags & control_flag::kEnd);
  set_bits(lub.attr1, attr1::kUnitDefault7, flags & control_flag::kUnitDefault7);

  auto fail = [&](ConditionCode code) { return raise_io_error(IoErrorKind::kEndStatement, code, code, lub); };
  if (lub.attr1 & attr1::kConnected) return fail(cond::kUnitAlreadyOpen);
  if (lub.attr1 & attr1::kDefinedNotOpened) return fail(cond::kDuplicateFileSpecifications);
  if (records < 1) return fail(cond::kRecordOutOfRange);
  // The length in bytes must be a positive 32-bit record length.
  std::int64_t bytes = 2 * static_cast<std::int64_t>(length);
  // The length counts two-byte units, so 128 gives 256 bytes. 1073741823 is the largest that
  // passes; one more gives 2147483648, which no longer fits.
  if (bytes < 1 || bytes > INT32_MAX) return fail(cond::kInconsistentRecordLength);
  if (variable != nullptr && !is_associated_variable_type(variable_type)) return fail(cond::kInvalidArgument);

  // Reached only when the checks have passed, so a refused definition leaves no partial shape
  // behind.
  lub.attr1 |= attr1::kDirect | attr1::kUnformatted | attr1::kDefinedNotOpened;
  lub.maximum_record = records;
  lub.record_length = static_cast<std::int32_t>(bytes);
  lub.associated_variable = variable;
  lub.associated_variable_type = variable != nullptr ? static_cast<std::uint8_t>(variable_type) : 0;
  return end_positioning(lub, false);
}
