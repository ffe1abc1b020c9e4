// Mutexes, thread identity, sleep and the library's thread-local slot.
#include <pthread.h>
#include <time.h>
#include <unistd.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "host/posix/mutex.h"
#include "host/threads.h"

namespace zandor::host {

Mutex* mutex_create() {
  auto* mutex = static_cast<Mutex*>(std::malloc(sizeof(Mutex)));
  if (mutex == nullptr) return nullptr;
  if (pthread_mutex_init(&mutex->native, nullptr) != 0) {
    std::free(mutex);
    return nullptr;
  }
  return mutex;
}

void mutex_lock(Mutex* mutex) { pthread_mutex_lock(&mutex->native); }
bool mutex_try_lock(Mutex* mutex) { return pthread_mutex_trylock(&mutex->native) == 0; }
void mutex_unlock(Mutex* mutex) { pthread_mutex_unlock(&mutex->native); }

void mutex_destroy(Mutex* mutex) {
  if (mutex == nullptr) return;
  pthread_mutex_destroy(&mutex->native);
  std::free(mutex);
}

ThreadId current_thread_id() {
  // The kernel's thread id: small, stable for the thread's life, never 0 or
  // -1.  Constant-initialized and filled on first use, so that reading it
  // needs no thread-local initialization check; initial-exec, so that it
  // needs no resolver call either.
  static thread_local ThreadId id __attribute__((tls_model("initial-exec"))) = 0;
  if (id == 0) [[unlikely]] id = static_cast<ThreadId>(syscall(SYS_gettid));
  return id;
}

void sleep_ms(unsigned milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  timespec wait{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

namespace {
pthread_key_t tls_key;
bool tls_exists = false;
TlsDestructor tls_destructor = nullptr;
// The slot's value for this thread, mirrored in a plain thread-local so that
// reading it is one load (pthread_getspecific is a call and a table walk on
// every statement).  Initial-exec: the read needs no resolver call and is
// safe in a signal handler.
thread_local void* tls_value __attribute__((tls_model("initial-exec"))) = nullptr;

// Runs at thread exit with the slot's last value, which the thread can no
// longer read.
void tls_exit(void* value) {
  tls_value = nullptr;
  if (tls_destructor != nullptr) tls_destructor(value);
}
}  // namespace

bool tls_create(TlsDestructor destructor) {
  if (tls_exists) return true;
  tls_destructor = destructor;
  tls_exists = pthread_key_create(&tls_key, tls_exit) == 0;
  return tls_exists;
}

void* tls_get() { return tls_exists ? tls_value : nullptr; }

void tls_set(void* value) {
  if (!tls_exists) return;
  if (pthread_setspecific(tls_key, value) == 0) tls_value = value;
}

void tls_delete() {
  if (!tls_exists) return;
  pthread_key_delete(tls_key);
  tls_exists = false;
}

}  // namespace zandor::host
