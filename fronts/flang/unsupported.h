// The severe report of a statement or item this run-time library cannot
// take (a feature it does not have, or one not yet connected to this front):
// the program ends there, naming the statement's source file and line,
// rather than going on with a wrong result.
#pragma once

namespace zandor::flang_front {

class Statement;

[[noreturn]] void report_unsupported(const char* what, const char* source_file, int source_line);
[[noreturn]] void report_unsupported(const Statement& statement, const char* what);
// A statement that failed where the library itself could not report it.
[[noreturn]] void report_failure(const Statement& statement, const char* what);

}  // namespace zandor::flang_front
