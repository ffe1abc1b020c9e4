// The exception filter for__nt_signal_handler, the software trap and the
// Pentium division check.  The filter runs inside signal handlers: it
// reports through the signal-safe fault path and takes no lock that a
// faulting thread might hold.
#include "program/exception_filter.h"

#include <atomic>
#include <cstring>

#include "diagnostics/fatal_report.h"
#include "diagnostics/math_context.h"
#include "diagnostics/report.h"
#include "host/faults.h"
#include "host/threads.h"
#include "program/exit_handler.h"
#include "program/library_life.h"
#include "qelvmdd/fp_exceptions.h"
#include "runtime/command_line.h"
#include "runtime/exception_state.h"
#include "runtime/fp_settings.h"

namespace zandor {

namespace {

namespace code = host::exception_code;

constexpr std::int32_t kResume = QELVMDD_EXCEPTION_CONTINUE_EXECUTION;
constexpr std::int32_t kPassOn = QELVMDD_EXCEPTION_CONTINUE_SEARCH;
constexpr std::int32_t kHandler = QELVMDD_EXCEPTION_EXECUTE_HANDLER;

constexpr std::uint16_t kLowCode = 0xFFFF;
constexpr std::uint16_t kBreakpoint = 0x0003;
constexpr std::uint16_t kUnderflow = 0x0093;
constexpr std::uint16_t kSoftwareTrap = 0x00AA;
constexpr std::uint16_t kFirstFloatingCode = 0x008D;
constexpr std::uint16_t kLastFloatingCode = 0x0093;

// The exit-status word of an underflow that ends the program.
constexpr std::uint32_t kUnderflowStatus = 0x8000004A;
// Reports of underflows while the program goes on.
constexpr std::uint32_t kUnderflowReports = 2;

// Which signal's handler of the program's own takes an exception instead.
enum class Probe : std::uint8_t { kNone, kFloatingPoint, kAccess, kIllegalInstruction };

struct ExceptionAction {
  std::uint16_t code;
  ConditionCode condition;
  Probe probe;
};
// Exceptions reported as they are.
constexpr ExceptionAction kExceptionActions[] = {
    {0x0002, cond::kDatatypeMisalignment, Probe::kNone},
    {kBreakpoint, cond::kBreakpoint, Probe::kNone},
    {0x0004, cond::kSingleStep, Probe::kNone},
    {0x0005, cond::kAccessViolation, Probe::kAccess},
    {0x0006, cond::kInPageError, Probe::kNone},
    {0x001D, cond::kIllegalInstruction, Probe::kIllegalInstruction},
    {0x0025, cond::kNoncontinuableException, Probe::kNone},
    {0x0026, cond::kInvalidDisposition, Probe::kNone},
    {0x008C, cond::kArrayBoundsExceeded, Probe::kNone},
    {0x008D, cond::kDenormalOperand, Probe::kFloatingPoint},
    {0x0092, cond::kFloatingStackCheck, Probe::kNone},
    {0x0094, cond::kExceptionIntegerDivideByZero, Probe::kNone},
    {0x0095, cond::kExceptionIntegerOverflow, Probe::kNone},
    {0x0096, cond::kPrivilegedInstruction, Probe::kNone},
    {0x00FD, cond::kStackOverflow, Probe::kNone},
};
// Floating-point errors: reported with a traceback, the exit-status word
// set, and the program ended.
constexpr ExceptionAction kFloatingErrors[] = {
    {0x008E, cond::kFloatingDivideByZero, Probe::kFloatingPoint},
    {0x008F, cond::kFloatingInexact, Probe::kFloatingPoint},
    {0x0090, cond::kFloatingInvalid, Probe::kFloatingPoint},
    {0x0091, cond::kFloatingOverflow, Probe::kFloatingPoint},
};

struct TrapAction {
  std::int32_t trap;
  ConditionCode condition;
  Probe probe;
  bool traceback;
};
// Software trap codes.
constexpr TrapAction kTrapActions[] = {
    {-1, cond::kIntegerOverflow, Probe::kNone, false},
    {-2, cond::kIntegerDivideByZero, Probe::kNone, false},
    {-3, cond::kFloatingOverflow, Probe::kFloatingPoint, true},
    {-4, cond::kFloatingDivideByZero, Probe::kFloatingPoint, true},
    {-5, cond::kFloatingUnderflow, Probe::kFloatingPoint, true},
    {-6, cond::kFloatingInvalid, Probe::kFloatingPoint, true},
    {-7, cond::kFloatingInexact, Probe::kFloatingPoint, false},
    {-8, cond::kDecimalOverflow, Probe::kNone, false},
    {-9, cond::kDecimalDivideByZero, Probe::kNone, false},
    {-10, cond::kDecimalInvalid, Probe::kNone, false},
    {-11, cond::kReservedOperand, Probe::kNone, false},
    {-12, cond::kAssertionError, Probe::kNone, false},
    {-13, cond::kNullPointerError, Probe::kNone, false},
    {-14, cond::kStackOverflowTrap, Probe::kNone, false},
    {-15, cond::kStringLengthError, Probe::kNone, false},
    {-16, cond::kSubstringError, Probe::kNone, false},
    {-17, cond::kRangeError, Probe::kNone, false},
    {-18, cond::kArrayIndexOutOfBounds, Probe::kNone, false},
};
// -19 to -25: "array index out of bounds for index" 1 to 7.
constexpr std::int32_t kFirstIndexTrap = -19;
constexpr std::int32_t kLastIndexTrap = -25;
constexpr std::int32_t kIndexTrapBase = -18;

// Math functions whose own error handling takes the failures of an
// operation, by the operation code of the IEEE record.
struct MathOperation {
  std::int32_t function;
  std::uint32_t operation;
};
constexpr MathOperation kMathOperations[] = {
    {math::kSquareRoot, 5},         {math::kLogarithm, 26},      {math::kCommonLogarithm, 27},
    {math::kArcCosine, 13},         {math::kHyperbolicCosine, 19}, {math::kArcSine, 14},
    {math::kHyperbolicSine, 31},    {math::kExponential, 20},    {math::kRealRemainder, 22},
};
// The IEEE record: the operation code in 12 bits from bit 5 of its first
// word, the 16-byte result at byte 64.
constexpr int kOperationShift = 5;
constexpr std::uint32_t kOperationMask = 0xFFF;
constexpr std::size_t kRecordResultOffset = 64;
constexpr std::size_t kRecordResultSize = 16;

// The condition the filter reported last on this thread: the status a
// report that leaves the exit-status word alone ends the program with.
thread_local ConditionCode last_reported = kSuccess;

// Guards the ExceptionState: one exception is reported at a time, so two
// threads faulting at once each get their own record in the traceback.  A
// fault inside the filter on the thread that holds it goes through at once.
std::atomic<host::ThreadId> filter_owner{host::kNoThread};

class FilterGuard {
 public:
  explicit FilterGuard(qelvmdd_exception_pointers* pointers) : state_(exception_state()) {
    host::ThreadId self = host::current_thread_id();
    host::ThreadId free = host::kNoThread;
    if (filter_owner.load() != self) {
      while (!filter_owner.compare_exchange_weak(free, self)) {
        free = host::kNoThread;
        host::sleep_ms(0);
      }
      owner_ = true;
    }
    if (state_ != nullptr) state_->exception_pointers.store(pointers);
  }
  ~FilterGuard() {
    // The first two words only live for one exception's report.
    if (state_ != nullptr) {
      state_->exception_pointers.store(nullptr);
      state_->traceback_wanted.store(0);
    }
    if (owner_) filter_owner.store(host::kNoThread);
  }
  ExceptionState* state() const { return state_; }
  bool traceback_wanted() const { return state_ != nullptr && state_->traceback_wanted.load() != 0; }
  void want_traceback(bool wanted) const {
    if (state_ != nullptr) state_->traceback_wanted.store(wanted ? 1 : 0);
  }
  bool debugger_told() const { return state_ != nullptr && state_->debugger_told.load() != 0; }

 private:
  ExceptionState* state_;
  bool owner_ = false;
};

bool handled_by_program(Probe probe) {
  switch (probe) {
    case Probe::kFloatingPoint: return host::program_handles(host::FaultKind::kFloatingPoint);
    case Probe::kAccess: return host::program_handles(host::FaultKind::kAccess);
    case Probe::kIllegalInstruction: return host::program_handles(host::FaultKind::kIllegalInstruction);
    case Probe::kNone: return false;
  }
  return false;
}

// Reports a condition.  A severe one ends the program here unless the
// traceback is wanted (the filter then decides); the others return.
void report_condition(const FilterGuard& guard, ConditionCode condition, std::int64_t number = 0) {
  last_reported = condition;
  bool returns = guard.traceback_wanted();
  if (class_of(condition) == Severity::kSevere && !returns) report_fatal(condition, nullptr, number);
  report_fault(condition, nullptr, number, returns || class_of(condition) == Severity::kSevere);
}

bool debugger_present() { return switch_on("FOR__IS_DEBUGGER_PRESENT"); }

// The end of a report: the program ends (1), or with a debugger present the
// exception goes on to it (0), which is told only once.
std::int32_t finish(const FilterGuard& guard, bool debugger) {
  if (!debugger) return kHandler;
  if (guard.state() != nullptr) {
    std::int32_t untold = 0;
    guard.state()->debugger_told.compare_exchange_strong(untold, 1);
  }
  return kPassOn;
}

std::int32_t floating_error(const FilterGuard& guard, ConditionCode condition, bool debugger) {
  if (handled_by_program(Probe::kFloatingPoint)) return kPassOn;
  if (!guard.debugger_told()) {
    guard.want_traceback(true);
    report_condition(guard, condition);
  }
  runtime::exit_status_word().store(condition);
  return finish(guard, debugger);
}

std::int32_t underflow(const FilterGuard& guard, void* fp_record, void* context, bool debugger) {
  if (handled_by_program(Probe::kFloatingPoint)) return kPassOn;
  if (guard.debugger_told()) {
    runtime::exit_status_word().store(kUnderflowStatus);
    return finish(guard, debugger);
  }
  std::uint32_t settings = fp_settings().load();
  std::atomic<std::uint32_t>& count = fp_trap_counts()[0];
  bool mended = false;
  if (settings & fpe::kAbruptUnderflow) {
    if (fp_record != nullptr) {
      std::memset(static_cast<char*>(fp_record) + kRecordResultOffset, 0, kRecordResultSize);
      mended = true;
    } else {
      mended = host::mend_underflow(context);
    }
  }
  if (!mended) {
    // Underflows end the program without abrupt underflow, and when the
    // faulting operation could not be mended.
    count.fetch_add(1);
    guard.want_traceback(true);
    report_condition(guard, cond::kFloatingUnderflow);
    runtime::exit_status_word().store(kUnderflowStatus);
    return finish(guard, debugger);
  }
  if (settings & fpe::kReportUnderflow) {
    if (count.fetch_add(1) + 1 <= kUnderflowReports) {
      guard.want_traceback(false);
      report_condition(guard, cond::kFloatingUnderflow);
    }
  }
  return kResume;
}

std::int32_t software_trap(const FilterGuard& guard, std::int32_t trap, bool debugger) {
  if (trap <= kFirstIndexTrap && trap >= kLastIndexTrap) {
    report_condition(guard, cond::kArrayIndexOutOfBoundsFor, kIndexTrapBase - trap);
    return finish(guard, debugger);
  }
  for (const TrapAction& action : kTrapActions) {
    if (action.trap != trap) continue;
    if (handled_by_program(action.probe)) return kPassOn;
    if (action.traceback) guard.want_traceback(true);
    report_condition(guard, action.condition);
    return finish(guard, debugger);
  }
  report_condition(guard, cond::kGentrapCode, trap);
  return finish(guard, debugger);
}

// The math library's own error handling takes the failure: while it runs,
// or when the IEEE record names the operation of the running function.  A
// fault taken from the processor resumes only with its exception masked in
// the saved context, or it would fault again at once.
bool left_to_math_library(std::uint16_t low, void* fp_record, void* context) {
  bool floating = low >= kFirstFloatingCode && low <= kLastFloatingCode;
  if (math::math_error_active() && floating)
    return fp_record != nullptr || host::mask_fp_exceptions(context);
  if (fp_record == nullptr) return false;
  std::uint32_t first_word;
  std::memcpy(&first_word, fp_record, sizeof first_word);
  std::uint32_t operation = (first_word >> kOperationShift) & kOperationMask;
  std::int32_t running = math::current_math_function();
  for (const MathOperation& entry : kMathOperations)
    if (entry.function == running && entry.operation == operation) return true;
  return false;
}

std::int32_t filter(void* fp_record, qelvmdd_exception_pointers* pointers) {
  if (switch_on("FOR_IGNORE_EXCEPTIONS")) return kPassOn;
  if (pointers == nullptr || pointers->record == nullptr) return kPassOn;
  const qelvmdd_exception_record& record = *pointers->record;
  std::uint16_t low = static_cast<std::uint16_t>(record.code & kLowCode);
  if (low != kUnderflow && left_to_math_library(low, fp_record, pointers->context)) return kResume;

  FilterGuard guard(pointers);
  bool debugger = debugger_present();
  if (debugger) guard.want_traceback(true);

  if (low == kUnderflow) return underflow(guard, fp_record, pointers->context, debugger);
  if (low == kSoftwareTrap) {
    std::int32_t trap = record.parameter_count > 0 ? static_cast<std::int32_t>(record.parameters[0]) : 0;
    return software_trap(guard, trap, debugger);
  }
  for (const ExceptionAction& action : kFloatingErrors)
    if (action.code == low) return floating_error(guard, action.condition, debugger);
  if (low == kBreakpoint && debugger) return kHandler;
  for (const ExceptionAction& action : kExceptionActions) {
    if (action.code != low) continue;
    if (handled_by_program(action.probe)) return kPassOn;
    report_condition(guard, action.condition);
    return finish(guard, debugger);
  }
  report_condition(guard, cond::kUnknownException, low);
  return finish(guard, debugger);
}

// Every fault of the process comes here, on the faulting thread.
host::FaultAction on_fault(const host::FaultRecord& fault) {
  qelvmdd_exception_record record{};
  record.code = fault.code;
  record.flags = fault.flags;
  record.address = fault.address;
  record.parameter_count = fault.parameter_count;
  for (std::uint32_t i = 0; i < fault.parameter_count; ++i) record.parameters[i] = fault.parameters[i];
  qelvmdd_exception_pointers pointers{&record, fault.context};
  qelvmdd_exception_pointers* outer = thread_exception_pointers();
  set_thread_exception_pointers(&pointers);
  last_reported = kSuccess;
  std::int32_t result = filter(nullptr, &pointers);
  set_thread_exception_pointers(outer);
  if (result == kResume) return host::FaultAction::kResume;
  if (result == kPassOn) return host::FaultAction::kPassOn;
  // The program ends with the exit-status word; a report that left it
  // alone (a software trap) ends with the condition it reported, and an
  // exception nothing reported with its own code: never with status 0.
  std::uint32_t status = runtime::exit_status_word().load();
  if (status == 0) status = last_reported != kSuccess ? last_reported : fault.code;
  end_after_fault(status);
}

}  // namespace

void install_exception_handling() {
  for (host::FaultKind kind : {host::FaultKind::kFloatingPoint, host::FaultKind::kAccess, host::FaultKind::kBus,
                               host::FaultKind::kIllegalInstruction, host::FaultKind::kBreakpoint,
                               host::FaultKind::kSoftware})
    host::install_fault_handler(kind, on_fault);
}

}  // namespace zandor

using namespace zandor;

int32_t for__nt_signal_handler(void* fp_record, qelvmdd_exception_pointers* pointers) {
  return filter(fp_record, pointers);
}

void for_raise_gentrap(int32_t code) {
  std::uintptr_t parameter = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(code));
  host::raise_exception(host::exception_code::kSoftwareTrap, host::kNoncontinuable, 1, &parameter);
}

void for_check_flawed_pentium(void) {
  // 4195835 / 3145727 is the division the flawed units got wrong in the
  // fourth digit.
  volatile double x = 4195835.0, y = 3145727.0;
  double remainder = x - (x / y) * y;
  if (remainder != 0.0 && !switch_on("FOR_RUN_FLAWED_PENTIUM")) signal_condition(cond::kFlawedPentium, 0);
}
