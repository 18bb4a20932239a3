// The decimal constant that every generator's formula shares, the extended
// value nearest to it, written as sign and biased exponent, then
// significand. Each generator's factor K is in its record.
#pragma once

#include "num/extended.hpp"

namespace zor::constants {

inline constexpr extended microfarad = extended::from_bits(0x3FEB, 0x8637BD05AF6C69B6);  // 0.000001

}  // namespace zor::constants
