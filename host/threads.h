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

// Events (Win32 event objects): a mutex and a condition variable.  An
// automatic-reset event lets one wait through and clears itself; a
// manual-reset event stays signalled until it is reset.
struct Event;  // opaque
enum class EventReset { kAutomatic, kManual };
// Null (with the last error) when the system has nothing to give.
Event* event_create(EventReset reset, bool signalled);
void event_set(Event* event);
void event_reset(Event* event);
constexpr std::uint32_t kWaitForever = 0xFFFFFFFF;  // INFINITE
// True when the event was signalled within `timeout_ms`, false when the time
// ran out first.
bool event_wait(Event* event, std::uint32_t timeout_ms);
void event_destroy(Event* event);

// Threads (CreateThread).  The priority is a best effort: a system that does
// not let the process raise it runs the thread at the normal one.
struct Thread;  // opaque
using ThreadStart = std::uint32_t (*)(void* argument);
enum class ThreadPriority { kNormal, kHighest };
// Runs start(argument) on a new thread and gives its identifier; null (with
// the last error) when no thread can be made.
Thread* thread_create(ThreadStart start, void* argument, ThreadPriority priority, ThreadId* id);
// True, with the value `start` returned, once the thread has ended; false
// when `timeout_ms` ran out first (WaitForSingleObject, GetExitCodeThread).
bool thread_wait(Thread* thread, std::uint32_t timeout_ms, std::uint32_t* exit_code);
// Frees the thread's record.  A thread that still runs is waited for first:
// the host has no safe way to end a thread from outside.
void thread_close(Thread* thread);

}  // namespace zandor::host
