// Fault handlers: processor and software exceptions through the unhandled
// exception filter, so that only exceptions no frame of the program (nor of
// the system's own code) handles reach the library; the record's context is
// the system's CONTEXT.
#include <windows.h>

#include <atomic>

#include "host/faults.h"

namespace zandor::host {

namespace {

std::atomic<FaultHandler> handlers[kFaultKinds] = {};
std::atomic<int> installed{0};
bool filter_set = false;
LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;

// SSE exceptions of 32-bit code arrive under these two codes; the flags in
// MXCSR tell which exception it was.
constexpr DWORD kFloatMultipleFaults = 0xC00002B4;
constexpr DWORD kFloatMultipleTraps = 0xC00002B5;

FaultKind kind_of_exception(DWORD code) {
  namespace c = exception_code;
  switch (code) {
    case c::kFloatDenormalOperand: case c::kFloatDivideByZero: case c::kFloatInexact: case c::kFloatInvalid:
    case c::kFloatOverflow: case c::kFloatStackCheck: case c::kFloatUnderflow: case c::kIntegerDivideByZero:
    case c::kIntegerOverflow: case kFloatMultipleFaults: case kFloatMultipleTraps: return FaultKind::kFloatingPoint;
    case c::kAccessViolation: case c::kStackOverflow: return FaultKind::kAccess;
    case c::kInPageError: return FaultKind::kBus;
    case c::kIllegalInstruction: case c::kPrivilegedInstruction: return FaultKind::kIllegalInstruction;
    case c::kBreakpoint: case c::kSingleStep: return FaultKind::kBreakpoint;
    default: return FaultKind::kSoftware;
  }
}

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

DWORD sse_exception_code(std::uint32_t status) {
  namespace c = exception_code;
  if (status & 0x10) return c::kFloatInvalid;
  if (status & 0x08) return c::kFloatDivideByZero;
  if (status & 0x04) return c::kFloatOverflow;
  if (status & 0x02) return c::kFloatUnderflow;
  if (status & 0x80000) return c::kFloatDenormalOperand;
  return c::kFloatInexact;
}

#if defined(_WIN64)
DWORD& mxcsr_of(CONTEXT* context) { return context->MxCsr; }
WORD& x87_status_of(CONTEXT* context) { return context->FltSave.StatusWord; }
WORD& x87_control_of(CONTEXT* context) { return context->FltSave.ControlWord; }
#else
// The FXSAVE image in ExtendedRegisters holds MXCSR at byte 24.
DWORD& mxcsr_of(CONTEXT* context) { return *reinterpret_cast<DWORD*>(context->ExtendedRegisters + 24); }
DWORD& x87_status_of(CONTEXT* context) { return context->FloatSave.StatusWord; }
DWORD& x87_control_of(CONTEXT* context) { return context->FloatSave.ControlWord; }
#endif

LONG WINAPI on_exception(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD* exception = pointers->ExceptionRecord;
  FaultKind kind = kind_of_exception(exception->ExceptionCode);
  FaultHandler handler = handlers[static_cast<int>(kind)].load();
  if (handler == nullptr) return previous_filter != nullptr ? previous_filter(pointers) : EXCEPTION_CONTINUE_SEARCH;
  FaultRecord record{};
  record.kind = kind;
  record.code = exception->ExceptionCode;
  record.flags = exception->ExceptionFlags & kNoncontinuable;
  bool memory = kind == FaultKind::kAccess || kind == FaultKind::kBus;
  record.address = memory && exception->NumberParameters >= 2
                       ? reinterpret_cast<void*>(exception->ExceptionInformation[1])
                       : exception->ExceptionAddress;
  CONTEXT* context = pointers->ContextRecord;
  if (kind == FaultKind::kFloatingPoint) {
    record.fp_status = clearfp_layout(x87_status_of(context) | mxcsr_of(context));
    if (record.code == kFloatMultipleFaults || record.code == kFloatMultipleTraps) {
      // The raised flags whose exceptions are unmasked (masks sit 7 bits above).
      std::uint32_t mxcsr = mxcsr_of(context);
      record.code = sse_exception_code(clearfp_layout(mxcsr & ~(mxcsr >> 7) & 0x3F));
    }
  }
  if (kind == FaultKind::kSoftware) {
    record.parameter_count = exception->NumberParameters < kMaximumParameters ? exception->NumberParameters
                                                                              : kMaximumParameters;
    for (std::uint32_t i = 0; i < record.parameter_count; ++i) record.parameters[i] = exception->ExceptionInformation[i];
  }
  record.context = context;
  if (handler(record) == FaultAction::kResume) return EXCEPTION_CONTINUE_EXECUTION;
  return previous_filter != nullptr ? previous_filter(pointers) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

bool install_fault_handler(FaultKind kind, FaultHandler handler) {
  int index = static_cast<int>(kind);
  if (index < 0 || index >= kFaultKinds || handler == nullptr) return false;
  if (!filter_set) {
    previous_filter = SetUnhandledExceptionFilter(on_exception);
    filter_set = true;
  }
  if (handlers[index].exchange(handler) == nullptr) ++installed;
  return true;
}

void remove_fault_handler(FaultKind kind) {
  int index = static_cast<int>(kind);
  if (index < 0 || index >= kFaultKinds) return;
  if (handlers[index].exchange(nullptr) == nullptr) return;
  if (--installed == 0 && filter_set) {
    SetUnhandledExceptionFilter(previous_filter);
    filter_set = false;
  }
}

// A program's own handlers are exception filters the system calls after the
// vectored ones; the library cannot see them beforehand.
bool program_handles(FaultKind) { return false; }

void raise_exception(std::uint32_t code, std::uint32_t flags, std::uint32_t count, const std::uintptr_t* parameters) {
  ULONG_PTR words[EXCEPTION_MAXIMUM_PARAMETERS] = {};
  if (count > EXCEPTION_MAXIMUM_PARAMETERS) count = EXCEPTION_MAXIMUM_PARAMETERS;
  for (std::uint32_t i = 0; i < count; ++i) words[i] = parameters[i];
  RaiseException(code, flags & kNoncontinuable, count, count != 0 ? words : nullptr);
}

// Replacing an underflowed result needs the faulting instruction decoded,
// which this host does not do yet.
bool mend_underflow(void*) { return false; }

bool mask_fp_exceptions(void* context) {
  if (context == nullptr) return false;
  auto* registers = static_cast<CONTEXT*>(context);
  mxcsr_of(registers) |= 0x1F80;
  mxcsr_of(registers) &= ~0x3Fu;
  x87_control_of(registers) |= 0x3F;
  x87_status_of(registers) &= ~0x3Fu;
  return true;
}

}  // namespace zandor::host
