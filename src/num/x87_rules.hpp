// The x87 unit's own rules beside plain IEEE arithmetic, as the extended
// type's operations follow them: which encodings it refuses, when it raises
// the denormal-operand flag, how a NaN passes through an operation, the
// indefinite NaN of an invalid operation, and the pseudo-denormal read as a
// normal value. Used by the extended type's operations alone.
#pragma once

#include <cstdint>

#include "num/extended.hpp"

namespace zor::x87_rules {

inline constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;

// An invalid operation: the flag, and the indefinite NaN as its result.
inline extended invalid_operation(fp_flags& raised) {
  raised |= fp::invalid;
  return extended::indefinite();
}

// An unsupported encoding among the operands (see
// extended::is_unsupported) makes the operation invalid.
inline bool refused(const extended& a, const extended& b) { return a.is_unsupported() || b.is_unsupported(); }

// Raised by any denormal operand, a pseudo-denormal included, even where
// the result is exact, infinite or zero; not where the operation is invalid
// or divides by zero.
inline void flag_denormal_operands(const extended& a, const extended& b, fp_flags& raised) {
  if (a.is_denormal() || b.is_denormal()) raised |= fp::denormal_operand;
}

// A signalling NaN raises invalid and is made quiet; of two NaNs the quiet
// one, or else the one with the larger significand, or else the first
// unless it is negative.
inline extended propagate_nan(const extended& a, const extended& b, fp_flags& raised) {
  const auto quieted = [](const extended& x) {
    return extended::from_bits(x.sign_and_exponent(), x.significand() | quiet_bit);
  };
  const auto signalling = [](const extended& x) { return x.is_nan() && (x.significand() & quiet_bit) == 0; };
  if (signalling(a) || signalling(b)) raised |= fp::invalid;
  if (!b.is_nan()) return quieted(a);
  if (!a.is_nan()) return quieted(b);
  const bool a_quiet = !signalling(a), b_quiet = !signalling(b);
  if (a_quiet != b_quiet) return quieted(a_quiet ? a : b);
  const std::uint64_t ma = a.significand() & ~quiet_bit, mb = b.significand() & ~quiet_bit;
  if (ma != mb) return quieted(ma > mb ? a : b);
  return quieted(a.negative() ? b : a);
}

// An operand passed through unchanged (a sum with zero) comes out in the
// form the unit reads it: a pseudo-denormal as the normal value of
// exponent field 1.
inline extended as_read(const extended& x) {
  return x.is_pseudo_denormal() ? extended::from_bits(x.sign_and_exponent() | 1, x.significand()) : x;
}

}  // namespace zor::x87_rules
