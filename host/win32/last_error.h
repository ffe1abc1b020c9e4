// Helpers of the Win32 host layer shared between its files.
#pragma once

#include <windows.h>

#include <cstdint>

#include "host/errors.h"
#include "host/files.h"

namespace zandor::host {

// Records the calling thread's GetLastError() as its last error; returns false
// so that a failing call can end with `return fail();`.
bool fail();
// Records a Win32 error number as the last error.
bool fail_with(DWORD error);
bool succeed();

inline HANDLE native(Handle handle) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle)); }
// Kernel handles fit in 32 bits on both Windows targets (they are shared
// between 32- and 64-bit processes), so the host's Handle holds them.
inline Handle from_native(HANDLE handle) {
  return static_cast<Handle>(reinterpret_cast<std::intptr_t>(handle));
}

// Runs the thread slot's destructor for the calling thread: the DLL's
// thread-detach notification.
void end_thread_slot();

}  // namespace zandor::host
