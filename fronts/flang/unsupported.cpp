#include "fronts/flang/unsupported.h"

#include "fronts/flang/statement.h"
#include "qelvmdd/diagnostics.h"
#include "qelvmdd/runtime.h"

namespace zandor::flang_front {

namespace {
// Level 4 of for_emit_diagnostic: a severe report that ends the program.
constexpr int32_t kSevere = 4 << 26;
}  // namespace

void report_unsupported(const char* what, const char* source_file, int source_line) {
  for_emit_diagnostic(kSevere, "%s is not supported by this run-time library, file %s, line %d", what,
                      source_file != nullptr ? source_file : "unknown", source_line);
  const int32_t failure = 1;
  for_exit(&failure);  // not reached: the severe report ends the program
  __builtin_unreachable();
}

void report_failure(const Statement& statement, const char* what) {
  const char* file = statement.source_file();
  for_emit_diagnostic(kSevere, "%s, unit %d, file %s, line %d", what, statement.unit(),
                      file != nullptr ? file : "unknown", statement.source_line());
  const int32_t failure = 1;
  for_exit(&failure);  // not reached: the severe report ends the program
  __builtin_unreachable();
}

void report_unsupported(const Statement& statement, const char* what) {
  report_unsupported(what, statement.source_file(), statement.source_line());
}

}  // namespace zandor::flang_front
