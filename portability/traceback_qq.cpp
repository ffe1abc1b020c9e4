// TRACEBACKQQ: the program's own request for a traceback, which ends the
// program unless the caller asks to come back.
#include <cstring>

#include "diagnostics/report.h"
#include "diagnostics/traceback.h"
#include "qelvmdd/traceback.h"
#include "runtime/command_line.h"
#include "runtime/memory.h"

namespace {

// The user exit code that asks TRACEBACKQQ to return.
constexpr int32_t kReturnToCaller = -1;

}  // namespace

__attribute__((noinline)) void TRACEBACKQQ(const char* string, qelvmdd_charlen length, const int32_t* user_exit_code,
                                           int32_t* status, const intptr_t* eptr) {
  using namespace zandor;
  bool returns = user_exit_code != nullptr && *user_exit_code == kReturnToCaller;
  bool disabled = switch_on("FOR_DISABLE_STACK_TRACE");
  std::size_t message = string == nullptr || length <= 0 ? 0 : static_cast<std::size_t>(length);
  // The message, its line end and a whole traceback buffer.
  char* text = nullptr;
  ConditionCode failure = string != nullptr && length < 0 ? cond::kInsufficientMemory
                                                          : allocate(message + 1 + kTracebackBufferSize, &text, true);
  if (failure != kSuccess) {
    if (!returns) signal_condition(failure, 0);  // severe: the program ends here
    if (status != nullptr) *status = number_of(failure);
    return;
  }
  if (message != 0) std::memcpy(text, string, message);
  text[message] = '\n';
  std::size_t used = message + 1;
  if (!disabled) {
    void* pointers = eptr == nullptr ? nullptr : reinterpret_cast<void*>(*eptr);
    used = write_traceback_at(pointers, __builtin_return_address(0), text, used, message + 1 + kTracebackBufferSize);
  }
  redirect_standard_error();
  show_message(text, used);
  release(text);
  if (returns) {
    if (status != nullptr) *status = 0;
    return;
  }
  end_program(user_exit_code != nullptr ? static_cast<std::uint32_t>(*user_exit_code) : 0);
}
