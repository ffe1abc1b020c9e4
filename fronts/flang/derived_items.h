// Items of a derived type without defined I/O: each element's components in
// order, a component of derived type by its own components.
#pragma once

#include "fronts/flang/flang_api.h"

namespace zandor::flang_front {

class Statement;

bool send_derived(Statement& statement, const CFI_cdesc_t& item, bool input);

}  // namespace zandor::flang_front
