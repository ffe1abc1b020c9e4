// log10 in double precision, within about half an ulp.
#pragma once

namespace zandor::intrinsics {

double common_logarithm(double x);

}  // namespace zandor::intrinsics
