// Output field conversion: one item edited into a field of the record.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"
#include "io/statement/io_error.h"
#include "convert/real_output.h"
#include "io/transfer/edit_descriptor.h"

namespace zandor {

struct Element;
struct FormattedContext;
struct LUB;

// Writes exactly edit.w characters at `field` (for a minimal-width edit, the
// text without leading blanks, *written receiving its length).  Returns 0,
// kOutputConversion (the field holds asterisks), kInputConversion for a
// value the conversion refuses, or kTypeMismatch.
ConditionCode output_field(const LUB& lub, const FormattedContext& context, const FieldEdit& edit,
                           const Element& item, char* field, std::int32_t* written);

// A real field in two steps, for a run of values under one edit: the edit of
// the conversion made once for values of `length` bytes (kTypeMismatch for a
// type without IEEE reals), then each value written as output_field would.
ConditionCode prepare_real_edit(const LUB& lub, const FormattedContext& context, const FieldEdit& edit,
                                std::int32_t length, RealEdit* prepared);
ConditionCode write_real(const RealEdit& real, const Element& item, char* field, std::int32_t* written);

}  // namespace zandor
