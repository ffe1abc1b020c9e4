/*
 * Routes the start, items and finish of a list-directed statement to its input or output half. The
 * start goes by the direction passed in, the items and finish by the unit's reading flag, so the
 * two must agree.
 */
#include "io/transfer/list_directed_transfer.h"

#include <new>

#include "io/transfer/formatted_context.h"
#include "io/transfer/list_output.h"
#include "io/transfer/list_read.h"
#include "io/units/lub.h"
#include "runtime/memory.h"

namespace zandor {

namespace {

ConditionCode list_start(LUB& lub, Direction direction) {
  return direction == Direction::kRead ? list_read_start(lub) : list_write_start(lub);
}

// One item of the I/O list, value by value.
ConditionCode list_item(LUB& lub, ItemCursor& cursor) {
  std::int32_t type = peek_type(cursor);
  ItemInfo item;
  ArrayInfo array;
  if (ConditionCode failure = decode_item(cursor, item, array)) return failure;
  // Group marks are decoded like other items, but they carry no value to transfer.
  if (type == item_type::kGroupOpen || type == item_type::kGroupClose) return kSuccess;
  if (!lub.statement_state.reading) return list_write_item(lub, item, array);
  return list_read_item(lub, item, array);
}

ConditionCode list_finish(LUB& lub) {
  return lub.statement_state.reading ? list_read_finish(lub) : list_write_finish(lub);
}

constexpr TransferKind kListDirectedKind = {list_start, nullptr, list_item, list_finish};

}  // namespace

const TransferKind& list_directed_transfer() { return kListDirectedKind; }

ConditionCode prepare_list_context(LUB& lub, std::uint32_t flags, std::int32_t scale) {
  // Attaching comes first because the context pointer is dereferenced next; flags and scale are
  // then overwritten, so earlier settings of these two do not carry over.
  if (ConditionCode failure = attach_formatted_context(lub)) return failure;
  FormattedContext& context = *lub.formatted_context;
  context.flags = flags;
  context.scale = scale;
  return kSuccess;
}

}  // namespace zandor
