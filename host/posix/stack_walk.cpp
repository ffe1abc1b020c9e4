// The stack walk on the unwinder, guarded against faults while it reads the
// stack, and the registers of a ucontext_t.
#include "host/stack_walk.h"

#include <setjmp.h>
#include <signal.h>
#include <ucontext.h>
#include <unwind.h>

#include <atomic>
#include <cstring>

namespace zandor::host {

namespace {

#if defined(__x86_64__)
constexpr int kPcRegister = REG_RIP;
constexpr int kSpRegister = REG_RSP;
constexpr int kBpRegister = REG_RBP;
#else
constexpr int kPcRegister = REG_EIP;
constexpr int kSpRegister = REG_UESP;
constexpr int kBpRegister = REG_EBP;
#endif

std::uintptr_t context_register(const void* context, int index) {
  return static_cast<std::uintptr_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[index]);
}

// The fault guard: while a walk runs, SIGSEGV and SIGBUS on the walking
// thread jump back out of the unwinder.  One walk at a time holds it; a
// fault on any other thread goes to the handler the guard replaced.
thread_local sigjmp_buf* walk_escape __attribute__((tls_model("initial-exec"))) = nullptr;
std::atomic<bool> guard_held{false};
struct sigaction replaced_segv, replaced_bus;

void walk_fault(int signal_number, siginfo_t* info, void* context) {
  if (walk_escape != nullptr) siglongjmp(*walk_escape, 1);
  const struct sigaction& replaced = signal_number == SIGSEGV ? replaced_segv : replaced_bus;
  if (replaced.sa_flags & SA_SIGINFO) {
    replaced.sa_sigaction(signal_number, info, context);
  } else if (replaced.sa_handler == SIG_DFL || replaced.sa_handler == SIG_IGN) {
    // Returning faults again, and the default action ends the process.
    signal(signal_number, SIG_DFL);
  } else {
    replaced.sa_handler(signal_number);
  }
}

class FaultGuard {
 public:
  FaultGuard() {
    bool expected = false;
    held_ = guard_held.compare_exchange_strong(expected, true);
    if (!held_) return;
    struct sigaction guard {};
    guard.sa_sigaction = walk_fault;
    guard.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&guard.sa_mask);
    sigaction(SIGSEGV, &guard, &replaced_segv);
    sigaction(SIGBUS, &guard, &replaced_bus);
    // A fault handler runs with its signal blocked; the walk must see its own.
    sigset_t faults;
    sigemptyset(&faults);
    sigaddset(&faults, SIGSEGV);
    sigaddset(&faults, SIGBUS);
    pthread_sigmask(SIG_UNBLOCK, &faults, &mask_);
  }
  ~FaultGuard() {
    if (!held_) return;
    walk_escape = nullptr;
    pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    sigaction(SIGSEGV, &replaced_segv, nullptr);
    sigaction(SIGBUS, &replaced_bus, nullptr);
    guard_held.store(false);
  }
  bool held() const { return held_; }

 private:
  bool held_ = false;
  sigset_t mask_;
};

struct Walk {
  std::uintptr_t start_pc;  // frames before the one with this counter are dropped
  bool started;
  bool signal_start;        // the start frame is the interrupted one
  bool have_pending;
  StackFrame pending;       // held until its caller's counter is known
  FrameVisitor visit;
  void* data;
  bool stopped;  // by the visitor, or at a frame without a counter
};

// Raw words of another routine's frame, which AddressSanitizer may hold as
// poisoned.
__attribute__((no_sanitize_address)) void read_params(std::uintptr_t frame, std::uintptr_t* params) {
  const auto* words = reinterpret_cast<const std::uintptr_t*>(frame);
  for (int i = 0; i < 4; ++i) params[i] = frame == 0 ? 0 : words[i];
}

// Each step gives a frame's counter and its stack pointer at the call it
// makes (the frame address of the frame inside it): a frame's own address
// and its return address come with the step after it.
_Unwind_Reason_Code step(_Unwind_Context* context, void* argument) {
  Walk& walk = *static_cast<Walk*>(argument);
  int before_instruction = 0;
  std::uintptr_t pc = _Unwind_GetIPInfo(context, &before_instruction);
  std::uintptr_t sp = _Unwind_GetCFA(context);
  if (!walk.started) {
    // An interrupted frame is entered from the signal frame: its counter is
    // the faulting instruction, not a return address.
    if (pc != walk.start_pc || (walk.signal_start && !before_instruction)) return _URC_NO_REASON;
    walk.started = true;
  }
  // The unwinder reports any stop from here as its own failure.
  if (pc == 0) {
    walk.stopped = true;
    return _URC_END_OF_STACK;
  }
  if (walk.have_pending) {
    walk.pending.return_address = pc;
    walk.pending.frame = sp;
    read_params(sp, walk.pending.params);
    walk.have_pending = false;
    if (!walk.visit(walk.pending, walk.data)) {
      walk.stopped = true;
      return _URC_END_OF_STACK;
    }
  }
  walk.pending = StackFrame{};
  walk.pending.pc = pc;
  walk.pending.stack = sp;
  walk.have_pending = true;
  return _URC_NO_REASON;
}

WalkEnd unwind(Walk& walk) {
  _Unwind_Reason_Code end = _Unwind_Backtrace(step, &walk);
  if (walk.have_pending) {
    walk.pending.return_address = 0;
    walk.visit(walk.pending, walk.data);
  }
  return end == _URC_END_OF_STACK || end == _URC_NORMAL_STOP || walk.stopped ? WalkEnd::kComplete
                                                                             : WalkEnd::kFailed;
}

// The eight 80-bit registers: four 16-bit words of significand, low first,
// then the sign and exponent.
template <class FloatState>
void read_float_stack(const FloatState& fp, ProcessorContext* registers) {
  for (int i = 0; i < 8; ++i) {
    registers->st[i].exponent = fp._st[i].exponent;
    for (int w = 3; w >= 0; --w)
      registers->st[i].significand = registers->st[i].significand << 16 | fp._st[i].significand[w];
  }
}

}  // namespace

WalkEnd walk_stack(const void* context, const void* start_pc, FrameVisitor visit, void* data) {
  Walk walk{};
  walk.visit = visit;
  walk.data = data;
  if (context != nullptr) {
    walk.start_pc = context_register(context, kPcRegister);
    walk.signal_start = true;
  } else {
    walk.start_pc = reinterpret_cast<std::uintptr_t>(start_pc);
    walk.started = start_pc == nullptr;
  }
  FaultGuard guard;
  sigjmp_buf escape;
  if (guard.held()) {
    if (sigsetjmp(escape, 0) != 0) return WalkEnd::kFaulted;
    walk_escape = &escape;
  }
  WalkEnd end = unwind(walk);
  if (walk.started) return end;
  if (context != nullptr) {
    // Not this thread's fault: the interrupted frame alone, its frame
    // pointer as the frame address.
    StackFrame frame{};
    frame.pc = walk.start_pc;
    frame.stack = context_register(context, kSpRegister);
    frame.frame = context_register(context, kBpRegister);
    visit(frame, data);
    return WalkEnd::kComplete;
  }
  // The start frame never appeared: walk from the innermost one.
  walk = Walk{};
  walk.visit = visit;
  walk.data = data;
  walk.started = true;
  return unwind(walk);
}

bool read_processor_context(const void* context, ProcessorContext* registers) {
  std::memset(registers, 0, sizeof *registers);
  if (context == nullptr) return false;
  const mcontext_t& machine = static_cast<const ucontext_t*>(context)->uc_mcontext;
  auto reg = [&](int index) { return static_cast<std::uint64_t>(static_cast<std::uintptr_t>(machine.gregs[index])); };
#if defined(__x86_64__)
  registers->wide = true;
  registers->flags = reg(REG_EFL);
  registers->ip = reg(REG_RIP);
  registers->sp = reg(REG_RSP);
  registers->bp = reg(REG_RBP);
  const int general[] = {REG_RAX, REG_RBX, REG_RCX, REG_RDX, REG_RSI, REG_RDI, REG_R8,
                         REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15};
  for (int i = 0; i < 14; ++i) registers->general[i] = reg(general[i]);
  // CS, GS, FS and (where the kernel saves it) SS share one word.
  std::uint64_t segments = reg(REG_CSGSFS);
  registers->cs = segments & 0xFFFF;
  registers->gs = segments >> 16 & 0xFFFF;
  registers->fs = segments >> 32 & 0xFFFF;
  registers->ss = segments >> 48 & 0xFFFF;
  if (machine.fpregs != nullptr) {
    const _libc_fpstate& fp = *machine.fpregs;
    registers->has_float = true;
    registers->control_word = fp.cwd;
    registers->status_word = fp.swd;
    registers->tag_word = fp.ftw;
    registers->error_offset = fp.rip;
    registers->data_offset = fp.rdp;
    registers->mxcsr = fp.mxcsr;
    read_float_stack(fp, registers);
  }
#else
  registers->flags = reg(REG_EFL);
  registers->ip = reg(REG_EIP);
  registers->sp = reg(REG_UESP);
  registers->bp = reg(REG_EBP);
  const int general[] = {REG_EAX, REG_EBX, REG_ECX, REG_EDX, REG_ESI, REG_EDI};
  for (int i = 0; i < 6; ++i) registers->general[i] = reg(general[i]);
  registers->cs = reg(REG_CS) & 0xFFFF;
  registers->ss = reg(REG_SS) & 0xFFFF;
  registers->ds = reg(REG_DS) & 0xFFFF;
  registers->es = reg(REG_ES) & 0xFFFF;
  registers->fs = reg(REG_FS) & 0xFFFF;
  registers->gs = reg(REG_GS) & 0xFFFF;
  if (machine.fpregs != nullptr) {
    const _libc_fpstate& fp = *machine.fpregs;
    registers->has_float = true;
    registers->control_word = fp.cw & 0xFFFF;
    registers->status_word = fp.sw & 0xFFFF;
    registers->tag_word = fp.tag & 0xFFFF;
    registers->error_offset = fp.ipoff;
    registers->error_selector = fp.cssel;
    registers->data_offset = fp.dataoff;
    registers->data_selector = fp.datasel;
    read_float_stack(fp, registers);
  }
#endif
  return true;
}

}  // namespace zandor::host
