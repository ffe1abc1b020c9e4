// Win32-style events on a mutex and a condition variable that waits by the
// monotonic clock.
#include <pthread.h>
#include <time.h>

#include <cerrno>
#include <new>

#include "host/posix/last_error.h"
#include "host/threads.h"

namespace zandor::host {

struct Event {
  pthread_mutex_t lock;
  pthread_cond_t changed;
  // A manual event stays signalled until event_reset; otherwise one successful wait clears it.
  bool manual;
  bool signalled;
};

namespace {

timespec deadline_after(std::uint32_t milliseconds) {
  timespec when;
  clock_gettime(CLOCK_MONOTONIC, &when);
  when.tv_sec += milliseconds / 1000;
  when.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  // Carries into the seconds, since tv_nsec must stay below one second: 1500 ms added at 600000000
  // ns gives 1100000000, stored as two seconds more and 100000000 ns.
  if (when.tv_nsec >= 1000000000L) {
    when.tv_sec += 1;
    when.tv_nsec -= 1000000000L;
  }
  return when;
}

}  // namespace

Event* event_create(EventReset reset, bool signalled) {
  auto* event = new (std::nothrow) Event;
  if (event == nullptr) {
    set_last_error(win32_error::kNotEnoughMemory);
    return nullptr;
  }
  pthread_condattr_t attributes;
  pthread_condattr_init(&attributes);
  // Timed waits must measure by the clock deadline_after reads; the default is the realtime clock.
  pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
  int error = pthread_cond_init(&event->changed, &attributes);
  pthread_condattr_destroy(&attributes);
  if (error == 0) {
    error = pthread_mutex_init(&event->lock, nullptr);
    if (error != 0) pthread_cond_destroy(&event->changed);
  }
  if (error != 0) {
    delete event;
    fail_with_errno(error);
    return nullptr;
  }
  event->manual = reset == EventReset::kManual;
  event->signalled = signalled;
  return event;
}

void event_set(Event* event) {
  pthread_mutex_lock(&event->lock);
  event->signalled = true;
  // An automatic event can satisfy only one wait per set, so waking a single waiter is enough.
  if (event->manual) pthread_cond_broadcast(&event->changed);
  else pthread_cond_signal(&event->changed);
  pthread_mutex_unlock(&event->lock);
}

void event_reset(Event* event) {
  pthread_mutex_lock(&event->lock);
  event->signalled = false;
  pthread_mutex_unlock(&event->lock);
}

bool event_wait(Event* event, std::uint32_t timeout_ms) {
  // The deadline is absolute and taken once, so a spurious wakeup does not lengthen the wait. A
  // timeout of 0 merely tests the state.
  timespec deadline = deadline_after(timeout_ms == kWaitForever ? 0 : timeout_ms);
  pthread_mutex_lock(&event->lock);
  while (!event->signalled) {
    int result = timeout_ms == kWaitForever ? pthread_cond_wait(&event->changed, &event->lock)
                                            : pthread_cond_timedwait(&event->changed, &event->lock, &deadline);
    if (result == ETIMEDOUT) break;
  }
  // Read again after a timeout, so a set that arrived just before the lock was regained still
  // counts.
  bool signalled = event->signalled;
  if (signalled && !event->manual) event->signalled = false;
  pthread_mutex_unlock(&event->lock);
  return signalled;
}

// Null is accepted; no thread may still be waiting on the event or using it.
void event_destroy(Event* event) {
  if (event == nullptr) return;
  pthread_cond_destroy(&event->changed);
  pthread_mutex_destroy(&event->lock);
  delete event;
}

}  // namespace zandor::host
