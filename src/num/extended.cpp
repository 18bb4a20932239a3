#include "num/extended.hpp"

#include "num/x87_rules.hpp"

#include <bit>
#include <cstdint>

// The extended type's operations on everything but two normal numbers, and
// rounding at the edges of the normal range; the common case is inline in
// num/extended_paths.hpp.
namespace zor::extended_paths {
namespace {

using x87_rules::invalid_operation;

// Any finite non-zero operand, a denormal normalised.
unpacked unpack(const extended& x) {
  if (x.exponent_field() != 0) return {x.significand(), x.exponent_field() - extended::bias};
  const int shift = std::countl_zero(x.significand());
  return {x.significand() << shift, 1 - extended::bias - shift};
}

// Rounds (m + rest / 2^64) x 2^(field - bias - 63), m's top bit set, at
// a field of at most max_field - 2, in the normal range or below it,
// without a branch on which: below it, the significand is shifted to the
// exponent of the smallest normal and rounded there, and a carry into the
// top bit makes the smallest normal value. The result is tiny, for the
// underflow flag, only when rounding at full precision would not have
// lifted it to the smallest normal.
[[gnu::always_inline]] inline extended round_low(std::uint16_t sign, int field, std::uint64_t m, std::uint64_t rest,
                                                 fp_flags& raised) {
  // Plain bit arithmetic: a branch on it would be a guess.
  const int d = (1 - field) & ~((1 - field) >> 31);
  const bool below = d != 0;
  // Shifted out, rest is sticky only: its top bit lies below the half.
  const u128 s = shift_right_jammed(m, d);
  const std::uint64_t cut = pick(below, s.lo | static_cast<std::uint64_t>(rest != 0), rest);
  std::uint64_t kept = 0;
  // A carry out of the top only in the normal range, from all ones.
  const bool carry = __builtin_add_overflow(s.hi, round_up(s.hi, cut), &kept);
  const bool full_precision_carries = field == 0 && m == ~std::uint64_t{0} && rest >= top_bit;
  const unsigned tiny = static_cast<unsigned>(below & !full_precision_carries);
  raised |= static_cast<fp_flags>((fp::inexact | fp::underflow * tiny) * static_cast<unsigned>(cut != 0));
  const std::uint64_t out_field = pick(below, kept >> 63, static_cast<std::uint64_t>(field) + carry);
  const std::uint64_t out_m = kept | static_cast<std::uint64_t>(carry) << 63;
  return extended::from_bits(static_cast<std::uint16_t>(sign | out_field), out_m);
}

// The same at either edge of the normal range: below it, or where the
// result may overflow to infinity.
extended edge_body(std::uint16_t sign, int field, std::uint64_t m, std::uint64_t rest, fp_flags& raised) {
  if (field < 1) return round_low(sign, field, m, rest, raised);
  if (field < extended::max_field) {
    const extended r = round_in_range(sign, field, m, rest, raised);
    if (r.is_finite()) return r;
  }
  raised |= fp::overflow | fp::inexact;
  return extended::infinity(sign != 0);
}

extended mul_body(extended a, extended b, fp_flags& raised) {
  if (x87_rules::refused(a, b)) return invalid_operation(raised);
  if (a.is_nan() || b.is_nan()) return x87_rules::propagate_nan(a, b, raised);
  const bool negative = a.negative() != b.negative();
  if (!a.is_finite() || !b.is_finite()) {
    if (a.is_zero() || b.is_zero()) return invalid_operation(raised);
    x87_rules::flag_denormal_operands(a, b, raised);
    return extended::infinity(negative);
  }
  x87_rules::flag_denormal_operands(a, b, raised);
  if (a.is_zero() || b.is_zero()) return signed_zero(negative);
  // A denormal among the operands: the product lies below 4, far from the
  // top of the range, and often below the normal range.
  const product p = multiply_significands(unpack(a), unpack(b));
  return round_low(negative ? 0x8000 : 0, p.e + extended::bias, p.m, p.rest, raised);
}

extended div_body(extended a, extended b, fp_flags& raised) {
  if (x87_rules::refused(a, b)) return invalid_operation(raised);
  if (a.is_nan() || b.is_nan()) return x87_rules::propagate_nan(a, b, raised);
  const bool negative = a.negative() != b.negative();
  if (!a.is_finite()) {
    if (!b.is_finite()) return invalid_operation(raised);
    x87_rules::flag_denormal_operands(b, b, raised);
    return extended::infinity(negative);
  }
  if (!b.is_finite()) {
    x87_rules::flag_denormal_operands(a, a, raised);
    return signed_zero(negative);
  }
  if (b.is_zero()) {
    if (a.is_zero()) return invalid_operation(raised);
    raised |= fp::divide_by_zero;  // a denormal dividend raises nothing more
    return extended::infinity(negative);
  }
  x87_rules::flag_denormal_operands(a, b, raised);
  if (a.is_zero()) return signed_zero(negative);
  return divide_magnitudes(negative, unpack(a), unpack(b), raised);
}

extended sum_body(extended a, extended b, bool b_negative, fp_flags& raised) {
  if (x87_rules::refused(a, b)) return invalid_operation(raised);
  // As the x87 does, a NaN keeps its sign through the subtraction.
  if (a.is_nan() || b.is_nan()) return x87_rules::propagate_nan(a, b, raised);
  if (b.negative() != b_negative) b = -b;
  if (!a.is_finite() || !b.is_finite()) {
    if (!a.is_finite() && !b.is_finite() && a.negative() != b.negative()) return invalid_operation(raised);
    x87_rules::flag_denormal_operands(a, b, raised);
    return a.is_finite() ? b : a;
  }
  x87_rules::flag_denormal_operands(a, b, raised);
  if (a.is_zero() && b.is_zero()) return signed_zero(a.negative() && b.negative());
  if (a.is_zero() || b.is_zero()) return x87_rules::as_read(a.is_zero() ? b : a);
  return add_or_subtract_magnitudes(a.negative(), b.negative(), unpack(a), unpack(b), raised);
}

extended round_body(extended a, fp_flags& raised) {
  if (x87_rules::refused(a, a)) return invalid_operation(raised);
  if (a.is_nan()) return x87_rules::propagate_nan(a, a, raised);
  return a;
}

// One of the above with the caller's flags so far, given back with the
// result.
template <class Body, class... Args>
flagged flagging(unsigned raised, Body body, Args... args) {
  fp_flags f = static_cast<fp_flags>(raised);
  const extended r = body(args..., f);
  return {r.significand(), r.sign_and_exponent() | static_cast<std::uint64_t>(f) << 16};
}

}  // namespace

flagged round_at_an_edge(std::uint16_t sign, int field, std::uint64_t m, std::uint64_t rest, unsigned raised) {
  return flagging(raised, edge_body, sign, field, m, rest);
}
flagged mul_special(extended a, extended b, unsigned raised) { return flagging(raised, mul_body, a, b); }
flagged div_special(extended a, extended b, unsigned raised) { return flagging(raised, div_body, a, b); }
flagged sum_special(extended a, extended b, bool b_negative, unsigned raised) {
  return flagging(raised, sum_body, a, b, b_negative);
}
flagged round_special(extended a, unsigned raised) { return flagging(raised, round_body, a); }

}  // namespace zor::extended_paths
