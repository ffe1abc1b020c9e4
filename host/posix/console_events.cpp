// Console events through a self-pipe: the signal handler writes the event
// number, a thread of the library's reads it and runs the handler.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "host/console_events.h"

namespace zandor::host {

namespace {

constexpr int kEventSignals[] = {SIGINT, SIGQUIT, SIGHUP};
constexpr std::uint32_t kEvents = sizeof kEventSignals / sizeof kEventSignals[0];

std::atomic<ConsoleEventHandler> event_handler{nullptr};
// The dispositions the library replaced, for a pass-on.
struct sigaction replaced[kEvents];
int event_pipe[2] = {-1, -1};
// The event thread's answer: the event was passed on.
int answer_pipe[2] = {-1, -1};
// How long the interrupted thread waits for the answer.  It waits so that
// the program does not run on (and end with status 0) while the event is
// being reported; it stops waiting in case the report needs a lock that the
// interrupted code holds.
constexpr int kAnswerWaitMs = 2000;

void on_event_signal(int signal_number) {
  int saved_errno = errno;
  for (std::uint32_t event = 0; event < kEvents; ++event) {
    if (kEventSignals[event] != signal_number) continue;
    unsigned char byte = static_cast<unsigned char>(event);
    // A full pipe already holds events enough to end the program.
    if (write(event_pipe[1], &byte, 1) != 1) break;
    pollfd answer{answer_pipe[0], POLLIN, 0};
    if (poll(&answer, 1, kAnswerWaitMs) == 1 && read(answer_pipe[0], &byte, 1) < 0) {
    }
  }
  errno = saved_errno;
}

bool is_library_handler(const struct sigaction& action) {
  return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == on_event_signal;
}

// The event goes on as if the library were not there: the disposition it
// replaced comes back (unless the program has put one of its own since)
// and the signal is raised again.
void pass_on(std::uint32_t event) {
  int signal_number = kEventSignals[event];
  struct sigaction current {};
  sigaction(signal_number, nullptr, &current);
  if (is_library_handler(current)) sigaction(signal_number, &replaced[event], nullptr);
  kill(getpid(), signal_number);
}

void* watch_events(void*) {
  for (;;) {
    unsigned char byte;
    ssize_t got = read(event_pipe[0], &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return nullptr;
    std::uint32_t event = byte;
    if (event >= kEvents) continue;
    ConsoleEventHandler handler = event_handler.load();
    if (handler == nullptr || !handler(event)) pass_on(event);
    // The re-raised signal is pending on the interrupted thread, and takes
    // its course when that thread's handler returns.
    unsigned char answer = 1;
    if (write(answer_pipe[1], &answer, 1) < 0) {
    }
  }
}

bool start_watcher() {
  // The signal handler never waits on a full pipe.
  if (pipe2(event_pipe, O_CLOEXEC) != 0) return false;
  if (pipe2(answer_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  fcntl(event_pipe[1], F_SETFL, fcntl(event_pipe[1], F_GETFL) | O_NONBLOCK);
  // The watcher takes no signals of its own: they go to the program's
  // threads, as they would without the library.
  sigset_t all, previous_mask;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous_mask);
  pthread_t thread;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  bool started = pthread_create(&thread, &attributes, watch_events, nullptr) == 0;
  pthread_attr_destroy(&attributes);
  pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
  return started;
}

// A forked child has no watcher thread and shares the parent's pipe: it
// gets a pipe and a thread of its own.
void restart_in_child() {
  if (event_handler.load() == nullptr) return;
  for (int fd : {event_pipe[0], event_pipe[1], answer_pipe[0], answer_pipe[1]}) close(fd);
  start_watcher();
}

}  // namespace

bool set_console_event_handler(ConsoleEventHandler handler) {
  bool first = event_handler.exchange(handler) == nullptr;
  if (!first) return true;
  if (!start_watcher()) {
    event_handler.store(nullptr);
    return false;
  }
  pthread_atfork(nullptr, nullptr, restart_in_child);
  for (std::uint32_t event = 0; event < kEvents; ++event) {
    struct sigaction current {};
    if (sigaction(kEventSignals[event], nullptr, &current) != 0) continue;
    // Ignored (a background job, nohup) or handled already: the program's.
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = on_event_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(kEventSignals[event], &action, &replaced[event]);
  }
  return true;
}

bool program_handles_console_event(std::uint32_t event) {
  if (event >= kEvents) return false;
  struct sigaction current {};
  if (sigaction(kEventSignals[event], nullptr, &current) != 0) return false;
  if (is_library_handler(current)) return false;
  if (current.sa_flags & SA_SIGINFO) return current.sa_sigaction != nullptr;
  return current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN;
}

std::uint32_t console_event_exit_status(std::uint32_t event) {
  return event < kEvents ? 128 + static_cast<std::uint32_t>(kEventSignals[event]) : 1;
}

}  // namespace zandor::host
