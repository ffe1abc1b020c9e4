// What INQUIRE answers for each specifier, for a unit that is connected, a
// unit that is not, and no unit at all (a file no unit has open, or an
// invalid unit number).
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"
#include "io/units/inquire_specifiers.h"

namespace zandor {

struct LUB;

// What the statement found out before the answers are written.
struct Inquiry {
  const LUB* lub = nullptr;  // the unit the statement is about; null: no unit
  std::uint32_t flags = 0;   // the statement's control-flag word
  bool exist = false;
  bool named = false;        // no unit: FILE= gave a name
  const char* name = "";     // no unit: the resolved name
};

// Writes the answer of every specifier given, in a fixed order.  A
// specifier that cannot be answered (IOFOCUS of a connected unit, a stored
// code outside its table) stops the writing: its condition is returned and
// the answers after it are left as they were.
ConditionCode write_answers(const InquireParameters& parameters, const Inquiry& inquiry);

}  // namespace zandor
