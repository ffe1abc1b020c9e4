// ExceptionState: links an exception being reported to its traceback.
#pragma once

#include <atomic>
#include <cstdint>

#include "qelvmdd/fp_exceptions.h"

namespace zandor {

struct ExceptionState {
  std::atomic<void*> exception_pointers{nullptr};  // record and context of the exception
  std::atomic<std::int32_t> traceback_wanted{0};   // a severe report returns to the filter
  std::atomic<std::int32_t> debugger_told{0};
};

// The process's record, or null when start-up could not allocate it.
ExceptionState* exception_state();

// The exception being handled on the calling thread (GETEXCEPTIONPTRSQQ):
// set around the filter and the program's own handlers, restored after.
qelvmdd_exception_pointers* thread_exception_pointers();
void set_thread_exception_pointers(qelvmdd_exception_pointers* pointers);

}  // namespace zandor
