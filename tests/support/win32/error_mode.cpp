// A fault that no handler takes ends a test program at once with its
// exception code, without the system's fault dialog or debugger.
#include <windows.h>

namespace {
const UINT previous_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}  // namespace
