// Threads made for the library (CreateThread): a pthread whose record holds
// the kernel thread id, the value its start function returned and an event
// that is signalled when it ends.
#include <pthread.h>
#include <sys/resource.h>

#include <new>

#include "host/posix/last_error.h"
#include "host/threads.h"

namespace zandor::host {

struct Thread {
  pthread_t native;
  ThreadStart start;
  void* argument;
  ThreadPriority priority;
  Event* running;  // signalled once `id` is known
  Event* ended;    // manual reset: signalled when start has returned
  ThreadId id = kNoThread;
  std::uint32_t exit_code = 0;
};

namespace {

// The lowest nice value: the highest priority of the normal scheduling class.
constexpr int kHighestNice = -20;

void* run(void* record) {
  auto* thread = static_cast<Thread*>(record);
  thread->id = current_thread_id();
  if (thread->priority == ThreadPriority::kHighest)
    setpriority(PRIO_PROCESS, static_cast<id_t>(thread->id), kHighestNice);  // refused when unprivileged
  event_set(thread->running);
  thread->exit_code = thread->start(thread->argument);
  event_set(thread->ended);
  return nullptr;
}

}  // namespace

Thread* thread_create(ThreadStart start, void* argument, ThreadPriority priority, ThreadId* id) {
  auto* thread = new (std::nothrow) Thread{{}, start, argument, priority, nullptr, nullptr};
  if (thread == nullptr) {
    set_last_error(win32_error::kNotEnoughMemory);
    return nullptr;
  }
  thread->running = event_create(EventReset::kManual, false);
  thread->ended = event_create(EventReset::kManual, false);
  int error = thread->running && thread->ended ? pthread_create(&thread->native, nullptr, run, thread) : -1;
  if (error != 0) {
    if (error > 0) fail_with_errno(error, win32_error::kNotEnoughMemory);
    event_destroy(thread->running);
    event_destroy(thread->ended);
    delete thread;
    return nullptr;
  }
  event_wait(thread->running, kWaitForever);
  if (id != nullptr) *id = thread->id;
  return thread;
}

bool thread_wait(Thread* thread, std::uint32_t timeout_ms, std::uint32_t* exit_code) {
  if (!event_wait(thread->ended, timeout_ms)) return false;
  if (exit_code != nullptr) *exit_code = thread->exit_code;
  return true;
}

void thread_close(Thread* thread) {
  pthread_join(thread->native, nullptr);
  event_destroy(thread->running);
  event_destroy(thread->ended);
  delete thread;
}

}  // namespace zandor::host
