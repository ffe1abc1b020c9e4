#include "host/timed_lock.h"

#include <windows.h>

#include "host/win32/mutex.h"

namespace zandor::host {

// Slim locks have no timed wait: try, and sleep a millisecond between tries.
bool mutex_lock_within(Mutex* mutex, unsigned milliseconds) {
  ULONGLONG deadline = GetTickCount64() + milliseconds;
  for (;;) {
    if (TryAcquireSRWLockExclusive(&mutex->native)) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(1);
  }
}

}  // namespace zandor::host
