// Mutexes, thread identity, sleep and the library's thread-local slot.
#include <windows.h>

#include <cstdlib>

#include "host/threads.h"
#include "host/win32/last_error.h"
#include "host/win32/mutex.h"

namespace zandor::host {

Mutex* mutex_create() {
  auto* mutex = static_cast<Mutex*>(std::malloc(sizeof(Mutex)));
  if (mutex == nullptr) return nullptr;
  InitializeSRWLock(&mutex->native);
  return mutex;
}

// The lock is not recursive: a thread that locks a mutex it already holds deadlocks.
void mutex_lock(Mutex* mutex) { AcquireSRWLockExclusive(&mutex->native); }
bool mutex_try_lock(Mutex* mutex) { return TryAcquireSRWLockExclusive(&mutex->native) != 0; }
void mutex_unlock(Mutex* mutex) { ReleaseSRWLockExclusive(&mutex->native); }
// A slim lock owns no system object, so freeing its memory is enough; null is allowed.
void mutex_destroy(Mutex* mutex) { std::free(mutex); }

ThreadId current_thread_id() { return GetCurrentThreadId(); }

void sleep_ms(unsigned milliseconds) { Sleep(milliseconds); }

namespace {
DWORD tls_index = TLS_OUT_OF_INDEXES;
TlsDestructor tls_destructor = nullptr;
}  // namespace

// Once the slot exists, a further call succeeds but keeps the first destructor and ignores the one
// passed.
bool tls_create(TlsDestructor destructor) {
  if (tls_index != TLS_OUT_OF_INDEXES) return true;
  tls_index = TlsAlloc();
  if (tls_index == TLS_OUT_OF_INDEXES) return false;
  tls_destructor = destructor;
  return true;
}

void* tls_get() { return tls_index != TLS_OUT_OF_INDEXES ? TlsGetValue(tls_index) : nullptr; }

void tls_set(void* value) {
  if (tls_index != TLS_OUT_OF_INDEXES) TlsSetValue(tls_index, value);
}

// Values still stored in the slot are dropped without running the destructor on them.
void tls_delete() {
  if (tls_index == TLS_OUT_OF_INDEXES) return;
  TlsFree(tls_index);
  tls_index = TLS_OUT_OF_INDEXES;
}

void end_thread_slot() {
  if (tls_index == TLS_OUT_OF_INDEXES || tls_destructor == nullptr) return;
  if (void* value = TlsGetValue(tls_index)) {
    // Cleared first, so that the destructor finds an empty slot through tls_get and a repeated
    // call does not destroy the same value twice.
    TlsSetValue(tls_index, nullptr);
    tls_destructor(value);
  }
}

}  // namespace zandor::host
