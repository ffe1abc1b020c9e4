// The UnitTable: unit numbers to LUBs, and the per-statement unit lock.
//
// Units -4 to 99 have direct slots whose lock is the unit's lock; units from
// 100 up hang in 521 hashed slots, in ascending order, each LUB with its own
// lock; internal-file statements (unit -5) get a fresh LUB on the calling
// thread's chain.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

struct IoStatementBlock;
struct LUB;

// Finds or creates the unit's LUB and locks the unit for the statement
// (until end_statement); 32 for unit -5 and below.  Links the statement
// block to the LUB when given.
// Reports nothing: the caller turns a failure into IOSTAT or a report.
ConditionCode begin_statement(std::int32_t unit, std::uint8_t operation,
                              IoStatementBlock* statement, LUB** lub);

// Begins an internal-file statement: a fresh LUB for unit -5 on the calling
// thread's chain.  (begin_statement refuses unit -5.)
ConditionCode begin_internal_statement(std::uint8_t operation, IoStatementBlock* statement, LUB** lub);

// Whether a unit of the direct slots (-4 to 99) has a LUB, read without a
// lock; false for any other unit.
bool unit_exists(std::int32_t unit);

// Unlocks the unit of a LUB that begin_statement gave; the LUB stays.  An
// internal-file LUB (the thread's newest) is freed.
void end_statement(LUB& lub);

// Takes the LUB out of the table and frees it.  A thread may discard a unit
// it holds.  The caller has released its buffer, name and context.
ConditionCode discard_unit(std::int32_t unit);

// Walks the table: returns the next existing LUB, locked and prepared for
// `operation`.  *cursor starts at -1 and is -1 again after the last unit
// (result 0, *lub null); in between it is the last unit taken plus 5 (64
// bits, so that the highest unit numbers fit).  A failure leaves the cursor
// at the unit or slot where it happened so that the caller can go on past it.
ConditionCode next_unit(std::int64_t* cursor, std::uint8_t operation, LUB** lub);
// The same, waiting at most `wait` milliseconds for each unit that another
// thread holds: such a unit gives cond::kContention, the cursor at it.
ConditionCode next_unit_within(std::int64_t* cursor, std::uint8_t operation, LUB** lub, unsigned wait);

// The LUB of a unit that the calling thread holds (a statement of its own in
// progress), or null.  A walk that meets such a unit (next_unit gives 40)
// may read it: the thread's own statement keeps it in place.
LUB* held_by_caller(std::int32_t unit);

// The work every statement does on an existing unit before it starts:
// writing out a record another unit holds on the same file, and binding a
// "CON" unit to the standard handle the operation needs.
ConditionCode prepare_for_operation(LUB& lub, std::uint8_t operation);

}  // namespace zandor
