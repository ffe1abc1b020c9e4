// ExceptionState: links an exception being reported to its traceback.
#pragma once

#include <atomic>
#include <cstdint>

namespace zandor {

struct ExceptionState {
  std::atomic<void*> exception_pointers{nullptr};  // record and context of the exception
  std::atomic<std::int32_t> traceback_wanted{0};   // a severe report returns to the filter
  std::atomic<std::int32_t> debugger_told{0};
};

// The process's record, or null when start-up could not allocate it.
ExceptionState* exception_state();

}  // namespace zandor
