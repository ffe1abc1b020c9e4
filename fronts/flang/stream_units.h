// The units that a program of this front connected for stream access.  The
// library knows them as BINARY or STREAM_LF units, which a formatted
// sequential unit also is, so INQUIRE (ACCESS=, STREAM=) asks here.
#pragma once

#include <cstdint>

namespace zandor::flang_front {

// An OPEN of the unit succeeded, for stream access or not.
void note_unit_access(std::int32_t unit, bool stream);
// The unit was closed.
void forget_unit_access(std::int32_t unit);
bool is_stream_unit(std::int32_t unit);

}  // namespace zandor::flang_front
