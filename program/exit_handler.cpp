#include "program/exit_handler.h"

#include <cstdio>

#include "diagnostics/message_catalog.h"
#include "diagnostics/report.h"
#include "diagnostics/unit_message.h"
#include "io/units/close_unit.h"
#include "io/units/connection.h"
#include "io/units/lub.h"
#include "io/units/operation_codes.h"
#include "io/units/unit_table.h"
#include "runtime/lock_record.h"
#include "qelvmdd/runtime.h"
#include "runtime/exception_state.h"
#include "runtime/fp_settings.h"
#include "program/library_life.h"
#include "runtime/lock_tables.h"

namespace zandor {

namespace {

constexpr char kModuleName[] = "for_exit_handler";
constexpr int kUnitTakenLine = 303;
// How long the end of the program waits for a unit another thread holds.
// A thread blocked in input may never let go; it holds nothing buffered, so
// its unit is left as it is.
constexpr unsigned kHeldUnitWait = 500;

std::atomic<std::uint32_t> trap_counts[kTrapKinds] = {};

// Report bits of FpSettings, the counter each reports and its condition.
struct TrapReport {
  std::uint32_t bit;
  int counter;
  ConditionCode code;
};
constexpr TrapReport kTrapReports[] = {
    {0x200, 0, cond::kUnderflowTraps}, {0x100, 1, cond::kOverflowTraps}, {0x400, 2, cond::kDivideByZeroTraps},
    {0x800, 3, cond::kInvalidTraps}, {0x1000, 4, cond::kInexactTraps},
};

// A close failure at exit is reported in full but does not end the program
// there: the remaining units must still be closed.
void report_without_ending(ConditionCode failure, std::int32_t unit, const char* name) {
  char text[1024];
  fill_unit_message(catalog_text(failure) != nullptr ? catalog_text(failure) : kMessageNotFound, unit, name, text,
                    sizeof text);
  ReportRequest request;
  request.code = failure;
  request.text = text;
  request.keep_running = true;
  report(request);
}

void report_trap_counts() {
  std::uint32_t settings = fp_settings().load();
  for (const TrapReport& report : kTrapReports) {
    std::uint32_t count = trap_counts[report.counter].load();
    if ((settings & report.bit) && count != 0) signal_condition(report.code, 1, static_cast<int>(count));
  }
}

// Closes every unit it can take; false when a unit that another thread
// holds was left open.
bool close_every_unit() {
  bool every = true;
  std::int64_t cursor = -1;
  for (;;) {
    LUB* lub = nullptr;
    ConditionCode taken = next_unit_within(&cursor, op::kClose, &lub, kHeldUnitWait);
    if (taken == cond::kRecursiveIo) continue;  // this thread holds it: skipped
    if (taken == cond::kContention) {
      every = false;
      continue;
    }
    if (taken != kSuccess) {
      signal_condition(cond::kInternalConsistency, 2, kModuleName, kUnitTakenLine);
      if (cursor == -1) return every;
      continue;
    }
    if (lub == nullptr) return every;
    if (!(lub->attr1 & attr1::kConnected)) {
      end_statement(*lub);
      continue;
    }
    // Closed with the OPEN disposition and taken out of the table.  A failure
    // is reported and the walk goes on: the other units still get closed.
    std::int32_t unit = lub->unit;
    char name[512];
    if (ConditionCode failure = close_and_discard(*lub, name, sizeof name)) report_without_ending(failure, unit, name);
  }
}

}  // namespace

std::atomic<std::uint32_t>* fp_trap_counts() { return trap_counts; }

std::uint32_t run_exit_handler() {
  report_trap_counts();
  // The tables stay when a unit is still held: its thread may yet touch them
  // until the process ends.  After a fatal report units that other threads
  // hold are skipped without notice, so the tables stay then too.
  bool closed = !take_units_opened() || close_every_unit();
  if (closed && !waiting_for_locks_stopped()) close_down_lock_tables();
  return runtime::exit_status_word().load();
}

}  // namespace zandor

int32_t for_rtl_finish_(void) { return static_cast<int32_t>(zandor::run_exit_handler()); }
