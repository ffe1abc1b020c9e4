// Locking a mutex with a limit on the wait, for the paths that must not
// wait for ever on a thread that may never let go (the end of the process).
#pragma once

#include "host/threads.h"

namespace zandor::host {

// Locks the mutex, waiting at most `milliseconds`; false when the wait
// passed without the lock.
bool mutex_lock_within(Mutex* mutex, unsigned milliseconds);

}  // namespace zandor::host
