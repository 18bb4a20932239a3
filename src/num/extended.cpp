#include "num/extended.hpp"

#include "num/x87_rules.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace zor {
namespace {

// 128-bit unsigned arithmetic. The product: the compiler's where it has a
// 128-bit type, otherwise (32-bit processors) a form on 32-bit halves. The
// quotient: the processor's division instruction on x86-64, otherwise long
// division on 32-bit digits, quicker than the compiler's 128-bit division
// (a library call), since the divisor is always a normalised significand.
// ZOR_WIDE_PORTABLE selects the second forms anywhere, so that the tests
// check both.
struct u128 {
  std::uint64_t hi;
  std::uint64_t lo;
};

#if defined(__SIZEOF_INT128__) && !defined(ZOR_WIDE_PORTABLE)
__extension__ typedef unsigned __int128 native_u128;

inline u128 multiply(std::uint64_t a, std::uint64_t b) {
  const native_u128 p = static_cast<native_u128>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
}
#else
inline u128 multiply(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_lo = a & 0xFFFFFFFFu, a_hi = a >> 32;
  const std::uint64_t b_lo = b & 0xFFFFFFFFu, b_hi = b >> 32;
  const std::uint64_t ll = a_lo * b_lo;
  const std::uint64_t lh = a_lo * b_hi;
  const std::uint64_t hl = a_hi * b_lo;
  const std::uint64_t hh = a_hi * b_hi;
  // The middle column cannot overflow: three 32-bit parts.
  const std::uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
  return {hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & 0xFFFFFFFFu)};
}
#endif

#if defined(__x86_64__) && !defined(ZOR_WIDE_PORTABLE)
// (hi:lo) / d with hi < d: the processor's own 128-by-64-bit division,
// which cannot overflow then.
inline std::uint64_t divide(u128 n, std::uint64_t d, std::uint64_t& remainder) {
  std::uint64_t q = 0;
  asm("divq %[d]" : "=a"(q), "=d"(remainder) : [d] "r"(d), "a"(n.lo), "d"(n.hi) : "cc");
  return q;
}
#else
// (hi:lo) / d with hi < d and d's top bit set: long division in two 32-bit
// digits, each estimated from the divisor's top half and corrected at most
// twice.
inline std::uint64_t divide(u128 n, std::uint64_t d, std::uint64_t& remainder) {
  constexpr std::uint64_t base = std::uint64_t{1} << 32;
  const std::uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFFu;
  const std::uint64_t n1 = n.lo >> 32, n0 = n.lo & 0xFFFFFFFFu;

  std::uint64_t q1 = n.hi / d1;
  std::uint64_t rhat = n.hi - q1 * d1;
  while (q1 >= base || q1 * d0 > (rhat << 32 | n1)) {
    --q1;
    rhat += d1;
    if (rhat >= base) break;
  }
  const std::uint64_t mid = (n.hi << 32 | n1) - q1 * d;  // modulo 2^64, as the remainder is below d

  std::uint64_t q0 = mid / d1;
  rhat = mid - q0 * d1;
  while (q0 >= base || q0 * d0 > (rhat << 32 | n0)) {
    --q0;
    rhat += d1;
    if (rhat >= base) break;
  }
  remainder = (mid << 32 | n0) - q0 * d;
  return q1 << 32 | q0;
}
#endif

constexpr std::uint64_t top_bit = extended::integer_bit;

using x87_rules::invalid_operation;

// A finite non-zero operand as m x 2^(e - 63) with m's top bit set.
struct unpacked {
  std::uint64_t m;
  int e;
};

unpacked unpack(const extended& x) {
  if (x.exponent_field() != 0) return {x.significand(), x.exponent_field() - extended::bias};
  const int shift = std::countl_zero(x.significand());
  return {x.significand() << shift, 1 - extended::bias - shift};
}

// Both operands normal numbers, the common case, which each operation
// takes straight to its arithmetic; everything else goes the long way.
bool both_normal(const extended& a, const extended& b) {
  const unsigned fa = a.exponent_field() - 1u, fb = b.exponent_field() - 1u;
  constexpr unsigned normal_fields = extended::max_field - 1u;
  return ((fa < normal_fields) & (fb < normal_fields) & ((a.significand() & b.significand()) >> 63)) != 0;
}

// c ? a : b without a branch, where the choice varies freely from one
// operation to the next; compilers often make a branch of the plain form.
inline std::uint64_t pick(bool c, std::uint64_t a, std::uint64_t b) {
  const std::uint64_t mask = 0 - static_cast<std::uint64_t>(c);
  return (a & mask) | (b & ~mask);
}
inline int pick_int(bool c, int a, int b) {
  const int mask = -static_cast<int>(c);
  return (a & mask) | (b & ~mask);
}
inline unpacked pick(bool c, unpacked a, unpacked b) { return {pick(c, a.m, b.m), pick_int(c, a.e, b.e)}; }

unpacked unpack_normal(const extended& x) { return {x.significand(), x.exponent_field() - extended::bias}; }

extended signed_zero(bool negative) { return extended::from_bits(negative ? 0x8000 : 0, 0); }

// The shift-with-sticky steps. A value in a 128-bit window keeps whatever
// falls below the window only as a sticky part: non-zero or not.
struct window {
  u128 bits;
  bool sticky;
};

// m x 2^-d in a window whose top bit is m's top bit at d = 0. Without
// branches on d, which varies freely from one sum to the next.
// From 127 on, m stands as its top bit at the window's bottom and the rest
// as sticky: for rounding the same as m below the window, all sticky.
window shift_right_with_sticky(std::uint64_t m, int d) {
  d = 127 + ((d - 127) & ((d - 127) >> 31));  // at most 127
  const int k = d & 63;
  const std::uint64_t kept = m >> k;
  const std::uint64_t out = (m << 1) << (63 - k);  // the bits that `kept` lost, at the top
  const bool first_word = d < 64;
  return {{pick(first_word, kept, std::uint64_t{0}), pick(first_word, out, kept)}, !first_word && out != 0};
}

// hi:lo shifted left until hi's top bit is set, with e lowered to match;
// hi:lo is not zero.
void normalise(std::uint64_t& hi, std::uint64_t& lo, int& e) {
  if (hi == 0) {
    hi = lo;
    lo = 0;
    e -= 64;
  }
  const int shift = std::countl_zero(hi);
  hi = hi << shift | (lo >> 1) >> (63 - shift);
  lo <<= shift;
  e -= shift;
}

// Half to even, without a branch: whether to add one unit to m, given the
// part below it with its half at the top bit.
std::uint64_t round_up(std::uint64_t m, std::uint64_t rest) { return rest > top_bit - (m & 1) ? 1 : 0; }

fp_flags inexact_if(bool cut) { return static_cast<fp_flags>(fp::inexact * static_cast<unsigned>(cut)); }

// m + rest / 2^64 shifted right by d >= 1 (rest as round_and_pack takes
// it): the whole part, and the part shifted out with its half at the top,
// whatever falls below that only as a sticky last bit.
struct shifted_out {
  std::uint64_t kept, cut;
};
shifted_out shift_out_with_sticky(std::uint64_t m, std::uint64_t rest, int d) {
  if (d > 64) return {0, 1};  // far below the half
  if (d == 64) return {0, m | (rest != 0)};
  const std::uint64_t rest_part = rest >> d | ((rest & ((std::uint64_t{1} << d) - 1)) != 0);
  return {m >> d, m << (64 - d) | rest_part};
}

// Below the normal range: the significand is shifted to the exponent of
// the smallest normal and rounded there. The result is tiny, for the
// underflow flag, only when rounding at full precision would not have
// lifted it to the smallest normal.
[[gnu::noinline]] extended round_below_normal(std::uint16_t sign, int field, std::uint64_t m, std::uint64_t rest,
                                              fp_flags& raised) {
  const bool full_precision_carries = m == ~std::uint64_t{0} && rest >= top_bit;
  const bool tiny = !(field == 0 && full_precision_carries);
  auto [kept, cut] = shift_out_with_sticky(m, rest, 1 - field);
  if (cut != 0) raised |= tiny ? fp::inexact | fp::underflow : fp::inexact;
  kept += round_up(kept, cut);
  // A carry into the top bit makes the smallest normal value.
  return extended::from_bits(static_cast<std::uint16_t>(sign | (kept >> 63)), kept);
}

// Rounds m + rest / 2^64 to 64 bits at a field from 1 to max_field - 1;
// a carry out of all ones makes the next binade's first value.
[[gnu::always_inline]] inline extended round_in_range(std::uint16_t sign, int field, std::uint64_t m,
                                                      std::uint64_t rest, fp_flags& raised) {
  raised |= inexact_if(rest != 0);
  m += round_up(m, rest);
  const std::uint64_t carry = m == 0 ? 1 : 0;
  return extended::from_bits(static_cast<std::uint16_t>(sign | (field + static_cast<int>(carry))), m | carry << 63);
}

// The same at either edge of the normal range: below it, or where the
// result may overflow to infinity.
[[gnu::noinline]] extended round_at_an_edge(std::uint16_t sign, int field, std::uint64_t m, std::uint64_t rest,
                                            fp_flags& raised) {
  if (field < 1) return round_below_normal(sign, field, m, rest, raised);
  if (field < extended::max_field) {
    const extended r = round_in_range(sign, field, m, rest, raised);
    if (r.is_finite()) return r;
  }
  raised |= fp::overflow | fp::inexact;
  return extended::infinity(sign != 0);
}

// Rounds (m + rest / 2^64) x 2^(e - 63), m's top bit set, to the format.
// Only rest's top bit carries weight of its own (the half); any other bit
// of it stands for a non-zero part below the half.
[[gnu::always_inline]] inline extended round_and_pack(bool negative, int e, std::uint64_t m, std::uint64_t rest,
                                                      fp_flags& raised) {
  const std::uint16_t sign = negative ? 0x8000 : 0;
  const int field = e + extended::bias;
  // One test for both edges: fields 1 to max_field - 2 stay finite and
  // normal even after a carry.
  if (static_cast<unsigned>(field - 1) >= extended::max_field - 2u) {
    return round_at_an_edge(sign, field, m, rest, raised);
  }
  return round_in_range(sign, field, m, rest, raised);
}

[[gnu::always_inline]] inline extended multiply_magnitudes(bool negative, unpacked x, unpacked y, fp_flags& raised) {
  const u128 p = multiply(x.m, y.m);
  // The product lies in [2^126, 2^128): one bit of normalisation at most.
  const unsigned below = 1 - static_cast<unsigned>(p.hi >> 63);
  return round_and_pack(negative, x.e + y.e + 1 - static_cast<int>(below), p.hi << below | (p.lo >> 63 & below),
                        p.lo << below, raised);
}

[[gnu::always_inline]] inline extended divide_magnitudes(bool negative, unpacked x, unpacked y, fp_flags& raised) {
  // A quotient of 64 bits with its top bit set: x.m halved first unless it
  // is below y.m.
  const unsigned halved = x.m >= y.m ? 1 : 0;
  const u128 n{x.m >> halved, halved != 0 ? x.m << 63 : 0};
  std::uint64_t r = 0;
  const std::uint64_t q = divide(n, y.m, r);
  // The remainder against half the divisor gives the half and what is below.
  const std::uint64_t other = y.m - r;
  const std::uint64_t rest = (r >= other ? top_bit : 0) | (r != 0 && r != other ? 1 : 0);
  return round_and_pack(negative, x.e - y.e - 1 + static_cast<int>(halved), q, rest, raised);
}

// |a| + |b| or |a| - |b| in one path without a branch on which, as the
// signs make it: the smaller magnitude, aligned with the shift-with-sticky
// step, is added, or its complement is (x + ~y + 1 = x - y), less one
// unit at the window's bottom when a sticky part is subtracted too; the
// sticky bit then stands for the part above it. A carry out of a sum
// shifts the result right by one, a difference is normalised to the left.
// The sign is a's, flipped when |b| is the larger in a difference.
[[gnu::always_inline]] inline extended add_or_subtract_magnitudes(bool a_negative, bool b_negative, unpacked a,
                                                                  unpacked b, fp_flags& raised) {
  const bool subtract = a_negative != b_negative;
  const bool swap = (b.e > a.e) | ((b.e == a.e) & (b.m > a.m));
  const unpacked x = pick(swap, b, a), y = pick(swap, a, b);
  const window small = shift_right_with_sticky(y.m, x.e - y.e);
  const std::uint64_t flip = 0 - static_cast<std::uint64_t>(subtract);
  const std::uint64_t carry_in = subtract & !small.sticky;
  std::uint64_t lo = (small.bits.lo ^ flip) + carry_in;
  const std::uint64_t low_carry = lo < carry_in ? 1 : 0;
  const std::uint64_t partial = x.m + (small.bits.hi ^ flip);
  std::uint64_t hi = partial + low_carry;
  const std::uint64_t carry = ((!subtract) & ((partial < x.m) | (hi < partial))) ? 1 : 0;
  // A carry out of the top: one bit to the right, the bit that falls out
  // kept as sticky.
  lo = lo >> carry | (hi & carry) << 63 | (lo & carry);
  hi = hi >> carry | carry << 63;
  int e = x.e + static_cast<int>(carry);
  if ((hi | lo | static_cast<std::uint64_t>(small.sticky)) == 0) return signed_zero(false);  // exact cancellation
  normalise(hi, lo, e);  // a sticky part only exists when the shift is one bit at most
  return round_and_pack(a_negative != (swap & subtract), e, hi, lo | static_cast<std::uint64_t>(small.sticky), raised);
}

// The operations on everything but two normal numbers.

[[gnu::noinline]] extended mul_special(extended a, extended b, fp_flags& raised) {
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
  return multiply_magnitudes(negative, unpack(a), unpack(b), raised);
}

[[gnu::noinline]] extended div_special(extended a, extended b, fp_flags& raised) {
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

// a + b with b's sign taken as `b_negative`: the sum, or the difference
// with b as it was.
[[gnu::noinline]] extended sum_special(extended a, extended b, bool b_negative, fp_flags& raised) {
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

// Everything but a normal value.
[[gnu::noinline]] extended round_special(extended a, fp_flags& raised) {
  if (x87_rules::refused(a, a)) return invalid_operation(raised);
  if (a.is_nan()) return x87_rules::propagate_nan(a, a, raised);
  if (!a.is_finite() || a.is_zero()) return a;
  x87_rules::flag_denormal_operands(a, a, raised);
  // A denormal or pseudo-denormal lies below 2^-16381: far below one half.
  raised |= fp::inexact;
  return signed_zero(a.negative());
}

}  // namespace

extended mul(extended a, extended b, fp_flags& raised) {
  if (!both_normal(a, b)) return mul_special(a, b, raised);
  return multiply_magnitudes(a.negative() != b.negative(), unpack_normal(a), unpack_normal(b), raised);
}

extended div(extended a, extended b, fp_flags& raised) {
  if (!both_normal(a, b)) return div_special(a, b, raised);
  return divide_magnitudes(a.negative() != b.negative(), unpack_normal(a), unpack_normal(b), raised);
}

extended add(extended a, extended b, fp_flags& raised) {
  if (!both_normal(a, b)) return sum_special(a, b, b.negative(), raised);
  return add_or_subtract_magnitudes(a.negative(), b.negative(), unpack_normal(a), unpack_normal(b), raised);
}

extended sub(extended a, extended b, fp_flags& raised) {
  if (!both_normal(a, b)) return sum_special(a, b, !b.negative(), raised);
  return add_or_subtract_magnitudes(a.negative(), !b.negative(), unpack_normal(a), unpack_normal(b), raised);
}

extended round_to_integer(extended a, fp_flags& raised) {
  if (!both_normal(a, a)) return round_special(a, raised);
  // f bits of fraction; from 64 on (|a| < 1) all of them, and below one
  // half nothing can round up. No branch on f, which varies freely.
  const std::uint64_t m = a.significand();
  const int f = extended::bias + 63 - a.exponent_field();
  const int s = std::clamp(f, 0, 64);
  const std::uint64_t fraction = ~(~std::uint64_t{0} << (s & 63)) | (0 - static_cast<std::uint64_t>(s >> 6));
  const bool below_half = f > 64;
  // Half to even: add just under one half, and one more when the whole
  // part is odd; a carry out of the top makes the next power of two.
  const std::uint64_t odd = (m >> (s & 63)) & static_cast<std::uint64_t>(static_cast<unsigned>(s - 1) < 63u);
  const std::uint64_t sum = m + (((fraction >> 1) + odd) & (static_cast<std::uint64_t>(below_half) - 1));
  const std::uint64_t carry = sum < m ? 1 : 0;
  const std::uint64_t whole = (sum & ~fraction) | carry << 63;
  raised |= inexact_if((m & fraction) != 0);
  const int field = whole == 0 ? 0 : a.exponent_field() + static_cast<int>(carry);
  return extended::from_bits(static_cast<std::uint16_t>((a.sign_and_exponent() & 0x8000) | field), whole);
}

}  // namespace zor
