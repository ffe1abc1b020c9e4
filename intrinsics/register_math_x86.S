// The x86 register-interface math entries: each takes its operands off the
// x87 register stack, calls its C core (intrinsics/register_math.h) and
// leaves the result on the register stack.  On entry the call stack is
// 4 bytes past a 16-byte boundary (the return address); every frame below
// keeps the core's call 16-byte aligned, as the C cores expect.
#include "intrinsics/register_math.h"

// x -> result.  Frame: x at 0.
.macro THUNK_real1 entry, core
  .globl \entry
  .type \entry, @function
\entry:
  subl $12, %esp
  fstpl (%esp)
  call \core
  addl $12, %esp
  ret
  .size \entry, .-\entry
.endm

// x in ST(1), y in ST(0) -> result.  Frame: x at 0, y at 8.
.macro THUNK_real2 entry, core
  .globl \entry
  .type \entry, @function
\entry:
  subl $28, %esp
  fstpl 8(%esp)
  fstpl (%esp)
  call \core
  addl $28, %esp
  ret
  .size \entry, .-\entry
.endm

// re in ST(1), im in ST(0) -> result: the same frame as two reals.
.macro THUNK_complex_real entry, core
  THUNK_real2 \entry, \core
.endm

// Two REAL(4) operands -> result.  Frame: x at 0, y at 4.
.macro THUNK_single2 entry, core
  .globl \entry
  .type \entry, @function
\entry:
  subl $12, %esp
  fstps 4(%esp)
  fstps (%esp)
  call \core
  addl $12, %esp
  ret
  .size \entry, .-\entry
.endm

// re, im -> re, im.  Frame: result address at 0, re at 4, im at 12, the
// result's two parts at 20 and 28.
.macro THUNK_complex1 entry, core
  .globl \entry
  .type \entry, @function
\entry:
  subl $44, %esp
  fstpl 12(%esp)
  fstpl 4(%esp)
  leal 20(%esp), %eax
  movl %eax, (%esp)
  call \core
  fldl 20(%esp)
  fldl 28(%esp)
  addl $44, %esp
  ret
  .size \entry, .-\entry
.endm

// a re, a im, b re, b im -> re, im.  Frame: result address at 0, the
// operands at 4, 12, 20 and 28, the result's parts at 36 and 44.
.macro THUNK_complex2 entry, core
  .globl \entry
  .type \entry, @function
\entry:
  subl $60, %esp
  fstpl 28(%esp)
  fstpl 20(%esp)
  fstpl 12(%esp)
  fstpl 4(%esp)
  leal 36(%esp), %eax
  movl %eax, (%esp)
  call \core
  fldl 36(%esp)
  fldl 44(%esp)
  addl $60, %esp
  ret
  .size \entry, .-\entry
.endm

#define ZANDOR_THUNK(entry, shape, core) THUNK_##shape entry, zandor_register_##core ;

  .text
ZANDOR_REGISTER_MATH_ENTRIES(ZANDOR_THUNK)

  .section .note.GNU-stack, "", @progbits
