// sinh, cosh and tanh in double precision, within about half an ulp.
#pragma once

namespace zandor::intrinsics {

double hyperbolic_sine(double x);
double hyperbolic_cosine(double x);
// +-1 for |x| beyond 22, where tanh rounds to it in every precision.
double hyperbolic_tangent(double x);

}  // namespace zandor::intrinsics
