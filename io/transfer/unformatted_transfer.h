// The unformatted transfer kind: the bytes of the items to and from the
// unit's records, in the unit's record layout and data representation.
#pragma once

#include "io/transfer/transfer_kind.h"

namespace zandor {

const TransferKind& unformatted_transfer();

}  // namespace zandor
