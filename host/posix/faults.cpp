// Fault handlers on sigaction: siginfo and the ucontext become a FaultRecord,
// and the saved context is mended before a resume.
#include <fcntl.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "host/faults.h"

namespace zandor::host {

namespace {

// The signal of each kind; the software kind has none.
constexpr int kNativeSignals[kFaultKinds] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP, 0};

std::atomic<FaultHandler> handlers[kFaultKinds] = {};
struct sigaction previous[kFaultKinds];

// The stack handlers run on, so that an overflow of the thread's own stack
// can still be reported (the report and the exit handler run on it).
alignas(16) char alternate_stack[256 * 1024];
std::atomic<bool> alternate_stack_set{false};

// A SIGSEGV this close to the interrupted stack pointer is the stack
// running into its guard: a push or call just below it, or a large frame
// above it that never got its pages.
constexpr std::uintptr_t kGuardBelowStackPointer = 64 * 1024;
constexpr std::uintptr_t kGuardAboveStackPointer = 1024 * 1024;

// Processor trap numbers of the two floating-point units' faults.
constexpr long kTrapX87 = 16;
constexpr long kTrapSimd = 19;
constexpr std::uint32_t kTrapFlag = 0x100;

// x87 control and status bits.
constexpr std::uint16_t kX87ExceptionMasks = 0x3F;
constexpr std::uint16_t kX87Underflow = 0x10;
constexpr std::uint16_t kX87Precision = 0x20;
constexpr std::uint16_t kX87ErrorSummary = 0x80;
constexpr std::uint16_t kX87Busy = 0x8000;
constexpr std::uint16_t kX87TopMask = 0x3800;
constexpr int kX87TopShift = 11;
// MXCSR bits.
constexpr std::uint32_t kMxcsrFlags = 0x3F;
constexpr std::uint32_t kMxcsrUnderflow = 0x10;
constexpr std::uint32_t kMxcsrPrecision = 0x20;
constexpr std::uint32_t kMxcsrMasks = 0x1F80;
constexpr std::uint32_t kMxcsrUnderflowMask = 0x800;
constexpr std::uint32_t kMxcsrFlushToZero = 0x8000;

int kind_index(int signal_number) {
  for (int i = 0; i < kFaultKinds; ++i)
    if (kNativeSignals[i] == signal_number && signal_number != 0) return i;
  return -1;
}

// ---- The saved context of both targets ------------------------------------

#if defined(__x86_64__)
constexpr int kStackPointer = REG_RSP;
#else
constexpr int kStackPointer = REG_ESP;
// The i386 frame holds the x87 state in FSAVE form (which sigreturn loads
// the x87 registers from); when its magic word is 0 the FXSAVE image
// follows, with MXCSR at byte 136 (the kernel's struct _fpstate_32).
constexpr std::size_t kFxsrMagicOffset = 110;
constexpr std::uint16_t kFxsrMagic = 0x0000;
constexpr std::size_t kFxsrMxcsrOffset = 136;
#endif

struct Context {
  ucontext_t* uc;
  bool has_fp() const { return uc != nullptr && uc->uc_mcontext.fpregs != nullptr; }
  greg_t& reg(int which) const { return uc->uc_mcontext.gregs[which]; }
  std::uintptr_t stack_pointer() const { return static_cast<std::uintptr_t>(reg(kStackPointer)); }
  long trap_number() const { return static_cast<long>(reg(REG_TRAPNO)); }
  std::uint32_t eflags() const { return static_cast<std::uint32_t>(reg(REG_EFL)); }
  void set_eflags(std::uint32_t value) const { reg(REG_EFL) = static_cast<greg_t>(value); }
#if defined(__x86_64__)
  std::uint16_t& x87_control() const { return uc->uc_mcontext.fpregs->cwd; }
  std::uint16_t& x87_status() const { return uc->uc_mcontext.fpregs->swd; }
  std::uintptr_t x87_instruction() const { return uc->uc_mcontext.fpregs->rip; }
  std::uintptr_t x87_operand() const { return uc->uc_mcontext.fpregs->rdp; }
  unsigned char* x87_register(int i) const {
    return reinterpret_cast<unsigned char*>(&uc->uc_mcontext.fpregs->_st[i]);
  }
  // The FXSAVE tag word: one bit per physical register, 1 when in use.
  void tag(int physical, bool in_use) const {
    auto& ftw = uc->uc_mcontext.fpregs->ftw;
    ftw = static_cast<std::uint16_t>(in_use ? ftw | (1U << physical) : ftw & ~(1U << physical));
  }
  std::uint32_t* mxcsr() const { return &uc->uc_mcontext.fpregs->mxcsr; }
#else
  struct Word16 {
    unsigned long& word;
    operator std::uint16_t() const { return static_cast<std::uint16_t>(word); }
    Word16& operator=(std::uint16_t value) {
      word = (word & ~0xFFFFUL) | value;
      return *this;
    }
    Word16& operator|=(std::uint16_t value) { return *this = static_cast<std::uint16_t>(*this | value); }
    Word16& operator&=(std::uint16_t value) { return *this = static_cast<std::uint16_t>(*this & value); }
  };
  Word16 x87_control() const { return Word16{uc->uc_mcontext.fpregs->cw}; }
  Word16 x87_status() const { return Word16{uc->uc_mcontext.fpregs->sw}; }
  std::uintptr_t x87_instruction() const { return uc->uc_mcontext.fpregs->ipoff; }
  std::uintptr_t x87_operand() const { return uc->uc_mcontext.fpregs->dataoff; }
  unsigned char* x87_register(int i) const {
    return reinterpret_cast<unsigned char*>(&uc->uc_mcontext.fpregs->_st[i]);
  }
  // The FSAVE tag word: two bits per physical register, 11 empty, 01 zero.
  void tag(int physical, bool in_use) const {
    unsigned long& word = uc->uc_mcontext.fpregs->tag;
    word &= ~(3UL << (2 * physical));
    word |= (in_use ? 1UL : 3UL) << (2 * physical);
  }
  std::uint32_t* mxcsr() const {
    auto* state = reinterpret_cast<unsigned char*>(uc->uc_mcontext.fpregs);
    std::uint16_t magic;
    std::memcpy(&magic, state + kFxsrMagicOffset, sizeof magic);
    return magic == kFxsrMagic ? reinterpret_cast<std::uint32_t*>(state + kFxsrMxcsrOffset) : nullptr;
  }
#endif
};

// x87 status word and MXCSR share the order of their six flags: invalid,
// denormal, zero divide, overflow, underflow, precision.
std::uint32_t clearfp_layout(std::uint32_t flags) {
  struct Bit {
    std::uint32_t native, win32;
  };
  constexpr Bit kBits[] = {{0x01, 0x10}, {0x02, 0x80000}, {0x04, 0x08}, {0x08, 0x04}, {0x10, 0x02}, {0x20, 0x01}};
  std::uint32_t word = 0;
  for (const Bit& bit : kBits)
    if (flags & bit.native) word |= bit.win32;
  return word;
}

std::uint32_t fp_status_of(void* context) {
  Context c{static_cast<ucontext_t*>(context)};
  if (!c.has_fp()) return 0;
  std::uint32_t flags = static_cast<std::uint16_t>(c.x87_status());
  if (std::uint32_t* mxcsr = c.mxcsr()) flags |= *mxcsr;
  return clearfp_layout(flags);
}

bool stack_overflow(void* fault_address, void* context) {
  if (context == nullptr) return false;
  std::uintptr_t address = reinterpret_cast<std::uintptr_t>(fault_address);
  std::uintptr_t sp = Context{static_cast<ucontext_t*>(context)}.stack_pointer();
  return address + kGuardBelowStackPointer >= sp && address < sp + kGuardAboveStackPointer;
}

std::uint32_t exception_code_of(int signal_number, const siginfo_t* info, void* context) {
  namespace code = exception_code;
  int si_code = info != nullptr ? info->si_code : 0;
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
    case SIGSEGV:
      return info != nullptr && stack_overflow(info->si_addr, context) ? code::kStackOverflow
                                                                        : code::kAccessViolation;
    case SIGBUS: return code::kInPageError;
    case SIGILL:
      return si_code == ILL_PRVOPC || si_code == ILL_PRVREG ? code::kPrivilegedInstruction
                                                             : code::kIllegalInstruction;
    default: return si_code == TRAP_TRACE ? code::kSingleStep : code::kBreakpoint;
  }
}

// ---- Reading and writing memory a fault names -------------------------------

// A pipe moves bytes to and from addresses that may not be mapped: the
// system call fails with EFAULT instead of the process faulting.
int probe_pipe[2] = {-1, -1};
std::atomic<bool> probe_busy{false};

bool open_probe_pipe() {
  if (probe_pipe[0] >= 0) return true;
  return pipe2(probe_pipe, O_CLOEXEC | O_NONBLOCK) == 0;
}

bool safe_copy(void* to, const void* from, std::size_t size) {
  if (probe_pipe[0] < 0 || probe_busy.exchange(true)) return false;
  bool copied = write(probe_pipe[1], from, size) == static_cast<ssize_t>(size);
  if (copied) {
    copied = read(probe_pipe[0], to, size) == static_cast<ssize_t>(size);
    // A read that failed leaves the bytes in the pipe.
    char drain[16];
    while (!copied && read(probe_pipe[0], drain, sizeof drain) > 0) {
    }
  }
  probe_busy.store(false);
  return copied;
}

// ---- Abrupt underflow: SSE --------------------------------------------------

// An SSE instruction that faults has written nothing; it runs again with
// flush-to-zero and the underflow masked, and the single-step trap after it
// puts this thread's MXCSR bits back.
struct PendingRearm {
  bool active;
  std::uint32_t mxcsr_bits;  // flush-to-zero and the underflow mask before
  bool trap_flag;            // the program's own single stepping
};
thread_local PendingRearm pending_rearm{};

bool mend_sse_underflow(const Context& c) {
  std::uint32_t* mxcsr = c.mxcsr();
  if (mxcsr == nullptr) return false;
  pending_rearm = {true, *mxcsr & (kMxcsrFlushToZero | kMxcsrUnderflowMask), (c.eflags() & kTrapFlag) != 0};
  *mxcsr = (*mxcsr | kMxcsrFlushToZero | kMxcsrUnderflowMask) & ~(kMxcsrUnderflow | kMxcsrPrecision);
  c.set_eflags(c.eflags() | kTrapFlag);
  return true;
}

// Undoes a pending re-arm in the context of the next signal; true when that
// signal was the single step that ends it.
bool finish_rearm(int signal_number, const siginfo_t* info, void* context) {
  if (!pending_rearm.active) return false;
  pending_rearm.active = false;
  Context c{static_cast<ucontext_t*>(context)};
  if (!c.has_fp()) return false;
  if (std::uint32_t* mxcsr = c.mxcsr())
    *mxcsr = (*mxcsr & ~(kMxcsrFlushToZero | kMxcsrUnderflowMask | kMxcsrUnderflow | kMxcsrPrecision)) |
             pending_rearm.mxcsr_bits;
  if (!pending_rearm.trap_flag) c.set_eflags(c.eflags() & ~kTrapFlag);
  return signal_number == SIGTRAP && info != nullptr && info->si_code == TRAP_TRACE && !pending_rearm.trap_flag;
}

// ---- Abrupt underflow: x87 --------------------------------------------------

void clear_x87_underflow(const Context& c) {
  c.x87_status() &= static_cast<std::uint16_t>(~(kX87Underflow | kX87Precision | kX87ErrorSummary | kX87Busy));
}

int x87_top(const Context& c) { return (static_cast<std::uint16_t>(c.x87_status()) & kX87TopMask) >> kX87TopShift; }

void zero_x87_top(const Context& c) {
  std::memset(c.x87_register(0), 0, 10);
  c.tag(x87_top(c), true);
}

// Pops the saved register stack: the registers move up one place, the old
// top goes to the last place and is tagged empty, TOP advances.
void pop_x87(const Context& c) {
  unsigned char old_top[10];
  std::memcpy(old_top, c.x87_register(0), sizeof old_top);
  for (int i = 0; i < 7; ++i) std::memcpy(c.x87_register(i), c.x87_register(i + 1), 10);
  std::memcpy(c.x87_register(7), old_top, sizeof old_top);
  int top = x87_top(c);
  c.tag(top, false);
  std::uint16_t status = c.x87_status();
  c.x87_status() =
      static_cast<std::uint16_t>((status & ~kX87TopMask) | (((top + 1) & 7) << kX87TopShift));
}

// The opcode bytes of the x87 instruction at `address`, past any prefixes.
bool read_x87_opcode(std::uintptr_t address, unsigned char* opcode, unsigned char* modrm) {
  unsigned char bytes[8];
  if (address == 0 || !safe_copy(bytes, reinterpret_cast<const void*>(address), sizeof bytes)) return false;
  std::size_t at = 0;
  while (at < 6 && (bytes[at] == 0x9B || bytes[at] == 0x66 || bytes[at] == 0x67 ||
                    (bytes[at] >= 0x40 && bytes[at] <= 0x4F && sizeof(void*) == 8) || bytes[at] == 0x2E ||
                    bytes[at] == 0x36 || bytes[at] == 0x3E || bytes[at] == 0x26 || bytes[at] == 0x64 ||
                    bytes[at] == 0x65))
    ++at;
  *opcode = bytes[at];
  *modrm = bytes[at + 1];
  return *opcode >= 0xD8 && *opcode <= 0xDF;
}

bool mend_x87_underflow(const Context& c) {
  unsigned char opcode = 0, modrm = 0;
  if (!read_x87_opcode(c.x87_instruction(), &opcode, &modrm)) return false;
  int reg = (modrm >> 3) & 7;
  bool memory = (modrm >> 6) != 3;
  if (opcode == 0xD9 && modrm == 0xFD) {
    zero_x87_top(c);  // FSCALE
  } else if (memory && (opcode == 0xD9 || opcode == 0xDD) && (reg == 2 || reg == 3)) {
    // FST / FSTP of a single or double real: nothing was stored and nothing
    // popped.  The operand address is the one the unit recorded.
    static const unsigned char kZero[8] = {};
    std::size_t size = opcode == 0xD9 ? 4 : 8;
    void* operand = reinterpret_cast<void*>(c.x87_operand());
    if (operand == nullptr || !safe_copy(operand, kZero, size)) return false;
    if (reg == 3) pop_x87(c);
  }
  // Other instructions keep the result they left; the flags go in each case,
  // or the next x87 instruction would fault again.
  clear_x87_underflow(c);
  return true;
}

// ---- Dispatch -----------------------------------------------------------------

bool is_library_handler(const struct sigaction& action);

bool real_handler(const struct sigaction& action) {
  if (action.sa_flags & SA_SIGINFO) return action.sa_sigaction != nullptr;
  return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN && action.sa_handler != nullptr;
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
  if (info == nullptr || info->si_code <= 0) raise(signal_number);
}

void on_signal(int signal_number, siginfo_t* info, void* context) {
  int saved_errno = errno;
  if (finish_rearm(signal_number, info, context)) {
    errno = saved_errno;
    return;
  }
  int index = kind_index(signal_number);
  FaultHandler handler = index >= 0 ? handlers[index].load() : nullptr;
  if (index < 0) return;
  if (handler == nullptr) return pass_on(index, signal_number, info, context);
  FaultRecord record{};
  record.kind = static_cast<FaultKind>(index);
  record.code = exception_code_of(signal_number, info, context);
  record.address = info != nullptr && signal_number != SIGTRAP ? info->si_addr : nullptr;
  record.fp_status = signal_number == SIGFPE ? fp_status_of(context) : 0;
  record.context = context;
  if (handler(record) == FaultAction::kPassOn) pass_on(index, signal_number, info, context);
  errno = saved_errno;
}

bool is_library_handler(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) && action.sa_sigaction == on_signal;
}

}  // namespace

bool install_fault_handler(FaultKind kind, FaultHandler handler) {
  int index = static_cast<int>(kind);
  if (index < 0 || index >= kFaultKinds || handler == nullptr) return false;
  if (kNativeSignals[index] == 0) {
    handlers[index].store(handler);
    return true;
  }
  if (!alternate_stack_set.exchange(true)) {
    stack_t stack{};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    sigaltstack(&stack, nullptr);
    open_probe_pipe();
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
  if (!had_one && !is_library_handler(replaced)) previous[index] = replaced;
  return true;
}

void remove_fault_handler(FaultKind kind) {
  int index = static_cast<int>(kind);
  if (index < 0 || index >= kFaultKinds) return;
  if (handlers[index].exchange(nullptr) == nullptr) return;
  if (kNativeSignals[index] != 0) sigaction(kNativeSignals[index], &previous[index], nullptr);
}

bool program_handles(FaultKind kind) {
  int index = static_cast<int>(kind);
  if (index < 0 || index >= kFaultKinds || kNativeSignals[index] == 0) return false;
  struct sigaction current {};
  if (sigaction(kNativeSignals[index], nullptr, &current) != 0) return false;
  if (is_library_handler(current)) return real_handler(previous[index]);
  return real_handler(current);
}

namespace {

void deliver_software_exception(ucontext_t* context, void* address, std::uint32_t code, std::uint32_t flags,
                                std::uint32_t count, const std::uintptr_t* parameters) {
  FaultHandler handler = handlers[static_cast<int>(FaultKind::kSoftware)].load();
  for (int raised = 0; raised < 2; ++raised) {
    FaultRecord record{};
    record.kind = FaultKind::kSoftware;
    record.code = code;
    record.flags = flags;
    record.address = address;
    record.context = context;
    record.parameter_count = count < kMaximumParameters ? count : kMaximumParameters;
    for (std::uint32_t i = 0; i < record.parameter_count; ++i) record.parameters[i] = parameters[i];
    if (handler == nullptr || handler(record) == FaultAction::kPassOn) break;
    if (!(flags & kNoncontinuable)) return;
    code = exception_code::kNoncontinuable;
    flags = kNoncontinuable;
    count = 0;
  }
  // Unhandled: the process ends with the code, as an unhandled exception does.
  _exit(static_cast<int>(code & 0xFF));
}

}  // namespace

void raise_exception(std::uint32_t code, std::uint32_t flags, std::uint32_t count,
                     const std::uintptr_t* parameters) {
  // The context is the raiser's, so that a traceback starts here.
  ucontext_t context;
  getcontext(&context);
  deliver_software_exception(&context, __builtin_return_address(0), code, flags, count, parameters);
}

bool mend_underflow(void* context) {
  Context c{static_cast<ucontext_t*>(context)};
  if (!c.has_fp()) return false;
  if (c.trap_number() == kTrapSimd) return mend_sse_underflow(c);
  if (c.trap_number() == kTrapX87) return mend_x87_underflow(c);
  return false;
}

bool mask_fp_exceptions(void* context) {
  Context c{static_cast<ucontext_t*>(context)};
  if (!c.has_fp()) return false;
  c.x87_control() |= kX87ExceptionMasks;
  c.x87_status() &= static_cast<std::uint16_t>(~(kX87ExceptionMasks | kX87ErrorSummary | kX87Busy));
  if (std::uint32_t* mxcsr = c.mxcsr()) *mxcsr = (*mxcsr | kMxcsrMasks) & ~kMxcsrFlags;
  return true;
}

}  // namespace zandor::host
