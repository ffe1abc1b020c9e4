// Library start-up (for_rtl_init_) and the load and unload notifications.
#include <atomic>
#include <new>

#include "diagnostics/fatal_report.h"
#include "diagnostics/report.h"
#include "diagnostics/traceback.h"
#include "host/host.h"
#include "qelvmdd/runtime.h"
#include "runtime/command_line.h"
#include "runtime/exception_state.h"
#include "program/console_events.h"
#include "program/exception_filter.h"
#include "program/exit_handler.h"
#include "io/statement/io_error.h"
#include "io/units/close_unit.h"
#include "io/units/record_output.h"
#include "runtime/fp_settings.h"
#include "program/library_life.h"
#include "runtime/lock_tables.h"
#include "runtime/memory.h"
#include "runtime/process_end.h"
#include "runtime/spin_lock.h"
#include "runtime/thread_block.h"

namespace zandor {

namespace {

SpinLock startup_lock;
std::atomic<bool> initialised{false};
ExceptionState* process_exception_state = nullptr;
std::atomic<std::uint32_t> exit_status{0};
std::atomic<std::uint32_t> fp_settings_word{0};

constexpr std::uint32_t kNoErrorDialogsMode = 0x8003;
// How long the unload waits for a unit another thread holds.
constexpr unsigned kDetachUnitWait = 500;

void take_arguments(const int32_t* argc, char** argv) {
  ArgumentVector vector;
  if (argc != nullptr) {
    vector.count = *argc;
    vector.words = argv;
  } else {
    int count = 0;
    host::process_arguments(&count, &vector.words);
    vector.count = count;
  }
  if (vector.count == 0) {
    char* text = host::command_line_copy();
    if (text == nullptr) return;
    ConditionCode failure = parse_command_line(text, &vector);
    release(text);
    if (failure) return;
  }
  set_arguments(vector);
}

}  // namespace

ExceptionState* exception_state() { return process_exception_state; }
std::atomic<std::uint32_t>& fp_settings() { return fp_settings_word; }

namespace runtime {

std::atomic<std::uint32_t>& exit_status_word() { return exit_status; }

void process_attach() { for_rtl_init_(nullptr, nullptr); }

void process_detach() {
  // A program that ended without the library's termination (a C main that
  // returned, or exit) loses no record a BUFFERED unit holds.
  write_out_held_records(kDetachUnitWait);
  release_thread_block();
  host::tls_delete();
}

}  // namespace runtime
}  // namespace zandor

void for_rtl_init_(const int32_t* argc, char** argv) {
  using namespace zandor;
  set_up_lock_tables();
  bool locked = spin_acquire(startup_lock) == kSuccess;
  if (initialised.load()) {
    if (locked) spin_release(startup_lock);
    return;
  }
  ExceptionState* state = nullptr;
  if (allocate(1, &state) == kSuccess) process_exception_state = new (state) ExceptionState();
  host::set_last_error(0);
  install_console_event_handler();
  install_exception_handling();
  if (switch_on("FOR_NOERROR_DIALOGS")) host::set_error_mode(kNoErrorDialogsMode);
  host::fp_clear_status();
  take_arguments(argc, argv);
  host::fp_load_control(fp_control_word(fp_settings().load()), kFpControlMask);
  // A program ended by a severe condition still closes its units.
  runtime::set_process_ender([](std::uint32_t) { run_exit_handler(); });
  // An I/O error that closes its unit closes it as CLOSE does.
  set_unit_closer([](LUB& lub) {
    char name[512];
    close_and_discard(lub, name, sizeof name);
  });
  // A fault's report ends the console line without waiting for a unit.
  set_fatal_line_ender(end_console_line_after_fault);
  // Severe reports carry a traceback.
  set_traceback_writer(write_traceback);
  initialised.store(true);
  if (locked) spin_release(startup_lock);
}
