/*
 * Locks a mutex by an absolute CLOCK_REALTIME deadline, the clock pthread_mutex_timedlock measures
 * against.
 */
#include "host/timed_lock.h"

#include <time.h>

#include "host/posix/mutex.h"

namespace zandor::host {

bool mutex_lock_within(Mutex* mutex, unsigned milliseconds) {
  timespec deadline{};
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += static_cast<time_t>(milliseconds / 1000);
  deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  // Both parts are below one second, so a single carry keeps tv_nsec valid.
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  return pthread_mutex_timedlock(&mutex->native, &deadline) == 0;
}

}  // namespace zandor::host
