// Fault handlers on sigaction: siginfo and the ucontext become a FaultRecord.
#include <signal.h>
#include <ucontext.h>

#include <atomic>
#include <cstddef>
#include <cstring>

#include "host/faults.h"
#include "host/floating_point.h"

namespace zandor::host {

namespace {

constexpr int kNativeSignals[kFaultKinds] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP,
                                             SIGINT, SIGQUIT, SIGHUP, SIGTERM};

std::atomic<FaultHandler> handlers[kFaultKinds] = {};
struct sigaction previous[kFaultKinds];

// The stack handlers run on, so that an overflow of the thread's own stack
// can still be reported.
alignas(16) char alternate_stack[64 * 1024];
std::atomic<bool> alternate_stack_set{false};

int kind_index(int signal_number) {
  for (int i = 0; i < kFaultKinds; ++i)
    if (kNativeSignals[i] == signal_number) return i;
  return -1;
}

std::uint32_t exception_code_of(int signal_number, int si_code) {
  namespace code = exception_code;
  switch (signal_number) {
    case SIGFPE:
      switch (si_code) {
        case FPE_INTDIV: return code::kIntegerDivideByZero;
        case FPE_INTOVF: return code::kIntegerOverflow;
        case FPE_FLTDIV: return code::kFloatDivideByZero;
        case FPE_FLTOVF: return code::kFloatOverflow;
        case FPE_FLTUND: return code::kFloatUnderflow;
        case FPE_FLTRES: return code::kFloatInexact;
        case FPE_FLTSUB: return code::kFloatStackCheck;
        default: return code::kFloatInvalid;
      }
    case SIGSEGV: return code::kAccessViolation;
    case SIGBUS: return code::kInPageError;
    case SIGILL: return si_code == ILL_PRVOPC || si_code == ILL_PRVREG ? code::kPrivilegedInstruction
                                                                       : code::kIllegalInstruction;
    case SIGTRAP: return si_code == TRAP_TRACE ? code::kSingleStep : code::kBreakpoint;
    case SIGINT: return 0;
    case SIGQUIT: return 1;
    default: return 2;  // SIGHUP, SIGTERM
  }
}

#if !defined(__x86_64__)
constexpr std::size_t kFxsrMagicOffset = 110;
constexpr std::uint16_t kFxsrMagic = 0x0000;
constexpr std::size_t kFxsrMxcsrOffset = 136;
#endif

std::uint32_t fp_status_of(const void* context) {
  if (context == nullptr) return 0;
  const auto* uc = static_cast<const ucontext_t*>(context);
  if (uc->uc_mcontext.fpregs == nullptr) return 0;
#if defined(__x86_64__)
  return clearfp_layout(uc->uc_mcontext.fpregs->swd | uc->uc_mcontext.fpregs->mxcsr);
#else
  // The i386 signal frame holds the x87 state first; when its magic word is
  // 0 the FXSAVE image follows, with MXCSR at byte 136 (the kernel's
  // struct _fpstate_32), where SSE arithmetic leaves its flags.
  const auto* state = reinterpret_cast<const unsigned char*>(uc->uc_mcontext.fpregs);
  std::uint32_t flags = static_cast<std::uint32_t>(uc->uc_mcontext.fpregs->sw);
  std::uint16_t magic;
  std::memcpy(&magic, state + kFxsrMagicOffset, sizeof magic);
  if (magic == kFxsrMagic) {
    std::uint32_t mxcsr;
    std::memcpy(&mxcsr, state + kFxsrMxcsrOffset, sizeof mxcsr);
    flags |= mxcsr;
  }
  return clearfp_layout(flags);
#endif
}

void pass_on(int index, int signal_number, siginfo_t* info, void* context) {
  const struct sigaction& before = previous[index];
  if (before.sa_flags & SA_SIGINFO) {
    if (before.sa_sigaction != nullptr) before.sa_sigaction(signal_number, info, context);
    return;
  }
  if (before.sa_handler == SIG_IGN) return;
  if (before.sa_handler != SIG_DFL && before.sa_handler != nullptr) {
    before.sa_handler(signal_number);
    return;
  }
  // The default action: put it back and let the signal take its course
  // (a fault re-raises itself when the handler returns).
  signal(signal_number, SIG_DFL);
  if (info == nullptr || info->si_code <= 0 || signal_number == SIGINT || signal_number == SIGQUIT ||
      signal_number == SIGHUP || signal_number == SIGTERM)
    raise(signal_number);
}

void on_signal(int signal_number, siginfo_t* info, void* context) {
  int index = kind_index(signal_number);
  if (index < 0) return;
  FaultHandler handler = handlers[index].load();
  if (handler == nullptr) return pass_on(index, signal_number, info, context);
  FaultRecord record{};
  record.kind = static_cast<FaultKind>(index);
  record.code = exception_code_of(signal_number, info != nullptr ? info->si_code : 0);
  bool memory_fault = signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGILL ||
                      signal_number == SIGFPE;
  record.address = memory_fault && info != nullptr ? info->si_addr : nullptr;
  record.fp_status = signal_number == SIGFPE ? fp_status_of(context) : 0;
  record.context = context;
  if (handler(record) == FaultAction::kPassOn) pass_on(index, signal_number, info, context);
}

}  // namespace

bool install_fault_handler(FaultKind kind, FaultHandler handler) {
  int index = static_cast<int>(kind);
  if (index < 0 || index >= kFaultKinds || handler == nullptr) return false;
  if (!alternate_stack_set.exchange(true)) {
    stack_t stack{};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    sigaltstack(&stack, nullptr);
  }
  struct sigaction action {};
  action.sa_sigaction = on_signal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  bool had_one = handlers[index].exchange(handler) != nullptr;
  struct sigaction replaced {};
  if (sigaction(kNativeSignals[index], &action, &replaced) != 0) {
    if (!had_one) handlers[index].store(nullptr);
    return false;
  }
  if (!had_one) previous[index] = replaced;
  return true;
}

void remove_fault_handler(FaultKind kind) {
  int index = static_cast<int>(kind);
  if (index < 0 || index >= kFaultKinds) return;
  if (handlers[index].exchange(nullptr) == nullptr) return;
  sigaction(kNativeSignals[index], &previous[index], nullptr);
}

}  // namespace zandor::host
