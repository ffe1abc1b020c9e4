// Complex arithmetic and the complex elementary functions.  Every operation
// works in double precision; the entries round to COMPLEX(8) at the end.
#pragma once

#include <cmath>
#include <limits>

namespace zandor::intrinsics {

struct Complex {
  double re;
  double im;
};

// |z| as a scaled hypotenuse: the larger part times sqrt((smaller/larger)^2
// + 1), so that no square overflows.  An infinite part gives +infinity, even
// beside a NaN or another infinity (whose ratio would be a NaN).
inline double complex_abs(double re, double im) {
  double a = std::fabs(re);
  double b = std::fabs(im);
  if (a == 0) return b;
  if (b == 0) return a;
  if (std::isinf(a) || std::isinf(b)) return std::numeric_limits<double>::infinity();
  double smaller = a <= b ? a : b;
  double larger = a <= b ? b : a;
  double ratio = smaller / larger;
  return larger * std::sqrt(ratio * ratio + 1);
}
inline double complex_abs(Complex z) { return complex_abs(z.re, z.im); }

inline Complex complex_multiply(Complex p, Complex q) {
  return {p.re * q.re - p.im * q.im, p.re * q.im + p.im * q.re};
}

// x / y by Smith's method; a zero divisor gives what the arithmetic gives.
inline Complex complex_divide(Complex x, Complex y) {
  double a = x.re, b = x.im, g = y.re, h = y.im;
  if (std::fabs(g) > std::fabs(h)) {
    double r = h / g;
    double t = 1 / (g + h * r);
    return {(a + b * r) * t, (b - a * r) * t};
  }
  double r = g / h;
  double t = 1 / (g * r + h);
  return {(a * r + b) * t, (b * r - a) * t};
}

inline Complex complex_reciprocal(Complex y) { return complex_divide({1, 0}, y); }

inline Complex complex_cos(Complex z) {
  return {std::cos(z.re) * std::cosh(z.im), -std::sin(z.re) * std::sinh(z.im)};
}
inline Complex complex_sin(Complex z) {
  return {std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im)};
}
inline Complex complex_exp(Complex z) {
  double scale = std::exp(z.re);
  return {scale * std::cos(z.im), scale * std::sin(z.im)};
}
inline Complex complex_log(Complex z) { return {std::log(complex_abs(z)), std::atan2(z.im, z.re)}; }

// The principal square root: t, the root's larger part, comes from |z| + |x|
// (halved first for |x| above 1, so that nothing overflows), the other part
// from y / 2t; the quadrant follows from the signs of x and y.
inline Complex complex_sqrt(Complex z) {
  static const double root_half = std::sqrt(0.5);
  double a = std::fabs(z.re);
  double t = a <= 1 ? std::sqrt(complex_abs(a, z.im) + a) * root_half
                    : std::sqrt(complex_abs(a / 2, z.im / 2) + a / 2);
  double other = z.im != 0 ? z.im / (2 * t) : z.im;
  if (!(z.re < 0)) return {t, other};
  if (!(other < 0)) return {other, t};
  return {-other, -t};
}

// z ** w = exp(w log z); a zero z gives (1, 0) for a zero w and (0, 0)
// otherwise (the caller reports a negative real exponent part first).
inline Complex complex_power(Complex z, Complex w) {
  if (z.re == 0 && z.im == 0) {
    if (w.re == 0 && w.im == 0) return {1, 0};
    return {0, 0};
  }
  double size = std::log(complex_abs(z));
  double angle = std::atan2(z.im, z.re);
  double x = w.re * size - w.im * angle;
  double y = w.re * angle + w.im * size;
  double scale = std::exp(x);
  return {scale * std::cos(y), scale * std::sin(y)};
}

}  // namespace zandor::intrinsics
