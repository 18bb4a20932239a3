// Random operands for the extended type, drawn by class so that the cases
// where arithmetic goes wrong come up often: zeros, denormals, the edges of
// the range, significands that make exact results and ties at the 64th bit,
// all-ones significands that round up into the next binade, infinities and
// NaNs. Pairs are also aimed at the overflow and underflow edges of the
// operation.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>

#include "num/extended.hpp"

namespace zor::operands {

using engine = std::mt19937_64;

inline std::uint64_t bits(engine& g) { return g(); }
inline int between(engine& g, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); }

// A significand with its top bit set, of one of several shapes.
inline std::uint64_t significand(engine& g) {
  constexpr std::uint64_t top = extended::integer_bit;
  switch (between(g, 0, 7)) {
    case 0:
      return top;  // a power of two
    case 1:
      return ~std::uint64_t{0} - static_cast<std::uint64_t>(between(g, 0, 3));  // next to a binade's end
    case 2: {                                                                   // few bits: exact products and ties
      std::uint64_t m = top;
      for (int i = between(g, 0, 3); i > 0; --i) m |= std::uint64_t{1} << between(g, 0, 62);
      return m;
    }
    case 3:  // a short integer, shifted to the top
      return top | (bits(g) & 0x7FFFFFFFu) << 32;
    case 4:  // bits only at the top and the bottom
      return top | (bits(g) & 0xFFFF000000000000u) | (bits(g) & 0xFFu);
    default:
      return top | bits(g);
  }
}

inline std::uint16_t sign(engine& g) { return (bits(g) & 1) != 0 ? 0x8000 : 0; }

inline extended with_field(engine& g, int field) {
  if (field <= 0) return extended::from_bits(sign(g), significand(g) >> between(g, 1, 63));
  if (field >= extended::max_field) field = extended::max_field - 1;
  return extended::from_bits(static_cast<std::uint16_t>(sign(g) | field), significand(g));
}

// A significand whose bits below the top one sit at the bottom: added to a
// value 62 to 130 binades larger, they fall just beside or below the
// 64-bit result and only its sticky part sees them.
inline extended with_low_bits(engine& g, int field) {
  const std::uint64_t low =
      between(g, 0, 1) != 0 ? bits(g) >> between(g, 48, 63) : std::uint64_t{1} << between(g, 0, 8);
  if (field <= 0) return extended::from_bits(sign(g), low | 1);
  return extended::from_bits(static_cast<std::uint16_t>(sign(g) | std::min(field, extended::max_field - 1)),
                             extended::integer_bit | low);
}

// One operand of any class.
inline extended any(engine& g) {
  const std::uint16_t s = sign(g);
  switch (between(g, 0, 15)) {
    case 0:
      return extended::from_bits(s, 0);  // zero
    case 1:
      return extended::from_bits(s, significand(g) >> between(g, 1, 63));  // denormal
    case 2:
      return extended::from_bits(s, between(g, 0, 1) != 0 ? 1 : ~std::uint64_t{0} >> 1);  // the extreme denormals
    case 3:
      return with_field(g, between(g, 1, 70));  // near underflow
    case 4:
      return with_field(g, extended::max_field - between(g, 1, 70));  // near overflow
    case 5:
      return extended::infinity(s != 0);
    case 6: {  // NaNs, quiet and signalling, with payloads
      std::uint64_t m = extended::integer_bit | (bits(g) >> 1);
      if (between(g, 0, 1) != 0) m &= ~(std::uint64_t{1} << 62);
      if ((m & ~extended::integer_bit) == 0) m |= 1;
      return extended::from_bits(static_cast<std::uint16_t>(s | extended::max_field), m);
    }
    case 7:
      return with_field(g, extended::bias + between(g, -70, 70));  // ordinary sizes
    case 8:  // now and then an encoding the x87 refuses, or a pseudo-denormal
      if (between(g, 0, 7) == 0) {
        const std::uint64_t m = bits(g);
        return between(g, 0, 1) != 0 ? extended::from_bits(s | static_cast<std::uint16_t>(between(g, 1, 0x7FFF)),
                                                           m & ~extended::integer_bit)
                                     : extended::from_bits(s, m | extended::integer_bit);
      }
      return with_field(g, extended::bias + between(g, -70, 70));
    default:
      return with_field(g, between(g, 1, extended::max_field - 1));
  }
}

// One operand of a class the program's own operations can make: no
// encoding that the x87 refuses, no pseudo-denormal.
inline extended canonical(engine& g) {
  for (;;) {
    const extended x = any(g);
    if (!x.is_unsupported() && !x.is_pseudo_denormal()) return x;
  }
}

// A second operand to go with `a` for `op` ('*', '/', '+'): often one whose
// result lies at the edge of the range, or close to `a` for sums.
inline extended partner(engine& g, extended a, char op) {
  if (!a.is_finite() || a.is_zero() || between(g, 0, 2) == 0) return any(g);
  const int fa = a.is_denormal() ? 1 - std::countl_zero(a.significand()) : a.exponent_field();
  const int near_edge = between(g, -3, 3);
  switch (op) {
    case '*': {  // fa + fb - bias near 0 or near the top
      const int target = between(g, 0, 1) != 0 ? near_edge : extended::max_field + near_edge;
      return with_field(g, target - fa + extended::bias);
    }
    case '/': {  // fa - fb + bias near 0 or near the top
      const int target = between(g, 0, 1) != 0 ? near_edge : extended::max_field + near_edge;
      return with_field(g, fa - target + extended::bias);
    }
    default: {  // exponents 0 to 130 apart, or the same significand
      if (between(g, 0, 3) == 0) return extended::from_bits(sign(g) | a.exponent_field(), a.significand());
      if (between(g, 0, 2) == 0) return with_low_bits(g, fa - between(g, 62, 130));
      return with_field(g, fa - between(g, -2, 130));
    }
  }
}

}  // namespace zor::operands
