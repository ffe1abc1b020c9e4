// Taking a unit for the unit-level character routines.
#include "portability/unit_characters.h"

#include <cerrno>

#include "diagnostics/last_error.h"
#include "io/statement/io_error.h"
#include "io/units/implicit_open.h"
#include "io/units/lub.h"
#include "io/units/unit_table.h"

namespace zandor {

// A non-null result is still held with kErrOrIostat set, so the caller owes it one
// release_character_unit; after null it owes nothing.
LUB* take_character_unit(std::int32_t unit, std::uint8_t operation, bool reading) {
  LUB* found = nullptr;
  if (ConditionCode failure = begin_statement(unit, operation, nullptr, &found)) {
    store_last_error(failure, 0, unit);
    return nullptr;
  }
  LUB& lub = *found;
  // Failures inside the shared routines come back as codes.
  lub.attr1 |= attr1::kErrOrIostat;
  if (lub.attr1 & attr1::kConnected) return &lub;

  lub.attr2 |= attr2::kStandardSemantics;
  if (lub.attr2 & attr2::kCompatibility) {
    lub.attr2 |= attr2::kUnitDefault26 | attr2::kAlternativeOpenMessages;
    lub.attr3 |= attr3::kAskForFileName | attr3::kCompatibility | attr3::kUnitDefault29 |
                 attr3::kUnitDefault29Binary | attr3::kLogicalTrueIsOne;
  }
  // Only a standard unit is opened on demand: an unconnected unit 7 ends here with null. errno is
  // stored before the release, whose calls could change it.
  if (!is_standard_unit(unit)) {
    store_last_error(kSuccess, static_cast<std::uint32_t>(errno), unit);
    release_character_unit(lub);
    return nullptr;
  }
  ImplicitOpen how;
  how.reading = reading;
  how.formatted = true;
  if (ConditionCode failure = open_implicitly(lub, how)) {
    // kErrOrIostat is still set here, so the failure comes back as a code and null can be
    // returned.
    raise_io_error(IoErrorKind::kUndoConnection, failure, failure, lub);
    return nullptr;
  }
  return &lub;
}

void release_character_unit(LUB& lub) {
  // Cleared while the unit is still held, since after end_statement another thread may take it.
  lub.attr1 &= ~attr1::kErrOrIostat;
  end_statement(lub);
}

}  // namespace zandor
