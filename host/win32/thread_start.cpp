// Events and threads: the system's event objects and CreateThread.
#include <windows.h>

#include <cstdlib>

#include "host/threads.h"
#include "host/win32/last_error.h"

namespace zandor::host {

struct Event {
  HANDLE native;
};

// The record and the system event are made together or not at all: a failure of either records the
// last error and returns null. The caller owns the result until event_destroy.
Event* event_create(EventReset reset, bool signalled) {
  auto* event = static_cast<Event*>(std::malloc(sizeof(Event)));
  if (event == nullptr) {
    fail_with(win32_error::kNotEnoughMemory);
    return nullptr;
  }
  event->native = CreateEventA(nullptr, reset == EventReset::kManual, signalled, nullptr);
  if (event->native == nullptr) {
    // fail() reads GetLastError(), so it comes before free, which could change that value.
    fail();
    std::free(event);
    return nullptr;
  }
  return event;
}

void event_set(Event* event) { SetEvent(event->native); }
void event_reset(Event* event) { ResetEvent(event->native); }

// False covers a timeout as well as a failed wait, and neither records a last error here; a
// timeout of 0 only polls.
bool event_wait(Event* event, std::uint32_t timeout_ms) {
  return WaitForSingleObject(event->native, timeout_ms) == WAIT_OBJECT_0;
}

void event_destroy(Event* event) {
  if (event == nullptr) return;
  CloseHandle(event->native);
  std::free(event);
}

// The start routine is the library's (cdecl); the system calls a WINAPI one.
struct Thread {
  HANDLE native;
  ThreadStart start;
  void* argument;
};

namespace {
DWORD WINAPI run_thread(void* record) {
  auto* thread = static_cast<Thread*>(record);
  return thread->start(thread->argument);
}
}  // namespace

Thread* thread_create(ThreadStart start, void* argument, ThreadPriority priority, ThreadId* id) {
  auto* thread = static_cast<Thread*>(std::malloc(sizeof(Thread)));
  if (thread == nullptr) {
    fail_with(win32_error::kNotEnoughMemory);
    return nullptr;
  }
  thread->start = start;
  thread->argument = argument;
  DWORD made_id = 0;
  // Created suspended, so that the handle, the priority and *id are settled before the start
  // routine begins to run.
  thread->native = CreateThread(nullptr, 0, run_thread, thread, CREATE_SUSPENDED, &made_id);
  if (thread->native == nullptr) {
    fail();
    std::free(thread);
    return nullptr;
  }
  // A best effort: a refused priority leaves the normal one.
  if (priority == ThreadPriority::kHighest) SetThreadPriority(thread->native, THREAD_PRIORITY_HIGHEST);
  if (id != nullptr) *id = made_id;
  ResumeThread(thread->native);
  return thread;
}

// The handle and the record outlive a successful wait, so thread_close is still needed.
bool thread_wait(Thread* thread, std::uint32_t timeout_ms, std::uint32_t* exit_code) {
  if (WaitForSingleObject(thread->native, timeout_ms) != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  GetExitCodeThread(thread->native, &code);
  if (exit_code != nullptr) *exit_code = code;
  return true;
}

// Waits without limit before freeing, because run_thread reads the record on the new thread. A
// thread must not close its own record: it would wait for its own end.
void thread_close(Thread* thread) {
  if (thread == nullptr) return;
  WaitForSingleObject(thread->native, INFINITE);
  CloseHandle(thread->native);
  std::free(thread);
}

}  // namespace zandor::host
