// Fault handlers: processor exceptions through a vectored exception
// handler, console events through SetConsoleCtrlHandler.  Both become a
// FaultRecord; the record's context is the system's CONTEXT.
#include <windows.h>

#include <atomic>

#include "host/faults.h"
#include "host/floating_point.h"

namespace zandor::host {

namespace {

std::atomic<FaultHandler> handlers[kFaultKinds] = {};
std::atomic<int> exception_kinds{0};
void* vectored_handler = nullptr;
bool console_handler_set = false;

bool is_event(FaultKind kind) { return kind >= FaultKind::kInterrupt; }

// SSE exceptions of 32-bit code arrive under these two codes; the flags in
// MXCSR tell which exception it was.
constexpr DWORD kFloatMultipleFaults = 0xC00002B4;
constexpr DWORD kFloatMultipleTraps = 0xC00002B5;

DWORD sse_exception_code(std::uint32_t status) {
  namespace c = exception_code;
  if (status & 0x10) return c::kFloatInvalid;
  if (status & 0x08) return c::kFloatDivideByZero;
  if (status & 0x04) return c::kFloatOverflow;
  if (status & 0x02) return c::kFloatUnderflow;
  if (status & 0x80000) return c::kFloatDenormalOperand;
  return c::kFloatInexact;
}

bool kind_of_exception(DWORD code, FaultKind* kind) {
  namespace c = exception_code;
  switch (code) {
    case c::kFloatDenormalOperand: case c::kFloatDivideByZero: case c::kFloatInexact: case c::kFloatInvalid:
    case c::kFloatOverflow: case c::kFloatStackCheck: case c::kFloatUnderflow: case c::kIntegerDivideByZero:
    case c::kIntegerOverflow: case kFloatMultipleFaults: case kFloatMultipleTraps:
      *kind = FaultKind::kFloatingPoint;
      return true;
    case c::kAccessViolation: *kind = FaultKind::kAccess; return true;
    case c::kInPageError: *kind = FaultKind::kBus; return true;
    case c::kIllegalInstruction: case c::kPrivilegedInstruction: *kind = FaultKind::kIllegalInstruction; return true;
    case c::kBreakpoint: case c::kSingleStep: *kind = FaultKind::kBreakpoint; return true;
    default: return false;
  }
}

std::uint32_t mxcsr_of(const CONTEXT* context) {
#if defined(_WIN64)
  return context->MxCsr;
#else
  // The FXSAVE image in ExtendedRegisters holds MXCSR at byte 24.
  if ((context->ContextFlags & CONTEXT_EXTENDED_REGISTERS) != CONTEXT_EXTENDED_REGISTERS) return 0;
  return *reinterpret_cast<const DWORD*>(context->ExtendedRegisters + 24);
#endif
}

std::uint32_t fp_status_of(const CONTEXT* context) {
#if defined(_WIN64)
  return clearfp_layout(context->FltSave.StatusWord | mxcsr_of(context));
#else
  return clearfp_layout(context->FloatSave.StatusWord | mxcsr_of(context));
#endif
}

LONG WINAPI on_exception(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD* exception = pointers->ExceptionRecord;
  FaultKind kind;
  if (!kind_of_exception(exception->ExceptionCode, &kind)) return EXCEPTION_CONTINUE_SEARCH;
  FaultHandler handler = handlers[static_cast<int>(kind)].load();
  if (handler == nullptr) return EXCEPTION_CONTINUE_SEARCH;
  FaultRecord record{};
  record.kind = kind;
  record.code = exception->ExceptionCode;
  record.address = kind == FaultKind::kAccess || kind == FaultKind::kBus
                       ? reinterpret_cast<void*>(exception->NumberParameters >= 2 ? exception->ExceptionInformation[1] : 0)
                       : exception->ExceptionAddress;
  record.fp_status = kind == FaultKind::kFloatingPoint ? fp_status_of(pointers->ContextRecord) : 0;
  if (record.code == kFloatMultipleFaults || record.code == kFloatMultipleTraps) {
    // The raised flags whose exceptions are unmasked (masks sit 7 bits above).
    std::uint32_t mxcsr = mxcsr_of(pointers->ContextRecord);
    record.code = sse_exception_code(clearfp_layout(mxcsr & ~(mxcsr >> 7) & 0x3F));
  }
  record.context = pointers->ContextRecord;
  return handler(record) == FaultAction::kResume ? EXCEPTION_CONTINUE_EXECUTION : EXCEPTION_CONTINUE_SEARCH;
}

BOOL WINAPI on_console_event(DWORD event) {
  FaultKind kind;
  switch (event) {
    case CTRL_C_EVENT: kind = FaultKind::kInterrupt; break;
    case CTRL_BREAK_EVENT: kind = FaultKind::kBreak; break;
    case CTRL_CLOSE_EVENT: kind = FaultKind::kClose; break;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: kind = FaultKind::kTerminate; break;
    default: return FALSE;
  }
  FaultHandler handler = handlers[static_cast<int>(kind)].load();
  if (handler == nullptr) return FALSE;
  FaultRecord record{};
  record.kind = kind;
  record.code = event > 2 ? 2 : event;
  return handler(record) == FaultAction::kResume;
}

}  // namespace

bool install_fault_handler(FaultKind kind, FaultHandler handler) {
  int index = static_cast<int>(kind);
  if (index < 0 || index >= kFaultKinds || handler == nullptr) return false;
  if (is_event(kind)) {
    if (!console_handler_set && !SetConsoleCtrlHandler(on_console_event, TRUE)) return false;
    console_handler_set = true;
  } else if (vectored_handler == nullptr) {
    vectored_handler = AddVectoredExceptionHandler(1, on_exception);
    if (vectored_handler == nullptr) return false;
  }
  if (handlers[index].exchange(handler) == nullptr && !is_event(kind)) ++exception_kinds;
  return true;
}

void remove_fault_handler(FaultKind kind) {
  int index = static_cast<int>(kind);
  if (index < 0 || index >= kFaultKinds) return;
  if (handlers[index].exchange(nullptr) == nullptr) return;
  if (!is_event(kind) && --exception_kinds == 0 && vectored_handler != nullptr) {
    RemoveVectoredExceptionHandler(vectored_handler);
    vectored_handler = nullptr;
  }
}

}  // namespace zandor::host
