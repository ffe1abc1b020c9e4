// Fault handlers: processor exceptions and software exceptions, delivered to
// the library as a record that does not depend on the host.
//
// On this host the processor exceptions are signals: SIGFPE, SIGSEGV,
// SIGBUS, SIGILL and SIGTRAP, installed with sigaction and SA_SIGINFO; the
// record carries the Win32 exception code the signal and its si_code stand
// for.  A SIGSEGV whose address lies at the interrupted stack pointer is a
// stack overflow (0xC00000FD); the handlers run on an alternate signal stack
// so that it can be reported.  Software exceptions (RaiseException) call the
// handler of kSoftware directly, with the caller's context.  Console events
// are not faults: see host/console_events.h.
//
// The handler runs on the faulting thread and may only do what is safe in a
// signal handler.  Its result:
// - kResume returns to the interrupted code with the context as adjusted.
//   The faulting instruction runs again, so the handler must first mend the
//   saved context (mend_underflow, mask_fp_exceptions, or its own repair);
// - kPassOn hands the fault to the handler that was installed before the
//   library's; where that was the default action, the default is put back
//   and the signal raised again, so that the process dies of it as it would
//   have.  A software exception passed on ends the process with its code.
#pragma once

#include <cstdint>

namespace zandor::host {

enum class FaultKind : std::uint8_t {
  kFloatingPoint,       // SIGFPE
  kAccess,              // SIGSEGV
  kBus,                 // SIGBUS
  kIllegalInstruction,  // SIGILL
  kBreakpoint,          // SIGTRAP
  kSoftware,            // raise_exception
};
constexpr int kFaultKinds = 6;

// Win32 exception codes.
namespace exception_code {
constexpr std::uint32_t kAccessViolation = 0xC0000005;
constexpr std::uint32_t kInPageError = 0xC0000006;
constexpr std::uint32_t kIllegalInstruction = 0xC000001D;
constexpr std::uint32_t kNoncontinuable = 0xC0000025;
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
constexpr std::uint32_t kSoftwareTrap = 0xC00000AA;
constexpr std::uint32_t kStackOverflow = 0xC00000FD;
constexpr std::uint32_t kBreakpoint = 0x80000003;
constexpr std::uint32_t kSingleStep = 0x80000004;
}  // namespace exception_code

// Exception flag: the program cannot go on after it.
constexpr std::uint32_t kNoncontinuable = 0x1;
constexpr int kMaximumParameters = 15;

struct FaultRecord {
  FaultKind kind;
  std::uint32_t code;   // the Win32 exception code
  std::uint32_t flags;  // kNoncontinuable
  // The faulting address (memory faults) or instruction.
  void* address;
  // The floating-point status at the fault in the _clearfp layout (0x1
  // inexact, 0x2 underflow, 0x4 overflow, 0x8 zero divide, 0x10 invalid,
  // 0x80000 denormal), from both the x87 unit and SSE.
  std::uint32_t fp_status;
  // The interrupted context (a ucontext_t here), for a handler that adjusts
  // it before resuming; a software exception's is the raiser's.
  void* context;
  // A software exception's parameters.
  std::uint32_t parameter_count;
  std::uintptr_t parameters[kMaximumParameters];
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

// True when the program has a handler of its own for the kind's signal:
// one that replaced the library's, or one the library's passes faults on to.
// Reads the disposition without changing it (sigaction with no new action).
bool program_handles(FaultKind kind);

// RaiseException: hands a software exception to the kSoftware handler.
// Returns when the handler resumes a continuable exception; resuming a
// non-continuable one raises kNoncontinuable in its place.
void raise_exception(std::uint32_t code, std::uint32_t flags, std::uint32_t count,
                     const std::uintptr_t* parameters);

// Abrupt underflow: mends the saved context of a floating underflow fault so
// that resuming makes the underflowed result zero.  SSE: the faulting
// instruction runs again with flush-to-zero and the underflow masked for that
// one instruction (a single step puts the trap back).  x87 (the fault
// arrives at the next x87 instruction): FSCALE gets ST(0) = 0; a store with
// pop of a single or double real to memory writes 0 there and pops; other
// instructions keep their result.  The flags are cleared in each case.
// False when the context cannot be mended (no context, an instruction or
// operand that cannot be read or written).
bool mend_underflow(void* context);

// Masks every floating-point exception in the saved context and clears its
// flags, so that the faulting instruction completes with the default result
// when it runs again.  False without a context.
bool mask_fp_exceptions(void* context);

}  // namespace zandor::host
