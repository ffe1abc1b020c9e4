// The traceback: one entry per active call frame, with the image, the
// program counter and, where the image carries a ".trace" table, the
// routine, line and source file; in verbose mode (FOR_ENABLE_VERBOSE_STACK_TRACE)
// a block per frame, preceded by the registers of the exception context.
// It appends to a caller's buffer and never writes past it, allocates
// nothing and uses no C library formatting, so that fault reports can take
// it.
#pragma once

#include <cstddef>

namespace zandor {

// The text buffer of a traceback, its NUL included.
constexpr std::size_t kTracebackBufferSize = 16384;

// Appends the traceback to buffer[used..capacity) (capacity counts the
// NUL) and returns the new used length.  `exception_pointers` is null (the
// walk starts at the caller) or the address of a pair of pointers, the
// exception record and the processor context (a ucontext_t here), as
// GETEXCEPTIONPTRSQQ gives it: the walk then starts at the interrupted frame
// and verbose mode dumps the registers.  Installed as the reports'
// traceback writer.
std::size_t write_traceback(void* exception_pointers, char* buffer, std::size_t used, std::size_t capacity);

// The same, but without exception pointers the walk starts at the frame
// whose program counter is `start_pc` (an entry passes its own return
// address, so that its caller's frame comes first).
std::size_t write_traceback_at(void* exception_pointers, const void* start_pc, char* buffer, std::size_t used,
                               std::size_t capacity);

// The same with the processor context itself (or null).
std::size_t write_context_traceback(const void* context, char* buffer, std::size_t used, std::size_t capacity);

}  // namespace zandor
