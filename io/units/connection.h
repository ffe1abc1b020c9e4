// File connection: a filled parameter block becomes an open unit, with every
// default settled, the file or device opened and positioned, and the record
// buffer allocated.  Serves OPEN, the implicit open of the data-transfer
// statements and the temporary console units that ask for a file name.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"
#include "io/units/lub.h"
#include "io/units/open_keywords.h"

namespace zandor {

// Connects the unit.  On success the unit is connected (attribute word 1
// bit 0) and the units-opened flag is set.  On failure the unit is left
// unconnected with no handle, buffer or file share of this attempt; its file
// name stays for the report of the failure, and the I/O error path (kind 2)
// frees it.
ConditionCode connect(const OpenParameters& parameters, LUB& lub);

// Closes the unit's connection and empties the LUB for a new one, keeping
// its place in the table, its unit number and its statement block.  The
// standard handles stay open; an OPEN's DISPOSE='DELETE' deletes an ordinary
// file.  Also frees what a failed connection left.  Returns 0 or 28 ("CLOSE
// error") with the system error in the LUB; the unit is emptied regardless.
ConditionCode close_connection(LUB& lub);

// The form of a connection as far as its structure kind goes.
enum class FormKind { kFormatted, kUnformatted, kUnformattedBinaryLayout, kBinary };
// The structure kind of an ACCESS code (open_access, 0 for sequential) and a
// form.
StructureKind structure_kind(std::int32_t access, FormKind form);

// An OPEN value out of range: the specific condition `alternative` under the
// alternative OPEN messages, else `otherwise`.
ConditionCode illegal_value(const LUB& lub, ConditionCode alternative,
                            ConditionCode otherwise = cond::kInvalidArgument);

// Settings that a connection and a re-OPEN of the same file take alike.
// Each applies a given value (0, not given, changes nothing).
ConditionCode apply_blank(LUB& lub, std::int32_t blank);
ConditionCode apply_delim(LUB& lub, std::int32_t delim);
ConditionCode apply_pad(LUB& lub, std::int32_t pad);
// The disposition bits of DISPOSE=; 46 for a disposition the unit cannot
// have (KEEP, PRINT or SUBMIT of a scratch file, DELETE of a read-only one).
ConditionCode disposition_bits(const LUB& lub, std::int32_t dispose, std::uint32_t* bits);

// The condition of an open that failed with the operating-system error
// `system_error`; one without a condition of its own (30, "open failure")
// leaves the error in the LUB for the report.
ConditionCode open_failure_condition(LUB& lub, std::uint32_t system_error);

// The units-opened flag, set by every connection: returns it and clears it
// (the exit handler's test).
bool take_units_opened();

}  // namespace zandor
