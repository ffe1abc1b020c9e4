// The cores of the register-interface math entries, the x64 entries around
// them, the degree entries and the zero extensions.
#include "intrinsics/register_math.h"

#include <cmath>
#include <cstdint>

#include "diagnostics/math_context.h"
#include "intrinsics/complex_arithmetic.h"
#include "intrinsics/degree_functions.h"
#include "intrinsics/real_functions.h"
#include "intrinsics/real_operations.h"
#include "qelvmdd/register_math.h"

namespace zandor::intrinsics {
namespace {

// Runs `compute` as the announced math function `code` (kNoFunction: no
// context at all); a domain error found in the operands is reported as that
// function's once the result is computed.
template <class Compute>
auto announced(std::int32_t code, std::int32_t kind, std::int32_t count, bool domain_error, Compute compute) {
  // Without a function code the domain flag is ignored too, so a domain test paired with
  // kNoFunction has no effect.
  if (code == math::kNoFunction) return compute();
  // The order here is kind, code, count, while announced itself takes the code first. Both are
  // plain 32-bit integers in this function, so the compiler would not notice a swap.
  math::enter_math_function(kind, code, count);
  // The result is held in a local because the context must be left after the computation and
  // before the return.
  auto result = compute();
  if (domain_error) {
    // This call takes the place of the plain leave, so one enter is matched by one leave on either
    // branch. The computed result is returned in both cases.
    math::leave_math_function_with_error(code);
  } else {
    math::leave_math_function();
  }
  return result;
}

// The domains.
template <class... Operands>
bool never(Operands...) {
  // Takes operands of whatever number and type, so it can serve as the domain test for a core of
  // any shape.
  return false;
}
// True for both signed zeros and false for a NaN.
bool is_zero(double x) { return x == 0; }
// Both parts must be zero; 0 + 1i is not a zero.
bool is_zero(Complex z) { return z.re == 0 && z.im == 0; }
bool is_nan(double x) { return std::isnan(x); }
bool either_nan(double x, double y) { return std::isnan(x) || std::isnan(y); }
// Only the divisor is looked at, so zero divided by zero counts as well.
bool divisor_is_zero(Complex, Complex y) { return is_zero(y); }
// A complex zero to a power whose real part is negative has no value.
bool zero_to_negative_power(Complex z, Complex w) { return is_zero(z) && w.re < 0; }
// x ** y has no real value for a negative x and a finite y that is not a
// whole number, nor for a zero x and a negative y.
bool power_outside_domain(double x, double y) {
  // For x = -8, a y of 0.5 is outside the domain and a y of 3 is not. An infinite y is let through
  // by isfinite, and a NaN in either operand makes both halves false. The second half also holds
  // for x = -0.0.
  return (x < 0 && std::isfinite(y) && std::trunc(y) != y) || (x == 0 && y < 0);
}

// The result stays a double, so no integer range limits it: 1e300 comes back unchanged.
double truncated(double x) { return std::trunc(x); }

// Copies the parts into the interface's own complex type. The cores pass the call of announced as
// the argument z, so result is written only after the computation is done and the context is left.
void put(qelvmdd_complex16* result, Complex z) { *result = {z.re, z.im}; }

}  // namespace
}  // namespace zandor::intrinsics

using namespace zandor;
using namespace zandor::intrinsics;

// The operand name x comes from the parameter list that ZANDOR_REGISTER_CORE_real1 supplies, so
// the two macros must agree on it. The domain test is an argument of announced and so runs before
// the context is entered. The code is given as a bare name, which math:: then qualifies.
#define ZANDOR_DEFINE_CORE_real1(core, code, computation, domain_error)                      \
  ZANDOR_REGISTER_CORE_real1(zandor_register_##core) {                                       \
    return announced(math::code, math::kRealArguments, 1, domain_error(x), [&] { return computation(x); }); \
  }
// The count handed to announced has to match the shape: two operands here, named x and y.
#define ZANDOR_DEFINE_CORE_real2(core, code, computation, domain_error)                         \
  ZANDOR_REGISTER_CORE_real2(zandor_register_##core) {                                          \
    return announced(math::code, math::kRealArguments, 2, domain_error(x, y),                   \
                     [&] { return computation(x, y); });                                        \
  }
// The operands are REAL(4) while the x64 entry of this shape returns a double. A test or
// computation that takes double receives them widened without loss.
#define ZANDOR_DEFINE_CORE_single2(core, code, computation, domain_error)                       \
  ZANDOR_REGISTER_CORE_single2(zandor_register_##core) {                                        \
    return announced(math::code, math::kRealArguments, 2, domain_error(x, y),                   \
                     [&] { return computation(x, y); });                                        \
  }
// A complex operand arrives as two separate reals and is put together again here. It counts as one
// argument, of the complex kind, and the real result is returned directly.
#define ZANDOR_DEFINE_CORE_complex_real(core, code, computation, domain_error)                  \
  ZANDOR_REGISTER_CORE_complex_real(zandor_register_##core) {                                   \
    Complex z{re, im};                                                                          \
    return announced(math::code, math::kComplexArguments, 1, domain_error(z),                   \
                     [&] { return computation(z); });                                           \
  }
// A complex result goes out through the result pointer instead of the return value; the x64 entry
// passes the address of a local and returns that.
#define ZANDOR_DEFINE_CORE_complex1(core, code, computation, domain_error)                      \
  ZANDOR_REGISTER_CORE_complex1(zandor_register_##core) {                                       \
    Complex z{re, im};                                                                          \
    put(result, announced(math::code, math::kComplexArguments, 1, domain_error(z),              \
                          [&] { return computation(z); }));                                     \
  }
// Four reals make two complex operands, so the count is 2. The order of a and b matters to tests
// such as divisor_is_zero, which looks at the second.
#define ZANDOR_DEFINE_CORE_complex2(core, code, computation, domain_error)                      \
  ZANDOR_REGISTER_CORE_complex2(zandor_register_##core) {                                       \
    Complex a{a_re, a_im}, b{b_re, b_im};                                                       \
    put(result, announced(math::code, math::kComplexArguments, 2, domain_error(a, b),           \
                          [&] { return computation(a, b); }));                                  \
  }
// The shape is pasted into a macro name, so a row may only use a shape defined above. A new shape
// needs its definer here and, if x64 entries use it, a ZANDOR_X64_ENTRY_ macro of the same suffix.
#define ZANDOR_DEFINE_CORE(core, shape, code, computation, domain_error) \
  ZANDOR_DEFINE_CORE_##shape(core, code, computation, domain_error)
// Expands to the core definitions, one per table row. The computations and domain tests are bare
// names looked up at this point, so they must be declared above and reachable through the using
// directives.
ZANDOR_REGISTER_MATH_CORES(ZANDOR_DEFINE_CORE)

#if defined(__x86_64__)
// The x64 entries: the operands by value, the result returned.
#define ZANDOR_X64_ENTRY_real1(entry, core) \
  double entry(double x) { return zandor_register_##core(x); }
#define ZANDOR_X64_ENTRY_real2(entry, core) \
  double entry(double x, double y) { return zandor_register_##core(x, y); }
#define ZANDOR_X64_ENTRY_single2(entry, core) \
  double entry(float x, float y) { return zandor_register_##core(x, y); }
#define ZANDOR_X64_ENTRY_complex_real(entry, core) \
  double entry(qelvmdd_complex16 z) { return zandor_register_##core(z.re, z.im); }
#define ZANDOR_X64_ENTRY_complex1(entry, core)  \
  qelvmdd_complex16 entry(qelvmdd_complex16 z) { \
    qelvmdd_complex16 result;                    \
    zandor_register_##core(&result, z.re, z.im); \
    return result;                               \
  }
#define ZANDOR_X64_ENTRY_complex2(entry, core)                         \
  qelvmdd_complex16 entry(qelvmdd_complex16 a, qelvmdd_complex16 b) { \
    qelvmdd_complex16 result;                                          \
    zandor_register_##core(&result, a.re, a.im, b.re, b.im);           \
    return result;                                                     \
  }
#define ZANDOR_X64_ENTRY(entry, shape, core) ZANDOR_X64_ENTRY_##shape(entry, core)
ZANDOR_REGISTER_MATH_ENTRIES(ZANDOR_X64_ENTRY)
#endif

// The degree entries, arguments by value on both targets: stem, function,
// the math function announced.
#define ZANDOR_DEGREE_FUNCTIONS(X)                                                                 \
  X(sind, degree_sine, kSine) X(cosd, degree_cosine, kCosine) X(tand, degree_tangent, kTangent)    \
  X(asind, degree_arc_sine, kArcSine) X(acosd, degree_arc_cosine, kArcCosine)                      \
  X(atand, degree_arc_tangent, kArcTangent)
#define ZANDOR_DEGREE_ENTRY(stem, function, code)                                                   \
  float _FI##stem(float x) {                                                                        \
    return static_cast<float>(announced(math::code, math::kRealArguments, 1, false, [&] { return function(x); })); \
  }                                                                                                 \
  double _FId##stem(double x) {                                                                     \
    return announced(math::code, math::kRealArguments, 1, false, [&] { return function(x); });     \
  }
ZANDOR_DEGREE_FUNCTIONS(ZANDOR_DEGREE_ENTRY)

float _FIatan2d(float y, float x) {
  // The narrowing to REAL(4) happens outside announced, after the context has been left. The
  // domain flag is a fixed false, so the plain leave is taken whatever the operands are.
  return static_cast<float>(
      announced(math::kArcTangent2, math::kRealArguments, 2, false, [&] { return degree_arc_tangent2(y, x); }));
}
// The REAL(8) form announces the same function code and needs no narrowing. As in atan2, y comes
// before x.
double _FIdatan2d(double y, double x) {
  return announced(math::kArcTangent2, math::kRealArguments, 2, false, [&] { return degree_arc_tangent2(y, x); });
}

// Width 1 keeps the low 8 bits, so -1 becomes 255. With another width the cast alone cuts the
// value to its low 16 bits: 0x12345 becomes 0x2345.
int16_t _FIizext(int32_t value, int32_t width) {
  return static_cast<int16_t>(width == 1 ? value & 0xFF : value);
}
int32_t _FIjzext(int32_t value, int32_t width) {
  // The masks clear the copies of the sign that widening left in the upper bits: -1 gives 255 for
  // width 1 and 65535 for width 2. Any other width returns the value unchanged.
  return width == 1 ? value & 0xFF : width == 2 ? value & 0xFFFF : value;
}
