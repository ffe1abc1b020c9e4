// The list-directed transfer kind, and what its output and input halves
// share: the field table column of the unit, the field descriptions handed
// to the field conversions and the formatted context they read.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"
#include "io/transfer/edit_descriptor.h"
#include "io/transfer/list_field_table.h"
#include "io/transfer/transfer_kind.h"
#include "io/units/lub.h"

namespace zandor {

struct FormattedContext;

const TransferKind& list_directed_transfer();

// The alternative column of the field table is the unit's.
inline bool alternative_fields(const LUB& lub) { return (lub.attr3 & attr3::kUnitDefault29) != 0; }

// True for an internal-file statement.
inline bool internal_unit(const LUB& lub) { return lub.unit == kInternalFileUnit; }

// The edit a field of the table makes of an item of `type`, `w` wide.
inline FieldEdit list_field_edit(const ListField& field, std::int32_t type, std::int32_t w) {
  FieldEdit edit{};
  edit.code = field.code;
  switch (field.code) {
    case element::kIw: edit.family = Family::kI; break;
    case element::kLw: edit.family = Family::kL; break;
    case element::kAw: edit.family = Family::kA; break;
    default:  // Gw.dEe of reals
      edit.family = Family::kReal;
      edit.general = true;
      break;
  }
  edit.type = type;
  edit.w = w;
  edit.d = field.d;
  edit.e = field.e;
  return edit;
}

// The unit's formatted context (made when the unit has none) set up for the
// field conversions of this statement: `flags` (BN and the list-directed
// mode) and scale factor `scale`.
ConditionCode prepare_list_context(LUB& lub, std::uint32_t flags, std::int32_t scale);

}  // namespace zandor
