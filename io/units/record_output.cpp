#include "io/units/record_output.h"

namespace zandor {

// Formatted record output arrives with the record writer; until then no
// record can be written, and callers get "not implemented".
ConditionCode write_formatted_record(LUB&) { return severe(2); }

}  // namespace zandor
