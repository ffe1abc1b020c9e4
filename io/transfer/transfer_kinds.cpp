/*
 * Finds the function table that carries out a transfer kind. Each id has an atomic slot that is
 * looked at first, and a null slot falls back to the built-in table. Slots hold bare pointers, so
 * an installed table must outlive its use.
 */
#include "io/transfer/transfer_kinds.h"

#include <atomic>

#include "io/transfer/formatted_transfer.h"
#include "io/transfer/list_directed_transfer.h"
#include "io/transfer/unformatted_transfer.h"
#include "io/transfer/namelist_transfer.h"

namespace zandor {

namespace {

ConditionCode not_built(LUB&, Direction) { return cond::kNotImplemented; }
ConditionCode no_element(LUB&, const Element&, const ItemCursor&) { return cond::kNotImplemented; }
ConditionCode no_finish(LUB&) { return cond::kNotImplemented; }

constexpr TransferKind kNotBuilt = {not_built, no_element, nullptr, no_finish};

const TransferKind* built_in_kind(TransferKindId id) {
  switch (id) {
    case TransferKindId::kFormatted: return &formatted_transfer();
    case TransferKindId::kListDirected: return &list_directed_transfer();
    case TransferKindId::kUnformatted: return &unformatted_transfer();
    case TransferKindId::kNamelist: return &namelist_transfer();
    default: return &kNotBuilt;
  }
}

std::atomic<const TransferKind*> installed[kTransferKindCount] = {};

}  // namespace

const TransferKind& transfer_kind(TransferKindId id) {
  // Acquire pairs with the exchange in install_transfer_kind, so a table filled in before it was
  // installed is seen complete by other threads.
  const TransferKind* kind = installed[static_cast<int>(id)].load(std::memory_order_acquire);
  return kind != nullptr ? *kind : *built_in_kind(id);
}

const TransferKind* install_transfer_kind(TransferKindId id, const TransferKind* kind) {
  return installed[static_cast<int>(id)].exchange(kind);
}

}  // namespace zandor
