#include "io/units/implicit_open.h"

namespace zandor {

// File connection arrives with OPEN; until then a statement on a unit that
// is not connected fails with "OPEN or DEFINE FILE required".
ConditionCode open_implicitly(LUB&, const ImplicitOpen&) { return severe(26); }

}  // namespace zandor
