/*
 * Turns a condition of an I/O statement into the IOSTAT value the program asked for, or reports it
 * when no specifier covers it. The unit's attribute bits decide which, the statement is ended if
 * asked, and the report comes last.
 */
#include "diagnostics/io_error.h"

#include "diagnostics/report.h"
#include "io/units/lub.h"
#include "io/units/unit_table.h"

namespace zandor {

namespace {

bool is_end_of_file(ConditionCode code) { return code == severe(24) || code == severe(613); }
bool is_end_of_record(ConditionCode code) { return code == severe(268) || code == severe(758); }

}  // namespace

std::int32_t raise_io_error(IoErrorKind kind, ConditionCode code, ConditionCode iostat_code, LUB* lub) {
  std::int32_t unit = lub != nullptr ? lub->unit : 0;
  const char* name = lub != nullptr && lub->file_name != nullptr ? lub->file_name : "\"Unknown\"";
  // Without a unit no specifier bit is set, so the condition is reported.
  std::uint32_t attr1 = lub != nullptr ? lub->attr1 : 0;
  std::uint32_t attr2 = lub != nullptr ? lub->attr2 : 0;
  std::int32_t result = static_cast<std::int16_t>(number_of(iostat_code));
  bool reported = false;
  if ((attr1 & attr1::kErrOrIostat) && !is_end_of_file(code) && !is_end_of_record(code)) {
  } else if ((attr1 & attr1::kEndSpecifier) && (is_end_of_file(code) || code == severe(27))) {
    result = -1;
  } else if ((attr2 & attr2::kEorSpecifier) && is_end_of_record(code)) {
    result = -2;
  } else {
    reported = true;
  }
  // The statement ends before the signal, because a severe condition does not come back from it.
  if (lub != nullptr && kind == IoErrorKind::kEndStatement) end_statement(*lub);
  if (reported) signal_condition(code, 2, unit, name);
  return result;
}

}  // namespace zandor
