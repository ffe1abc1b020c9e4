// The namelist transfer kind: a whole group in the one call of the
// statement, written by namelist output or read by namelist input.
#pragma once

#include "io/transfer/transfer_kind.h"

namespace zandor {

const TransferKind& namelist_transfer();

}  // namespace zandor
