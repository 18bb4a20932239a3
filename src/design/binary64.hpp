// The designer's results leave the extended type as binary64 values, for
// the printed digits and the JSON numbers.
#pragma once

#include <cmath>

#include "num/extended.hpp"

namespace zor::design {

// The binary64 value nearest to x (ties to even), for x in the normal range
// of binary64, zero, or an infinity.
inline double to_binary64(extended x) {
  if (x.is_zero()) return x.negative() ? -0.0 : 0.0;
  if (x.is_infinite()) return x.negative() ? -HUGE_VAL : HUGE_VAL;
  if (x.is_nan()) return NAN;
  // The 64-bit significand rounds once, to 53 bits; the scaling is exact.
  const int field = x.exponent_field() == 0 ? 1 : x.exponent_field();
  const double magnitude = std::ldexp(static_cast<double>(x.significand()), field - extended::bias - 63);
  return x.negative() ? -magnitude : magnitude;
}

}  // namespace zor::design
