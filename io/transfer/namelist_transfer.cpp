#include "io/transfer/namelist_transfer.h"

#include "io/transfer/namelist_output.h"
#include "io/units/lub.h"

namespace zandor {

namespace {

ConditionCode namelist_start(LUB& lub, Direction direction) {
  if (direction == Direction::kRead) return cond::kNotImplemented;
  return namelist_write_start(lub);
}

ConditionCode namelist_items(LUB& lub, ItemCursor& cursor) {
  return namelist_write_group(lub, cursor);
}

ConditionCode namelist_finish(LUB& lub) { return namelist_write_finish(lub); }

constexpr TransferKind kNamelistKind = {namelist_start, nullptr, namelist_items, namelist_finish};

}  // namespace

const TransferKind& namelist_transfer() { return kNamelistKind; }

}  // namespace zandor
