// Fault handlers: processor exceptions and console events, delivered to the
// library as a record that does not depend on the host.
//
// On this host the faults are signals: SIGFPE, SIGSEGV, SIGBUS, SIGILL and
// SIGTRAP are processor exceptions, whose record carries the Win32 exception
// code the signal stands for; SIGINT (control-C, event 0), SIGQUIT
// (control-BREAK, event 1), SIGHUP (window close, event 2) and SIGTERM are
// console events.  The handler runs on the faulting thread, on a stack of
// its own for the thread that installed it (so that a stack overflow can be
// reported), and may only do what is safe in a signal handler.
//
// On Windows the processor exceptions come through a vectored exception
// handler (the record's context is the CONTEXT) and the console events
// through SetConsoleCtrlHandler, whose handler runs on a thread of its own;
// control-C, control-BREAK, close, and log-off or shut-down for kTerminate.
#pragma once

#include <cstdint>

namespace zandor::host {

enum class FaultKind : std::uint8_t {
  kFloatingPoint,       // SIGFPE
  kAccess,              // SIGSEGV
  kBus,                 // SIGBUS
  kIllegalInstruction,  // SIGILL
  kBreakpoint,          // SIGTRAP
  kInterrupt,           // SIGINT: control-C
  kBreak,               // SIGQUIT: control-BREAK
  kClose,               // SIGHUP: the console window closes
  kTerminate,           // SIGTERM
};
constexpr int kFaultKinds = 9;

// Win32 exception codes of the processor exceptions.
namespace exception_code {
constexpr std::uint32_t kAccessViolation = 0xC0000005;
constexpr std::uint32_t kInPageError = 0xC0000006;
constexpr std::uint32_t kIllegalInstruction = 0xC000001D;
constexpr std::uint32_t kFloatDenormalOperand = 0xC000008D;
constexpr std::uint32_t kFloatDivideByZero = 0xC000008E;
constexpr std::uint32_t kFloatInexact = 0xC000008F;
constexpr std::uint32_t kFloatInvalid = 0xC0000090;
constexpr std::uint32_t kFloatOverflow = 0xC0000091;
constexpr std::uint32_t kFloatStackCheck = 0xC0000092;
constexpr std::uint32_t kFloatUnderflow = 0xC0000093;
constexpr std::uint32_t kIntegerDivideByZero = 0xC0000094;
constexpr std::uint32_t kIntegerOverflow = 0xC0000095;
constexpr std::uint32_t kPrivilegedInstruction = 0xC0000096;
constexpr std::uint32_t kBreakpoint = 0x80000003;
constexpr std::uint32_t kSingleStep = 0x80000004;
}  // namespace exception_code

struct FaultRecord {
  FaultKind kind;
  // A processor exception: its Win32 exception code.  A console event: the
  // event number (0 control-C, 1 control-BREAK, 2 close; SIGTERM gives 2).
  std::uint32_t code;
  // The faulting address (memory faults) or instruction; null for events.
  void* address;
  // The floating-point status at the fault in the _clearfp layout (0x1
  // inexact, 0x2 underflow, 0x4 overflow, 0x8 zero divide, 0x10 invalid,
  // 0x80000 denormal), from both the x87 unit and SSE.
  std::uint32_t fp_status;
  // The interrupted context (a ucontext_t here), for a handler that adjusts
  // it before resuming.
  void* context;
};

enum class FaultAction : std::uint8_t {
  kResume,  // return to the interrupted code, context as adjusted
  kPassOn,  // hand the fault to the handler installed before
};
using FaultHandler = FaultAction (*)(const FaultRecord& fault);

// Installs `handler` for one kind; the handler it replaces is kept for
// kPassOn and for remove_fault_handler.  False when the system refuses.
bool install_fault_handler(FaultKind kind, FaultHandler handler);
// Puts back the handler that was there before.
void remove_fault_handler(FaultKind kind);

}  // namespace zandor::host
