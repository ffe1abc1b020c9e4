// Closing a unit: its last line, held records, handle and disposition.
#pragma once

#include <cstddef>
#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

struct LUB;

// Disposition codes of DISPOSE= and of CLOSE's STATUS=.
enum class Disposition : std::int32_t {
  kNotGiven = 0,
  kKeep = 1,
  kDelete = 2,
  kPrint = 3,
  kSubmit = 4,
  kPrintDelete = 5,
  kSubmitDelete = 6,
};

// Closes the unit's file with `disposition` (kNotGiven: the one of OPEN).
// Closing always completes; the result is the last failure met.  A unit
// marked for discarding is left not connected; any other is emptied for a
// new connection.
ConditionCode close_file(LUB& lub, Disposition disposition);

// Closes with the OPEN disposition and takes the unit out of the table,
// whatever failed on the way (the unit is gone afterwards); returns the
// failure for the caller to report.  `name` receives the file name first.
ConditionCode close_and_discard(LUB& lub, char* name, std::size_t name_size);

// Closes with the OPEN disposition and, with `discard`, takes the unit out
// of the table.  A failure is raised as an I/O error of the unit.
std::int32_t close_unit(LUB& lub, bool discard);

}  // namespace zandor
