// The decimal constants of the generators' formulas, each the extended value
// nearest to it, written as sign and biased exponent, then significand.
#pragma once

#include "num/extended.hpp"

namespace zor::constants {

inline constexpr extended microfarad = extended::from_bits(0x3FEB, 0x8637BD05AF6C69B6);  // 0.000001
// K of the generators whose frequency is K / (R1 x C1).
inline constexpr extended nand_factor = extended::from_bits(0x3FFE, 0x851EB851EB851EB8);      // 0.52
inline constexpr extended nor_factor = extended::from_bits(0x3FFD, 0xE147AE147AE147AE);       // 0.44
inline constexpr extended inverter_factor = extended::from_bits(0x3FFD, 0xF5C28F5C28F5C28F);  // 0.48
inline constexpr extended ne555_factor = extended::from_bits(0x3FFE, 0xB8D4FDF3B645A1CB);     // 0.722
// The multivibrator's period is R x C x 2 x 0.693.
inline constexpr extended half_period_factor = extended::from_bits(0x3FFE, 0xB16872B020C49BA6);  // 0.693

}  // namespace zor::constants
