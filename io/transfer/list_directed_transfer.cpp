#include "io/transfer/list_directed_transfer.h"

#include <new>

#include "io/transfer/formatted_context.h"
#include "io/transfer/list_read.h"
#include "io/transfer/list_output.h"
#include "io/units/lub.h"
#include "runtime/memory.h"

namespace zandor {

namespace {

ConditionCode list_start(LUB& lub, Direction direction) {
  return direction == Direction::kRead ? list_read_start(lub) : list_write_start(lub);
}

ConditionCode list_element(LUB& lub, const Element& element, const ItemCursor&) {
  return lub.statement_state.reading ? list_read_element(lub, element) : list_write_element(lub, element);
}

ConditionCode list_finish(LUB& lub) {
  return lub.statement_state.reading ? list_read_finish(lub) : list_write_finish(lub);
}

constexpr TransferKind kListDirectedKind = {list_start, list_element, nullptr, list_finish};

}  // namespace

const TransferKind& list_directed_transfer() { return kListDirectedKind; }

bool alternative_fields(const LUB& lub) { return (lub.attr3 & attr3::kUnitDefault29) != 0; }

bool internal_unit(const LUB& lub) { return lub.unit == kInternalFileUnit; }

FieldEdit list_field_edit(const ListField& field, std::int32_t type, std::int32_t w) {
  FieldEdit edit{};
  edit.code = field.code;
  edit.family = family_of(field.code);
  edit.general = edit.family == Family::kG;
  if (edit.general) edit.family = Family::kReal;
  edit.type = type;
  edit.w = w;
  edit.d = field.d;
  edit.e = field.e;
  edit.minimal = false;
  return edit;
}

ConditionCode prepare_list_context(LUB& lub, std::uint32_t flags, std::int32_t scale) {
  if (lub.formatted_context == nullptr) {
    // A unit connected without one (the context belongs to the unit and is
    // freed with it).
    FormattedContext* context = nullptr;
    if (ConditionCode failure = allocate(1, &context)) return failure;
    context = new (context) FormattedContext();
    context->lub = &lub;
    lub.formatted_context = lub.own_formatted_context = context;
  }
  FormattedContext& context = *lub.formatted_context;
  context.flags = flags;
  context.scale = scale;
  return kSuccess;
}

}  // namespace zandor
