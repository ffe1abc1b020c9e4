// Stores a double into a REAL(4) rounded toward zero, whatever the rounding
// mode of the processor: a value below 1 never becomes 1.
#pragma once

#include <cmath>

namespace zandor {

inline float single_toward_zero(double value) {
  float single = static_cast<float>(value);
  if (std::fabs(static_cast<double>(single)) > std::fabs(value)) single = std::nextafter(single, 0.0f);
  return single;
}

}  // namespace zandor
