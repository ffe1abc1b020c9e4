// Threads and synchronisation: mutexes, thread identity, sleeping and the
// library's one thread-local slot.  Mutexes are pthread mutexes; the slot is
// one pthread key whose destructor frees the thread's block when the thread
// ends.  On Windows: slim reader/writer locks, and a TLS index whose
// destructor the DLL's thread-detach notification runs.
#pragma once

#include <cstdint>

namespace zandor::host {

struct Mutex;  // opaque: a non-recursive operating-system mutex

// Creates an unlocked mutex; null when the system has none to give.
Mutex* mutex_create();
void mutex_lock(Mutex* mutex);
// Takes the mutex only when it is free; never waits.
bool mutex_try_lock(Mutex* mutex);
void mutex_unlock(Mutex* mutex);
void mutex_destroy(Mutex* mutex);

// Identifier of the calling thread; never kNoThread.
using ThreadId = std::uint64_t;
constexpr ThreadId kNoThread = ~ThreadId{0};
ThreadId current_thread_id();

// Suspends the calling thread; 0 milliseconds gives up the processor.
void sleep_ms(unsigned milliseconds);

// One thread-local slot for the library.  The destructor runs with the slot's
// value when a thread that set it ends.
using TlsDestructor = void (*)(void*);
bool tls_create(TlsDestructor destructor);
void* tls_get();
void tls_set(void* value);
void tls_delete();

}  // namespace zandor::host
