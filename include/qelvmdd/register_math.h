/* Compiler-support math entries: the register-interface routines (_FI and
   _FII names), the degree functions and the zero extensions.

   Register interface.  On x86 compiled code keeps floating-point values on
   the x87 register stack, and these entries take their operands from it and
   leave the result on it:
   - the first operand is pushed first: for two real operands Y is in ST(0)
     and X in ST(1); a complex operand is its real part pushed before its
     imaginary part; a complex result leaves the real part in ST(1) and the
     imaginary part in ST(0);
   - the operands are popped, so the stack holds only the result on return;
     the caller keeps nothing else on the register stack across the call
     (the entries use all of it) and calls with the call stack aligned as for
     any C function;
   - operands are rounded to double on entry: every computation is in double
     precision, like the intrinsic entries of qelvmdd/math_intrinsics.h, whose
     results these agree with bit for bit.
   C cannot describe that interface, so on x86 the declarations below are for
   the names only and a call from C is refused at compile time.  On x64 the
   same names are C functions with the operands by value and the result
   returned (a complex value as qelvmdd_complex16), which is what the
   declarations say.

   The elementary functions are those of the C library on both targets (not
   the processor's own transcendental instructions, which lose hundreds of
   ulps for large arguments); where a function is also an intrinsic entry the
   two give the same result.  Each entry that computes an elementary function
   announces itself as the running math function while it runs.  The entries
   below that can find a domain error report it by name as a severe condition
   (number 6201, "<name>: DOMAIN error", the program ends):
   - _FIcotan, _FIIcotan: a zero argument ("COTAN: DOMAIN error");
   - _FIsign, _FIIsign, _FIdim, _FIIdim, _FIanint: a NaN operand ("sign",
     "dim", "nint");
   - _FIfexp, _FIfexp_, _FIIfexp, _FIIfexp_ (X ** Y): a negative X with a
     finite Y that is not a whole number, or a zero X with a negative Y
     ("pow");
   - _FIcdiv: a zero divisor ("cdiv"); _FIclog, _FIIclog: a zero argument
     ("clog"); _FIcpow, _FIIcpow: a zero base with an exponent whose real part
     is negative ("cpow").
   A domain error found while another math entry runs (a nested call) is
   reported under the inner entry's name all the same. */
#ifndef QELVMDD_REGISTER_MATH_H
#define QELVMDD_REGISTER_MATH_H

#include "qelvmdd/complex_values.h"
#include "qelvmdd/export.h"

#if defined(__i386__)
#define QELVMDD_REGISTER_INTERFACE \
  __attribute__((error("register-interface entry: operands on the x87 stack, not callable from C")))
#else
#define QELVMDD_REGISTER_INTERFACE
#endif

/* X ** Y (the C library's pow; _FIfexp_ and _FIIfexp_ are the same entry
   under a second name). */
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIIfexp(double x, double y);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIIfexp_(double x, double y);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIfexp(double x, double y);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIfexp_(double x, double y);

/* The elementary functions of one real argument; atan is atan2 (x, 1). */
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIItan(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIIlog(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIIalog10(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIIacos(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIIcosh(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIIasin(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIIsinh(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIIatan(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIItanh(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIIexp(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIcos(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIsin(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FItan(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIsqrt(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIlog(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIalog10(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIacos(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIcosh(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIasin(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIsinh(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIatan(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FItanh(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIexp(double x);

/* atan2 (Y, X), the first operand over the second. */
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIIatan2(double y, double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIatan2(double y, double x);

/* COTAN (X) = 1 / tan (X), rounded once. */
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIIcotan(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIcotan(double x);

/* MOD (A, P) of reals: the exact remainder, the sign of A (a zero P gives a
   NaN).  SIGN (A, B): A with the sign of B, a zero B of either sign counting
   as positive.  DIM (X, Y): X - Y when X is greater than Y, else 0. */
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIIamod(double a, double p);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIamod(double a, double p);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIIsign(double a, double b);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIsign(double a, double b);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIIdim(double x, double y);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIdim(double x, double y);

/* AINT: toward zero.  ANINT: the nearest whole number, halves away from
   zero.  DPROD: the double product of two REAL(4) (on x86 the operands are
   rounded to REAL(4) first). */
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIaint(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIanint(double x);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIdprod(float x, float y);

/* The complex functions, as the COMPLEX(16) intrinsic entries: complex
   division (Smith's method), power (exp (w log z)), absolute value, cos, sin,
   exp, log and the principal square root. */
QELVMDD_API QELVMDD_REGISTER_INTERFACE qelvmdd_complex16 _FIcdiv(qelvmdd_complex16 x, qelvmdd_complex16 y);
QELVMDD_API QELVMDD_REGISTER_INTERFACE qelvmdd_complex16 _FIIcpow(qelvmdd_complex16 z, qelvmdd_complex16 w);
QELVMDD_API QELVMDD_REGISTER_INTERFACE qelvmdd_complex16 _FIcpow(qelvmdd_complex16 z, qelvmdd_complex16 w);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIIcabs(qelvmdd_complex16 z);
QELVMDD_API QELVMDD_REGISTER_INTERFACE double _FIcabs(qelvmdd_complex16 z);
QELVMDD_API QELVMDD_REGISTER_INTERFACE qelvmdd_complex16 _FIIccos(qelvmdd_complex16 z);
QELVMDD_API QELVMDD_REGISTER_INTERFACE qelvmdd_complex16 _FIccos(qelvmdd_complex16 z);
QELVMDD_API QELVMDD_REGISTER_INTERFACE qelvmdd_complex16 _FIIcsin(qelvmdd_complex16 z);
QELVMDD_API QELVMDD_REGISTER_INTERFACE qelvmdd_complex16 _FIcsin(qelvmdd_complex16 z);
QELVMDD_API QELVMDD_REGISTER_INTERFACE qelvmdd_complex16 _FIIcexp(qelvmdd_complex16 z);
QELVMDD_API QELVMDD_REGISTER_INTERFACE qelvmdd_complex16 _FIcexp(qelvmdd_complex16 z);
QELVMDD_API QELVMDD_REGISTER_INTERFACE qelvmdd_complex16 _FIIclog(qelvmdd_complex16 z);
QELVMDD_API QELVMDD_REGISTER_INTERFACE qelvmdd_complex16 _FIclog(qelvmdd_complex16 z);
QELVMDD_API QELVMDD_REGISTER_INTERFACE qelvmdd_complex16 _FIIcsqrt(qelvmdd_complex16 z);
QELVMDD_API QELVMDD_REGISTER_INTERFACE qelvmdd_complex16 _FIcsqrt(qelvmdd_complex16 z);

/* Degree functions, ordinary C functions on both targets: the argument by
   value on the call stack, the result returned (on x86 in ST(0), as C does).
   _FI<name> for REAL(4), _FId<name> for REAL(8).  The argument is folded by
   its period exactly, so multiples of 90 give exact values: sind (x) is 0 at
   every multiple of 180 (either sign) and +-1 at 90 + 180k; cosd alike;
   tand (45) is 1, and at its poles tand is an infinity with the signs of
   sind and of a +0 cosd (+infinity at 90 and -270, -infinity at 270 and
   -90), never a large finite value.  A zero result is +0 unless the argument is
   that zero.  The inverse functions give degrees: asind (1) is 90, atan2d
   (0, -1) is 180.  Results are within about half an ulp. */
QELVMDD_API float _FIsind(float x);
QELVMDD_API float _FIcosd(float x);
QELVMDD_API float _FItand(float x);
QELVMDD_API float _FIasind(float x);
QELVMDD_API float _FIacosd(float x);
QELVMDD_API float _FIatand(float x);
QELVMDD_API float _FIatan2d(float y, float x);
QELVMDD_API double _FIdsind(double x);
QELVMDD_API double _FIdcosd(double x);
QELVMDD_API double _FIdtand(double x);
QELVMDD_API double _FIdasind(double x);
QELVMDD_API double _FIdacosd(double x);
QELVMDD_API double _FIdatand(double x);
QELVMDD_API double _FIdatan2d(double y, double x);

/* Zero extension of a value held in a 32-bit word: a source WIDTH of 1
   keeps the low byte, of 2 (_FIjzext only) the low 16 bits; any other width
   leaves the value as it is.  _FIizext gives INTEGER(2), _FIjzext
   INTEGER(4). */
QELVMDD_API int16_t _FIizext(int32_t value, int32_t width);
QELVMDD_API int32_t _FIjzext(int32_t value, int32_t width);

#endif
