// The UNLOCK statement.  Records are not locked, so it only takes and
// releases its unit.
#include "io/statement/io_error.h"
#include "io/statement/io_statement_block.h"
#include "io/units/control_flags.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/positioning.h"
#include "io/units/unit_table.h"
#include "qelvmdd/units.h"

using namespace zandor;

int32_t for_unlock(qelvmdd_io_block* ios, int32_t unit, uint32_t flags) {
  LUB* lub = nullptr;
  if (ConditionCode failure = begin_statement(unit, op::kUnlock, reinterpret_cast<IoStatementBlock*>(ios), &lub))
    return begin_failed(failure, unit, flags);
  set_bits(lub->attr1, attr1::kErrOrIostat, flags & control_flag::kIostat);
  return end_positioning(*lub, false);
}
