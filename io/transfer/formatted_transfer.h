// The formatted transfer kind.
#pragma once

#include "io/transfer/transfer_kind.h"

namespace zandor {

const TransferKind& formatted_transfer();

}  // namespace zandor
