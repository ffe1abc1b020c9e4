// Unit numbers for OPEN (NEWUNIT=).  The front hands out numbers from a
// range of its own, above the numbers programs choose, and keeps track of
// every unit in that range that a program of this front opens or closes, so
// that two threads never get the same number: a number is given out again
// only after its unit was closed (or its OPEN failed), and only when
// INQUIRE says that no unit of that number is connected.
#pragma once

#include <cstdint>

namespace zandor::flang_front {

bool unit_connected(std::int32_t unit);

// The first free number of the range, marked taken; 0 when every number of
// the range is taken.
std::int32_t take_unit_number();
// An OPEN of the unit succeeded (marks numbers of the range taken).
void note_unit_open(std::int32_t unit);
// The unit was closed, or its NEWUNIT= OPEN failed.
void release_unit_number(std::int32_t unit);

}  // namespace zandor::flang_front
