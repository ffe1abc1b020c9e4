/*
 * Routes the start, the group and the finish of a namelist statement to the input or output side
 * through one constant table.
 */
#include "io/transfer/namelist_transfer.h"

#include "io/transfer/namelist_input.h"
#include "io/transfer/namelist_output.h"
#include "io/units/lub.h"

namespace zandor {

namespace {

ConditionCode namelist_start(LUB& lub, Direction direction) {
  return direction == Direction::kRead ? namelist_read_start(lub) : namelist_write_start(lub);
}

// No direction arrives here or at the finish, so statement_state.reading must agree with the one
// the start was given.
ConditionCode namelist_items(LUB& lub, ItemCursor& cursor) {
  return lub.statement_state.reading ? namelist_read_group(lub, cursor) : namelist_write_group(lub, cursor);
}

ConditionCode namelist_finish(LUB& lub) {
  return lub.statement_state.reading ? namelist_read_finish(lub) : namelist_write_finish(lub);
}

constexpr TransferKind kNamelistKind = {namelist_start, nullptr, namelist_items, namelist_finish};

}  // namespace

const TransferKind& namelist_transfer() { return kNamelistKind; }

}  // namespace zandor
