// The degree functions reduce their argument exactly to [-45, 45] degrees
// and evaluate there in extended precision: one rounding to double at the
// end, so the results are within a hair of half an ulp.
#include "intrinsics/degree_functions.h"

#include <cmath>

namespace zandor::intrinsics {
namespace {

constexpr long double kRadiansPerDegree = 0.0174532925199432957692369076848861271344L;
constexpr long double kDegreesPerRadian = 57.2957795130823208767981548141051703324L;

// |x| = 90 * quadrant + offset (modulo 360), offset in [-45, 45].  fmod is
// exact, and so is each subtraction of a multiple of 90 (the operands lie
// within a factor of two of each other).
struct Folded {
  int quadrant;
  double offset;
};
Folded fold(double magnitude, double period) {
  double r = std::fmod(magnitude, period);
  int quadrant = r <= 45 ? 0 : r < 135 ? 1 : r <= 225 ? 2 : r < 315 ? 3 : 4;
  return {quadrant % 4, r - 90.0 * quadrant};
}

long double sin_of(double degrees) { return std::sin(degrees * kRadiansPerDegree); }
long double cos_of(double degrees) { return std::cos(degrees * kRadiansPerDegree); }
// tan of an offset in [-45, 45]; the ends are exact.
long double tan_of(double degrees) {
  if (std::fabs(degrees) == 45) return std::copysign(1.0L, degrees);
  return std::tan(degrees * kRadiansPerDegree);
}

// The result of an odd function of |x| given the sign of x; a zero result
// that is not the argument is +0.
double with_sign_of(double x, long double magnitude_result) {
  double result = static_cast<double>(std::signbit(x) ? -magnitude_result : magnitude_result);
  return result == 0 ? 0.0 : result;
}

}  // namespace

double degree_sine(double x) {
  if (x == 0) return x;
  Folded f = fold(std::fabs(x), 360);
  long double s = f.quadrant == 0 ? sin_of(f.offset)
                  : f.quadrant == 1 ? cos_of(f.offset)
                  : f.quadrant == 2 ? -sin_of(f.offset)
                                    : -cos_of(f.offset);
  return with_sign_of(x, s);
}

double degree_cosine(double x) {
  Folded f = fold(std::fabs(x), 360);
  long double c = f.quadrant == 0 ? cos_of(f.offset)
                  : f.quadrant == 1 ? -sin_of(f.offset)
                  : f.quadrant == 2 ? -cos_of(f.offset)
                                    : sin_of(f.offset);
  double result = static_cast<double>(c);
  return result == 0 ? 0.0 : result;
}

double degree_tangent(double x) {
  if (x == 0) return x;
  // Around 90 and 270 the tangent is -1 / tan of the offset; at the poles
  // themselves it takes the signs of the sine and of a +0 cosine.
  Folded f = fold(std::fabs(x), 360);
  long double t;
  if (f.quadrant % 2 == 1) {
    t = f.offset == 0 ? (f.quadrant == 1 ? HUGE_VALL : -HUGE_VALL) : -1 / tan_of(f.offset);
  } else {
    t = tan_of(f.offset);
  }
  return with_sign_of(x, t);
}

double degree_arc_sine(double x) { return static_cast<double>(std::asin(static_cast<long double>(x)) * kDegreesPerRadian); }
double degree_arc_cosine(double x) {
  return static_cast<double>(std::acos(static_cast<long double>(x)) * kDegreesPerRadian);
}
double degree_arc_tangent(double x) {
  return static_cast<double>(std::atan(static_cast<long double>(x)) * kDegreesPerRadian);
}
double degree_arc_tangent2(double y, double x) {
  return static_cast<double>(std::atan2(static_cast<long double>(y), static_cast<long double>(x)) * kDegreesPerRadian);
}

}  // namespace zandor::intrinsics
