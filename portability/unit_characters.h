// What the unit-level character routines share: taking the unit for the
// routine and connecting a standard unit that is not yet open.
#pragma once

#include <cstdint>

namespace zandor {

struct LUB;

// Takes the unit for `operation` with failures coming back as codes, and
// connects units 0, 5 and 6 as FORMATTED SEQUENTIAL the way an implicit READ
// (`reading`) or WRITE would.  Null when the unit cannot be taken or is not
// connected; the last-error record and the unit's release are then done.
LUB* take_character_unit(std::int32_t unit, std::uint8_t operation, bool reading);

// Ends the routine on the unit: its ERR=/IOSTAT= bit cleared, the unit released.
void release_character_unit(LUB& lub);

}  // namespace zandor
