// The registry of transfer kinds: the built-in kind of each id, and the one
// installed in its place.
#pragma once

#include "io/transfer/transfer_kind.h"

namespace zandor {

// The kind in use for each id; a kind that is not built returns "not
// implemented" from start.
const TransferKind& transfer_kind(TransferKindId id);
// Installs a kind (the transfer kinds at start-up, tests a recording one);
// null restores the built-in one.  Returns the previous kind.
const TransferKind* install_transfer_kind(TransferKindId id, const TransferKind* kind);

}  // namespace zandor
