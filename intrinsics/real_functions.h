// The real elementary functions, each written once in double precision: the
// intrinsic entries, the register-interface entries and the FX and FXI
// members all call these.
#pragma once

#include <cmath>

#include "intrinsics/common_logarithm.h"
#include "intrinsics/hyperbolic_functions.h"

namespace zandor::intrinsics {

inline double arc_cosine(double x) { return std::acos(x); }
inline double arc_sine(double x) { return std::asin(x); }
// atan(x) is atan2(x, 1) for every x (zeros, infinities and NaNs alike) and
// half the cost.
inline double arc_tangent(double x) { return std::atan(x); }
inline double arc_tangent2(double y, double x) { return std::atan2(y, x); }
inline double cosine(double x) { return std::cos(x); }
inline double sine(double x) { return std::sin(x); }
inline double tangent(double x) { return std::tan(x); }
inline double exponential(double x) { return std::exp(x); }
inline double logarithm(double x) { return std::log(x); }
inline double square_root(double x) { return std::sqrt(x); }
inline double real_power_of_real(double x, double y) { return std::pow(x, y); }

// 1 / tan(x), the quotient taken in extended precision so that the result is
// rounded once.  A zero argument gives an infinity of its sign.
inline double cotangent(double x) {
  return static_cast<double>(1.0L / std::tan(static_cast<long double>(x)));
}

}  // namespace zandor::intrinsics
