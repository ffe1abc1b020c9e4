// The stack walk of a traceback, and the registers of an interrupted
// context.
//
// On this host the walk is the toolchain's unwinder (_Unwind_Backtrace over
// the images' unwind tables).  Addresses are flat: every segment is 0 and
// every address mode is flat (3).  The walk allocates nothing, so that a
// fault handler can take it; a fault while it reads the stack (a smashed
// frame) ends it, reported as kFaulted, instead of killing the process.
#pragma once

#include <cstdint>

namespace zandor::host {

// One frame, as a Win32 stack walker's frame record gives it.
struct StackFrame {
  std::uintptr_t pc;              // the frame's program counter: a return address in callers' frames
  std::uintptr_t return_address;  // the caller's program counter; 0 in the outermost frame
  std::uintptr_t frame;           // the frame's canonical address (the stack pointer at its call); 0 outermost
  std::uintptr_t stack;           // the stack pointer inside the frame, at the call it makes
  std::uintptr_t params[4];       // the four words at the frame address (the arguments on x86)
};

enum class WalkEnd : std::uint8_t {
  kComplete,  // the outermost frame was reached, or the visitor ended the walk
  kFailed,    // the unwinder could not go on
  kFaulted,   // reading the stack faulted
};

// Called for each frame from the innermost outwards; false ends the walk.
using FrameVisitor = bool (*)(const StackFrame& frame, void* data);

// Walks the calling thread's stack.  With `context` (the interrupted
// ucontext_t that a fault handler running on this thread was given) the walk
// starts at the interrupted frame and the handler's own frames are dropped;
// when that frame is not on this thread's stack, it is given alone.  Without
// a context the walk starts at the frame whose program counter is
// `start_pc` (a caller passes its own return address), or at the innermost
// frame when that never appears.
WalkEnd walk_stack(const void* context, const void* start_pc, FrameVisitor visit, void* data);

// The registers of an interrupted context.  `wide` is set on x64, where the
// general registers are the 64-bit ones (RAX to R15); on x86 they are EAX to
// EDI and general[6..] is unused.
struct FloatRegister {
  std::uint16_t exponent;  // sign and exponent: the top 16 bits
  std::uint64_t significand;
};
struct ProcessorContext {
  bool wide;
  std::uint64_t flags, ip, sp, bp;
  std::uint64_t general[14];  // AX, BX, CX, DX, SI, DI, then R8 to R15 on x64
  std::uint32_t cs, ss, ds, es, fs, gs;
  bool has_float;  // the floating-point state was saved
  std::uint32_t control_word, status_word, tag_word;
  std::uint64_t error_offset, data_offset;
  std::uint32_t error_selector, data_selector;
  std::uint32_t mxcsr;
  FloatRegister st[8];
};

// Reads a ucontext_t; false for a null context.
bool read_processor_context(const void* context, ProcessorContext* registers);

}  // namespace zandor::host
