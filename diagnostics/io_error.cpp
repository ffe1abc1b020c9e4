#include "diagnostics/io_error.h"

#include "diagnostics/report.h"
#include "io/units/lub.h"
#include "io/units/unit_table.h"

namespace zandor {

std::int32_t raise_io_error(IoErrorKind kind, ConditionCode code, ConditionCode iostat_code, LUB* lub) {
  std::int32_t unit = lub != nullptr ? lub->unit : 0;
  const char* name = lub != nullptr && lub->file_name != nullptr ? lub->file_name : "\"Unknown\"";
  bool handed_back = lub != nullptr && (lub->attr1 & attr1::kErrOrIostat);
  if (lub != nullptr && kind == IoErrorKind::kEndStatement) end_statement(*lub);
  if (!handed_back) signal_condition(code, 2, unit, name);
  return static_cast<std::int16_t>(number_of(iostat_code));
}

}  // namespace zandor
