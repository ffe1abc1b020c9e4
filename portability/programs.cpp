// RUNQQ and SYSTEMQQ: running another program and waiting for it.  No
// command interpreter is involved: the text is split into words by the
// rules of the program's own command line and the first word is looked up
// along PATH, so no character of it is interpreted by a shell.
#include <cerrno>

#include "host/child_process.h"
#include "portability/string_arguments.h"
#include "qelvmdd/process_routines.h"
#include "runtime/command_line.h"
#include "runtime/memory.h"

using namespace zandor;

namespace {

constexpr int kNotRun = -1;

// Runs `program` (when given) followed by the words of `command_line`; the
// first word is the program otherwise.  Its exit code, or kNotRun with
// errno set.
int run(const char* program, const char* command_line) {
  ArgumentVector words;
  if (parse_command_line(command_line, &words) != kSuccess) {
    release_parsed(&words);
    errno = 12;
    return kNotRun;
  }
  std::size_t first = program != nullptr ? 1 : 0;
  std::size_t total = first + static_cast<std::size_t>(words.count);
  const char** argv = nullptr;
  if (total == 0 || allocate(total + 1, &argv) != kSuccess) {
    errno = total == 0 ? 22 : 12;
    release_parsed(&words);
    return kNotRun;
  }
  if (program != nullptr) argv[0] = program;
  for (std::int32_t i = 0; i < words.count; ++i) argv[first + static_cast<std::size_t>(i)] = words.words[i];
  argv[total] = nullptr;
  int exit_code = kNotRun, signal_number = 0;
  if (!host::run_program(argv, &exit_code, &signal_number)) set_errno_from_host();
  else if (signal_number != 0) errno = 4;  // ended by a signal: interrupted
  release(argv);
  release_parsed(&words);
  return exit_code;
}

}  // namespace

int32_t RUNQQ(const char* filename, qelvmdd_charlen filename_length, const char* commandline,
              qelvmdd_charlen commandline_length) {
  CString program, line;
  if (!to_c_string(filename, filename_length, &program) || !to_c_string(commandline, commandline_length, &line))
    return kNotRun;  // errno 12
  if (program.get()[0] == '\0') {
    errno = 22;
    return kNotRun;
  }
  return run(program.get(), line.get());
}

int32_t SYSTEMQQ(const char* command, qelvmdd_charlen command_length) {
  CString text;
  if (!to_c_string(command, command_length, &text)) return kPortFalse;
  return run(nullptr, text.get()) == kNotRun && errno != 4 ? kPortFalse : kPortTrue;
}
