// Input field conversion: a field of the record converted into one item.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"
#include "io/transfer/edit_descriptor.h"

namespace zandor {

struct Element;
struct FormattedContext;

// Converts the `length` characters at `field` (already padded as the record
// rules say) into the item.  Returns 0, 64 (input conversion error) or 61.
ConditionCode input_field(const FormattedContext& context, const FieldEdit& edit, const char* field,
                          std::int32_t length, const Element& item);

}  // namespace zandor
