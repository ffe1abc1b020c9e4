/*
 * Checks the register-interface math entries against the ordinary intrinsics, bit for bit, over
 * boundary and random operands. The overloads of call() pass operands and fetch results the way
 * compiled code does, and on x86 they also check that the x87 stack is left level. Operands that
 * are domain errors end the program, so the comparison loops skip them and separate tests provoke
 * them in a child process. Successful calls must also leave the current math function as they
 * found it. The degree functions and zero extensions are plain C calls and are checked against
 * known values and identities.
 */
#include "qelvmdd/register_math.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "diagnostics/math_context.h"
#include "qelvmdd/fx_entries.h"
#include "qelvmdd/math_intrinsics.h"
#include "qelvmdd/numeric_intrinsics.h"
#include "tests/support/child_process.h"

namespace zandor {
namespace {

using testing::ChildResult;
using testing::run_in_child;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Calls a register-interface entry as compiled code does.  On x86: the
// operands pushed on the x87 stack (the first first), the call stack 16-byte
// aligned, the result popped off the x87 stack; the x87 stack top must be
// where it was, or the entry left operands behind or took too many.  On x64:
// a C call.
#if defined(__i386__)
#define ZANDOR_X87_CLOBBERS                                                                             \
  "eax", "ecx", "edx", "esi", "memory", "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", \
      "st(7)", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7"
// The caller's stack pointer is parked in esi, which the called function must preserve, and is
// restored from there after the call. Operands in memory may be addressed relative to esp, so they
// are loaded before this sequence and results are stored after it. The entry address has to sit in
// a register for the same reason, and listing esi as clobbered keeps the compiler from choosing
// that one.
#define ZANDOR_X87_CALL                   \
  "movl %%esp, %%esi\n\t"                 \
  "andl $-16, %%esp\n\t"                  \
  "call *%[entry]\n\t"                    \
  "movl %%esi, %%esp\n\t"

// Compares the TOP field, bits 11 to 13 of the x87 status word, from before the operands are
// pushed and after the result is popped. A push lowers TOP by one and a pop raises it, both modulo
// 8, so a balanced call ends where it began. The check sits in the destructor so that it runs when
// call() returns, after the assembly has filled in both words.
struct StackTop {
  std::uint16_t before = 0, after = 0;
  ~StackTop() { EXPECT_EQ(before & 0x3800, after & 0x3800) << "x87 stack top moved"; }
};
#endif

// Overloads are chosen by the entry's function type, so tests can pass braced complex values
// directly. The result is popped into a 64-bit double, which rounds away the extra precision of
// the x87 register before anything is compared.
double call(double (*entry)(double), double x) {
#if defined(__i386__)
  double result;
  StackTop top;
  asm volatile("fnstsw %[before]\n\tfldl %[x]\n\t" ZANDOR_X87_CALL "fstpl %[result]\n\tfnstsw %[after]"
               : [result] "=m"(result), [before] "=m"(top.before), [after] "=m"(top.after)
               : [x] "m"(x), [entry] "r"(entry)
               : ZANDOR_X87_CLOBBERS);
  return result;
#else
  return entry(x);
#endif
}

// The first operand is pushed first, so y is on top of the x87 stack when the entry starts.
double call(double (*entry)(double, double), double x, double y) {
#if defined(__i386__)
  double result;
  StackTop top;
  asm volatile("fnstsw %[before]\n\tfldl %[x]\n\tfldl %[y]\n\t" ZANDOR_X87_CALL "fstpl %[result]\n\tfnstsw %[after]"
               : [result] "=m"(result), [before] "=m"(top.before), [after] "=m"(top.after)
               : [x] "m"(x), [y] "m"(y), [entry] "r"(entry)
               : ZANDOR_X87_CLOBBERS);
  return result;
#else
  return entry(x, y);
#endif
}

// The operands are loaded as floats but the result is stored as a double, so a double-precision
// product of two singles keeps all its bits.
double call(double (*entry)(float, float), float x, float y) {
#if defined(__i386__)
  double result;
  StackTop top;
  asm volatile("fnstsw %[before]\n\tflds %[x]\n\tflds %[y]\n\t" ZANDOR_X87_CALL "fstpl %[result]\n\tfnstsw %[after]"
               : [result] "=m"(result), [before] "=m"(top.before), [after] "=m"(top.after)
               : [x] "m"(x), [y] "m"(y), [entry] "r"(entry)
               : ZANDOR_X87_CLOBBERS);
  return result;
#else
  return entry(x, y);
#endif
}

// A complex operand takes two x87 registers, the real part pushed first and the imaginary part on
// top; a single real result comes back.
double call(double (*entry)(qelvmdd_complex16), qelvmdd_complex16 z) {
#if defined(__i386__)
  double result;
  StackTop top;
  asm volatile("fnstsw %[before]\n\tfldl %[re]\n\tfldl %[im]\n\t" ZANDOR_X87_CALL "fstpl %[result]\n\tfnstsw %[after]"
               : [result] "=m"(result), [before] "=m"(top.before), [after] "=m"(top.after)
               : [re] "m"(z.re), [im] "m"(z.im), [entry] "r"(entry)
               : ZANDOR_X87_CLOBBERS);
  return result;
#else
  return entry(z);
#endif
}

// A complex result comes back in the same layout as the operand. The imaginary part is on top and
// must be popped first, or the two parts would be swapped.
qelvmdd_complex16 call(qelvmdd_complex16 (*entry)(qelvmdd_complex16), qelvmdd_complex16 z) {
#if defined(__i386__)
  qelvmdd_complex16 result;
  StackTop top;
  asm volatile("fnstsw %[before]\n\tfldl %[re]\n\tfldl %[im]\n\t" ZANDOR_X87_CALL
               "fstpl %[result_im]\n\tfstpl %[result_re]\n\tfnstsw %[after]"
               : [result_re] "=m"(result.re), [result_im] "=m"(result.im), [before] "=m"(top.before),
                 [after] "=m"(top.after)
               : [re] "m"(z.re), [im] "m"(z.im), [entry] "r"(entry)
               : ZANDOR_X87_CLOBBERS);
  return result;
#else
  return entry(z);
#endif
}

// Four registers go in and two come back: the entry has to consume both operands entirely, or the
// stack top check fails.
qelvmdd_complex16 call(qelvmdd_complex16 (*entry)(qelvmdd_complex16, qelvmdd_complex16), qelvmdd_complex16 a,
                       qelvmdd_complex16 b) {
#if defined(__i386__)
  qelvmdd_complex16 result;
  StackTop top;
  asm volatile("fnstsw %[before]\n\tfldl %[a_re]\n\tfldl %[a_im]\n\tfldl %[b_re]\n\tfldl %[b_im]\n\t" ZANDOR_X87_CALL
               "fstpl %[result_im]\n\tfstpl %[result_re]\n\tfnstsw %[after]"
               : [result_re] "=m"(result.re), [result_im] "=m"(result.im), [before] "=m"(top.before),
                 [after] "=m"(top.after)
               : [a_re] "m"(a.re), [a_im] "m"(a.im), [b_re] "m"(b.re), [b_im] "m"(b.im), [entry] "r"(entry)
               : ZANDOR_X87_CLOBBERS);
  return result;
#else
  return entry(a, b);
#endif
}

// Comparing bytes tells -0.0 from 0.0, which == does not. NaNs are the exception: one NaN matches
// another whatever its sign or payload, but it never matches a number.
bool same(double a, double b) { return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, sizeof a) == 0; }
bool same(qelvmdd_complex16 a, qelvmdd_complex16 b) { return same(a.re, b.re) && same(a.im, b.im); }

// Boundary values and random ones over several scales.
std::vector<double> sample_values() {
  // The list has both zeros, subnormals, infinities and NaN, along with arguments near limits:
  // exp(710) overflows a double, and 11357 is where tanh is checked to be exactly 1.
  std::vector<double> values = {0.0,  -0.0,  1.0,  -1.0, 0.5,  -0.5,  2.5,   -2.5,     1e-310, -4.9e-324,
                                1e-8, 0.999, 3.0,  -7.0, 88.7, 710.0, 1e22, -1e300, kInfinity, -kInfinity,
                                kNaN, 11357.0, -20000.0};
  // The fixed seed gives the same samples on every run, so a failure can be repeated.
  std::mt19937_64 random(35);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int i = 0; i < 60; ++i) {
    values.push_back(unit(random));
    values.push_back(20 * unit(random));
    // The exponent runs from about -80 to 80, which adds magnitudes far smaller and far larger
    // than the two lines above reach.
    values.push_back(std::ldexp(unit(random), static_cast<int>(80 * unit(random))));
  }
  return values;
}

// An entry that meets a domain error ends the process and would take the whole test program with
// it, so each table row names the arguments to leave out.
bool no_skip(double) { return false; }
bool skip_nan(double x) { return std::isnan(x); }
bool skip_zero(double x) { return x == 0; }

TEST(RegisterMath, RealEntriesAgreeWithTheIntrinsics) {
  struct Case {
    const char* name;
    double (*entry)(double);
    double (*reference)(const double*);
    bool (*skip)(double);  // arguments that are domain errors of the entry
  };
  // Both spellings of an entry are held to the same intrinsic. Negative logarithm arguments and
  // out-of-range arc arguments are not skipped: there the entry must return what the intrinsic
  // returns.
  const Case cases[] = {
      {"_FIItan", _FIItan, tan_d, no_skip},         {"_FItan", _FItan, tan_d, no_skip},
      {"_FIIlog", _FIIlog, log_d, no_skip},         {"_FIlog", _FIlog, log_d, no_skip},
      {"_FIIalog10", _FIIalog10, log10_d, no_skip}, {"_FIalog10", _FIalog10, log10_d, no_skip},
      {"_FIIacos", _FIIacos, acos_d, no_skip},      {"_FIacos", _FIacos, acos_d, no_skip},
      {"_FIIcosh", _FIIcosh, cosh_d, no_skip},      {"_FIcosh", _FIcosh, cosh_d, no_skip},
      {"_FIIasin", _FIIasin, asin_d, no_skip},      {"_FIasin", _FIasin, asin_d, no_skip},
      {"_FIIsinh", _FIIsinh, sinh_d, no_skip},      {"_FIsinh", _FIsinh, sinh_d, no_skip},
      {"_FIIatan", _FIIatan, atan_d, no_skip},      {"_FIatan", _FIatan, atan_d, no_skip},
      {"_FIItanh", _FIItanh, tanh_d, no_skip},      {"_FItanh", _FItanh, tanh_d, no_skip},
      {"_FIIexp", _FIIexp, exp_d, no_skip},         {"_FIexp", _FIexp, exp_d, no_skip},
      {"_FIcos", _FIcos, cos_d, no_skip},           {"_FIsin", _FIsin, sin_d, no_skip},
      {"_FIsqrt", _FIsqrt, sqrt_d, no_skip},        {"_FIaint", _FIaint, aint_d, no_skip},
      {"_FIanint", _FIanint, anint_d, skip_nan},    {"_FIIcotan", _FIIcotan, FXIDCOTAN, skip_zero},
      {"_FIcotan", _FIcotan, FXIDCOTAN, skip_zero},
  };
  const std::vector<double> values = sample_values();
  for (const Case& c : cases) {
    for (double x : values) {
      if (c.skip(x)) continue;
      ASSERT_TRUE(same(call(c.entry, x), c.reference(&x))) << c.name << " (" << x << ")";
      // 0 means that no math function is current, so the entry has cleared its context again.
      ASSERT_EQ(math::current_math_function(), 0) << c.name;
    }
  }
  // tanh at and beyond its limit is exactly 1, and the cotangent is 1/tan
  // rounded once.
  EXPECT_EQ(call(_FItanh, 11357.0), 1.0);
  EXPECT_EQ(call(_FIItanh, -1e300), -1.0);
  // atan(1.0) is the double just below pi/4. Its true cotangent is about 1 + 6.1e-17 and rounds to
  // 1. Its tangent rounds to 1 - 2^-53, and the reciprocal of that would round to 1 + 2^-52, so
  // dividing by an already rounded tangent would fail here.
  EXPECT_EQ(call(_FIcotan, std::atan(1.0)), 1.0);
  // This is the largest double below one half. Adding 0.5 and truncating would give 1, because the
  // sum rounds up to 1.0.
  EXPECT_EQ(call(_FIanint, 0.49999999999999994), 0.0);
  // Halves go away from zero; rounding to even would give -2.
  EXPECT_EQ(call(_FIanint, -2.5), -3.0);
}

TEST(RegisterMath, TwoOperandEntriesAgreeWithTheIntrinsics) {
  struct Case {
    const char* name;
    double (*entry)(double, double);
    double (*reference)(double, double);
    bool (*skip)(double, double);  // operands that are domain errors of the entry
  };
  // Operand pairs that end the program differ by function: arctangent and remainder have none,
  // sign and dim reject a NaN on either side, and the power has rules of its own.
  auto none = [](double, double) { return false; };
  auto nan = [](double x, double y) { return std::isnan(x) || std::isnan(y); };
  // No negative base to a fraction, no zero to a negative power.
  auto power = [](double x, double y) { return (x < 0 && std::isfinite(y) && std::trunc(y) != y) || (x == 0 && y < 0); };
  // The lambdas adapt intrinsics that take addresses to the by-value reference type. They capture
  // nothing, so they convert to plain function pointers. The arctangent takes y before x, in the
  // entry as in the intrinsic.
  const Case cases[] = {
      {"_FIIatan2", _FIIatan2, [](double y, double x) { return atan2_d(&y, &x); }, none},
      {"_FIatan2", _FIatan2, [](double y, double x) { return atan2_d(&y, &x); }, none},
      {"_FIIamod", _FIIamod, [](double a, double p) { return FXIDMOD(&a, &p); }, none},
      {"_FIamod", _FIamod, [](double a, double p) { return FXIDMOD(&a, &p); }, none},
      {"_FIIsign", _FIIsign, [](double a, double b) { return sign_d(&a, &b); }, nan},
      {"_FIsign", _FIsign, [](double a, double b) { return sign_d(&a, &b); }, nan},
      {"_FIIdim", _FIIdim, [](double x, double y) { return dim_d(&x, &y); }, nan},
      {"_FIdim", _FIdim, [](double x, double y) { return dim_d(&x, &y); }, nan},
      {"_FIIfexp", _FIIfexp, dpowd, power},
      {"_FIfexp", _FIfexp, dpowd, power},
      {"_FIIfexp_", _FIIfexp_, dpowd, power},
      {"_FIfexp_", _FIfexp_, dpowd, power},
  };
  const double values[] = {0.0, -0.0, 1.0, -1.0, 2.5, -3.0, 0.1, 1e300, -1e-300, 7.0, kInfinity, -kInfinity, kNaN};
  for (const Case& c : cases) {
    for (double x : values) {
      for (double y : values) {
        if (c.skip(x, y)) continue;
        ASSERT_TRUE(same(call(c.entry, x, y), c.reference(x, y))) << c.name << " (" << x << ", " << y << ")";
        ASSERT_EQ(math::current_math_function(), 0) << c.name;
      }
    }
  }
  EXPECT_EQ(call(_FIsign, 3.0, -0.0), 3.0);  // a zero B of either sign counts as positive
  // 10 leaves remainder 1 when divided by 3, and so does each of its powers. The quotient is about
  // 3.3e16, beyond the 2^53 up to which a double holds every integer, so a - trunc(a / p) * p in
  // doubles could not be relied on.
  EXPECT_EQ(call(_FIamod, 1e17, 3.0), 1.0);  // the exact remainder
  EXPECT_EQ(call(_FIIfexp, -8.0, 3.0), -512.0);
  // The product of two 24-bit significands needs at most 48 bits and fits a double, so these
  // products are exact and can be compared bit for bit.
  for (float x : {0.1f, -3.5f, 1e30f, 0.0f}) {
    for (float y : {0.3f, 2.0f, -1e30f}) {
      ASSERT_TRUE(same(call(_FIdprod, x, y), dprod(&x, &y))) << x << " * " << y;
    }
  }
}

TEST(RegisterMath, ComplexEntriesAgreeWithTheIntrinsics) {
  using Unary = qelvmdd_complex16* (*)(qelvmdd_complex16*, const qelvmdd_complex16*);
  struct Case {
    const char* name;
    qelvmdd_complex16 (*entry)(qelvmdd_complex16);
    Unary reference;
  };
  const Case cases[] = {
      {"_FIIccos", _FIIccos, cos_dc}, {"_FIccos", _FIccos, cos_dc},    {"_FIIcsin", _FIIcsin, sin_dc},
      {"_FIcsin", _FIcsin, sin_dc},   {"_FIIcexp", _FIIcexp, exp_dc},  {"_FIcexp", _FIcexp, exp_dc},
      {"_FIIclog", _FIIclog, log_dc}, {"_FIclog", _FIclog, log_dc},    {"_FIIcsqrt", _FIIcsqrt, sqrt_dc},
      {"_FIcsqrt", _FIcsqrt, sqrt_dc},
  };
  // The fixed values include points on the negative real axis, where the square root and the
  // logarithm have their branch cut, and parts that are huge, subnormal, infinite or NaN.
  std::vector<qelvmdd_complex16> values = {{1, 0}, {0, 1}, {-4, 0}, {0, -2}, {3, 4}, {-1e300, 1e300}, {1e-310, -2},
                                           {kInfinity, 1}, {kNaN, 0}, {-0.0, -0.0}};
  std::mt19937_64 random(35);
  std::uniform_real_distribution<double> part(-30, 30);
  for (int i = 0; i < 40; ++i) values.push_back({part(random), part(random)});
  // Negative zeros count as zero too, so {-0.0, -0.0} from the list is skipped.
  auto is_zero = [](qelvmdd_complex16 z) { return z.re == 0 && z.im == 0; };
  for (const Case& c : cases) {
    for (qelvmdd_complex16 z : values) {
      if (is_zero(z)) continue;  // the logarithm's domain error
      qelvmdd_complex16 expected{};
      c.reference(&expected, &z);
      qelvmdd_complex16 result = call(c.entry, z);
      ASSERT_TRUE(same(result, expected)) << c.name << " (" << z.re << ", " << z.im << ")";
      ASSERT_EQ(math::current_math_function(), 0) << c.name;
    }
  }
  // The two-operand entries run over all pairs of the 50 values. Division leaves out zero divisors
  // and the power leaves out zero bases, while zero exponents and zero dividends stay in.
  for (qelvmdd_complex16 z : values) {
    ASSERT_TRUE(same(call(_FIcabs, z), abs_dc(&z)));
    ASSERT_TRUE(same(call(_FIIcabs, z), abs_dc(&z)));
    for (qelvmdd_complex16 w : values) {
      qelvmdd_complex16 expected{};
      if (!is_zero(w)) {
        dcdivdc(&expected, z, w);
        ASSERT_TRUE(same(call(_FIcdiv, z, w), expected)) << z.re << "," << z.im << " / " << w.re << "," << w.im;
      }
      if (!is_zero(z)) {
        dcpowdc(&expected, z, w);
        ASSERT_TRUE(same(call(_FIcpow, z, w), expected));
        ASSERT_TRUE(same(call(_FIIcpow, z, w), expected));
      }
    }
  }
  // The pair loops do not look at the context after each call, so this one check covers them all.
  EXPECT_EQ(math::current_math_function(), 0);
  // The square root and quotient below have known exact answers, which would reveal a mistake
  // shared by an entry and its intrinsic.
  qelvmdd_complex16 i = call(_FIcsqrt, {-4, 0});
  EXPECT_EQ(i.re, 0);
  EXPECT_EQ(i.im, 2);
  qelvmdd_complex16 one = call(_FIcdiv, {1, 1}, {1, 1});
  EXPECT_EQ(one.re, 1);
  EXPECT_EQ(one.im, 0);
}

// A domain error ends the program with the function's name.
void expect_domain_error(const std::function<void()>& body, const std::string& name) {
  // The body ends its process, so it runs in a child. The exit status and the complete error text
  // are both compared, including the letter case of the name: the cotangent reports in capitals,
  // the other functions in small letters.
  ChildResult child = run_in_child(body);
  EXPECT_TRUE(child.exited) << name;
  EXPECT_EQ(child.exit_status, 3) << name;
  EXPECT_EQ(child.standard_error, "\r\nrun-time error M6201: MATH\r\n- " + name + ": DOMAIN error\r\n");
}

TEST(RegisterMath, DomainErrorsAreReportedByName) {
  expect_domain_error([] { call(_FIcotan, 0.0); }, "COTAN");
  // A zero of either sign is a pole of the cotangent. The same holds below for the zero divisor
  // and for the logarithm's argument.
  expect_domain_error([] { call(_FIIcotan, -0.0); }, "COTAN");
  expect_domain_error([] { call(_FIsign, kNaN, 1.0); }, "sign");
  expect_domain_error([] { call(_FIIsign, 1.0, kNaN); }, "sign");
  expect_domain_error([] { call(_FIdim, kNaN, 1.0); }, "dim");
  expect_domain_error([] { call(_FIIdim, 2.0, kNaN); }, "dim");
  expect_domain_error([] { call(_FIanint, kNaN); }, "nint");
  expect_domain_error([] { call(_FIfexp, -8.0, 1.0 / 3); }, "pow");
  expect_domain_error([] { call(_FIIfexp_, 0.0, -1.0); }, "pow");
  expect_domain_error([] { call(_FIcdiv, {1, 1}, {0, -0.0}); }, "cdiv");
  expect_domain_error([] { call(_FIclog, {0, 0}); }, "clog");
  expect_domain_error([] { call(_FIIclog, {-0.0, 0}); }, "clog");
  // A zero base fails when the real part of the exponent is negative; the imaginary part 5 makes
  // no difference to that.
  expect_domain_error([] { call(_FIcpow, {0, 0}, {-1, 5}); }, "cpow");
  expect_domain_error([] { call(_FIIcpow, {0, 0}, {-0.5, 0}); }, "cpow");
  // The ordinary intrinsics for the single cotangent and the complex logarithm report under the
  // same names as the register entries.
  expect_domain_error([] { FXCOTAN(std::array<float, 1>{0.0f}.data()); }, "COTAN");
  expect_domain_error(
      [] {
        const qelvmdd_complex16 zero{0, 0};
        qelvmdd_complex16 out;
        FXCDLOG(&out, &zero);
      },
      "clog");
}

TEST(RegisterMath, FailureInsideAnotherMathEntryIsReportedByItsOwnName) {
  // The cotangent called while another math entry runs reports its own
  // domain error; a successful inner entry hands the context back.
  expect_domain_error(
      [] {
        // Makes the sine the current function, as if the cotangent had been called from inside it.
        // This happens in the child, so the parent's context stays untouched.
        math::enter_math_function(math::kRealArguments, math::kSine, 1);
        call(_FIcotan, 0.0);
      },
      "COTAN");
  // Here the inner call succeeds, so the sine must be current again afterwards. The test entered
  // it by hand and therefore has to leave it by hand too.
  math::enter_math_function(math::kRealArguments, math::kSine, 1);
  EXPECT_EQ(call(_FItan, 0.5), tan_d(std::array<double, 1>{0.5}.data()));
  EXPECT_EQ(math::current_math_function(), math::kSine);
  math::leave_math_function();
  EXPECT_EQ(math::current_math_function(), 0);
}

TEST(RegisterMath, DegreeFunctionsHaveTheirExactValues) {
  struct Case {
    const char* name;
    double (*twin)(double);
    float (*single)(float);
    double x, expected;
  };
  // Converting to radians first would miss many of these, since pi has no exact double: sin of the
  // double nearest pi is about 1.2e-16, not 0. The tangent's poles take their sign from the folded
  // angle, so 270 counts as -90 and gives minus infinity.
  const Case cases[] = {
      {"sind", _FIdsind, _FIsind, 0, 0},        {"sind", _FIdsind, _FIsind, 90, 1},
      {"sind", _FIdsind, _FIsind, 180, 0},      {"sind", _FIdsind, _FIsind, -180, 0},
      {"sind", _FIdsind, _FIsind, 270, -1},     {"sind", _FIdsind, _FIsind, 450, 1},
      {"sind", _FIdsind, _FIsind, 540, 0},      {"sind", _FIdsind, _FIsind, -90, -1},
      {"sind", _FIdsind, _FIsind, 30, 0.5},     {"sind", _FIdsind, _FIsind, -330, 0.5},
      {"sind", _FIdsind, _FIsind, 3600, 0},     {"sind", _FIdsind, _FIsind, -36000, 0},
      {"cosd", _FIdcosd, _FIcosd, 0, 1},        {"cosd", _FIdcosd, _FIcosd, 90, 0},
      {"cosd", _FIdcosd, _FIcosd, -90, 0},      {"cosd", _FIdcosd, _FIcosd, 180, -1},
      {"cosd", _FIdcosd, _FIcosd, -180, -1},    {"cosd", _FIdcosd, _FIcosd, 270, 0},
      {"cosd", _FIdcosd, _FIcosd, 60, 0.5},     {"cosd", _FIdcosd, _FIcosd, 720, 1},
      {"tand", _FIdtand, _FItand, 45, 1},       {"tand", _FIdtand, _FItand, -45, -1},
      {"tand", _FIdtand, _FItand, 135, -1},     {"tand", _FIdtand, _FItand, 225, 1},
      {"tand", _FIdtand, _FItand, 180, 0},      {"tand", _FIdtand, _FItand, -180, 0},
      {"tand", _FIdtand, _FItand, 90, kInfinity}, {"tand", _FIdtand, _FItand, -90, -kInfinity},
      {"tand", _FIdtand, _FItand, 270, -kInfinity}, {"asind", _FIdasind, _FIasind, 1, 90},
      {"asind", _FIdasind, _FIasind, -1, -90},  {"asind", _FIdasind, _FIasind, 0.5, 30},
      {"acosd", _FIdacosd, _FIacosd, -1, 180},  {"acosd", _FIdacosd, _FIacosd, 0, 90},
      {"acosd", _FIdacosd, _FIacosd, 0.5, 60},  {"acosd", _FIdacosd, _FIacosd, 1, 0},
      {"atand", _FIdatand, _FIatand, 1, 45},    {"atand", _FIdatand, _FIatand, -kInfinity, -90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " (" << c.x << ")");
    double twin = c.twin(c.x);
    EXPECT_EQ(twin, c.expected);
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign of a zero result needs a check of its
    // own.
    EXPECT_FALSE(twin == 0 && std::signbit(twin)) << "a zero result is +0";
    float single = c.single(static_cast<float>(c.x));
    EXPECT_EQ(single, static_cast<float>(c.expected));
    EXPECT_FALSE(single == 0 && std::signbit(single));
  }
  // The sign of a zero y decides which side of the negative x axis the point is on, hence 180 and
  // -180.
  EXPECT_EQ(_FIdatan2d(0.0, -1.0), 180);
  EXPECT_EQ(_FIdatan2d(-0.0, -1.0), -180);
  EXPECT_EQ(_FIatan2d(1.0f, 0.0f), 90);
  EXPECT_EQ(_FIdatan2d(-1.0, -1.0), -135);
  // A zero argument is itself.
  EXPECT_TRUE(std::signbit(_FIdsind(-0.0)));
  EXPECT_TRUE(std::signbit(_FItand(-0.0f)));
  // Out-of-domain arguments give NaN in the degree functions and do not end the program.
  EXPECT_TRUE(std::isnan(_FIdsind(kInfinity)));
  EXPECT_TRUE(std::isnan(_FIdasind(2)));
  EXPECT_EQ(math::current_math_function(), 0);
}

TEST(RegisterMath, DegreeFunctionsFoldTheirArgumentExactly) {
  // Whole multiples of the period leave every result unchanged, the
  // co-functions meet, and the three agree.
  std::mt19937_64 random(35);
  std::uniform_real_distribution<double> angle(-360, 360);
  for (int i = 0; i < 500; ++i) {
    double x = angle(random);
    // The sum is near 3.6e8, where doubles are 2^-24, about 6e-8, apart. Rounding can move the
    // angle by 3e-8 degrees, or 5.2e-10 radians, which is why the sine is compared to within 1e-9.
    double turned = x + 360 * 1000003.0;  // x rounded to about 1e-7 degrees
    // Whole degrees stay exact when 720 or 3600 is added or taken off, and in 90 - whole. The
    // arguments below carry no rounding, so the results must be equal and not just close.
    double whole = std::round(x);
    SCOPED_TRACE(::testing::Message() << x);
    ASSERT_EQ(_FIdsind(whole + 720), _FIdsind(whole));
    ASSERT_EQ(_FIdcosd(whole - 3600), _FIdcosd(whole));
    ASSERT_EQ(_FIdsind(whole), _FIdcosd(90 - whole));
    ASSERT_EQ(_FIdsind(-x), -_FIdsind(x));
    ASSERT_EQ(_FIdcosd(-x), _FIdcosd(x));
    ASSERT_NEAR(_FIdsind(turned), _FIdsind(x), 1e-9);
    double s = _FIdsind(x), c = _FIdcosd(x);
    ASSERT_NEAR(s * s + c * c, 1, 4e-16);
    // Near a pole the quotient s / c magnifies the rounding error of c, so such angles are left
    // out.
    if (std::fabs(c) > 1e-3) {
      ASSERT_NEAR(_FIdtand(x), s / c, 1e-13 * std::fabs(s / c) + 1e-16);
    }
  }
}

TEST(RegisterMath, ZeroExtension) {
  struct Case {
    std::int32_t value, width;
    std::int16_t i;
    std::int32_t j;
  };
  // Width 1 keeps the low 8 bits, width 2 the low 16, and the rest is cleared: 0x1280 at width 1
  // gives 0x80, not a sign-extended -128. Other widths leave the value alone. The first function
  // returns only 16 bits, so 0xFFFF at width 2 reads as -1 there and as 65535 from the second.
  const Case cases[] = {
      {-1, 1, 0xFF, 0xFF},           {-1, 2, -1, 0xFFFF},   {-1, 4, -1, -1},       {0x1280, 1, 0x80, 0x80},
      {-32768, 2, -32768, 0x8000},   {0x12345678, 3, 0x5678, 0x12345678},          {-2, 0, -2, -2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(_FIizext(c.value, c.width), c.i) << c.value << " width " << c.width;
    EXPECT_EQ(_FIjzext(c.value, c.width), c.j) << c.value << " width " << c.width;
  }
}

}  // namespace
}  // namespace zandor
