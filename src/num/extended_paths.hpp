// The extended type's operations on two normal operands, inline, so that a
// loop of them pays no call and keeps its flags in a register; every other
// operand and every result at an edge of the range go out of line to
// extended.cpp. Included by num/extended.hpp alone.
#pragma once

#include <bit>
#include <cstdint>

#include "num/x87_rules.hpp"

namespace zor::extended_paths {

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

inline constexpr std::uint64_t top_bit = extended::integer_bit;

// A finite non-zero operand as m x 2^(e - 63) with m's top bit set.
struct unpacked {
  std::uint64_t m;
  int e;
};

// Both operands normal numbers, the common case, which each operation
// takes straight to its arithmetic; everything else goes the long way.
inline bool both_normal(const extended& a, const extended& b) {
  const unsigned fa = a.exponent_field() - 1u, fb = b.exponent_field() - 1u;
  constexpr unsigned normal_fields = extended::max_field - 1u;
  // Fields 1 to max_field - 1 (a zero field wraps around), integer bits set.
  const unsigned higher = fa > fb ? fa : fb;
  return (static_cast<unsigned>(higher < normal_fields) & ((a.significand() & b.significand()) >> 63)) != 0;
}

// c ? a : b without a branch, where the choice varies freely from one
// operation to the next; compilers often make a branch of the plain form.
// On x86-64 one conditional move, which the compiler cannot turn into a
// branch; elsewhere masks.
inline std::uint64_t pick(bool c, std::uint64_t a, std::uint64_t b) {
#if defined(__x86_64__) && defined(__GNUC__)
  asm("test %[c], %[c]\n\tcmovne %[a], %[b]" : [b] "+r"(b) : [a] "r"(a), [c] "r"(c) : "cc");
  return b;
#else
  const std::uint64_t mask = 0 - static_cast<std::uint64_t>(c);
  return (a & mask) | (b & ~mask);
#endif
}

inline unpacked unpack_normal(const extended& x) { return {x.significand(), x.exponent_field() - extended::bias}; }

inline unsigned is_normal(const extended& x) {
  return static_cast<unsigned>(static_cast<unsigned>(x.exponent_field() - 1) < extended::max_field - 1u) &
         static_cast<unsigned>(x.significand() >> 63);
}

// A zero beside a normal number, in either order: the commonest case off
// the common path, taken inline with one test; which of the two is the
// zero varies freely, so the rest goes without a branch.
struct zero_beside_normal {
  bool holds;
  bool zero_first;
};
inline zero_beside_normal zero_beside(const extended& a, const extended& b) {
  const unsigned za = a.is_zero(), zb = b.is_zero();
  return {((za & is_normal(b)) | (zb & is_normal(a))) != 0, za != 0};
}

inline extended signed_zero(bool negative) { return extended::from_bits(negative ? 0x8000 : 0, 0); }

// The shift-with-sticky step: m x 2^-d in a 128-bit window whose top bit
// is m's top bit at d = 0, whatever falls below the window jammed into its
// last bit (non-zero or not is all that rounding needs of it there).
// Without branches on d, which varies freely from one sum to the next;
// from 127 on, m stands as its top bit at the window's bottom and the rest
// as sticky: for rounding the same as m further below.
inline u128 shift_right_jammed(std::uint64_t m, int d) {
  d = 127 + ((d - 127) & ((d - 127) >> 31));  // at most 127
  const int k = d & 63;
  const std::uint64_t kept = m >> k;
  const std::uint64_t out = (m << 1) << (63 - k);  // the bits that `kept` lost, at the top
  const bool first_word = d < 64;
  return {pick(first_word, kept, std::uint64_t{0}), pick(first_word, out, kept | static_cast<std::uint64_t>(out != 0))};
}

// The left shift that sets the top bit of a non-zero hi:lo, with e lowered
// to match.
inline void normalise(u128& v, int& e) {
  if (v.hi == 0) [[unlikely]] {  // only after a cancellation, which is exact
    v = {v.lo, 0};
    e -= 64;
  }
  const int shift = std::countl_zero(v.hi);
  v = {v.hi << shift | (v.lo >> 1) >> (63 - shift), v.lo << shift};
  e -= shift;
}

inline u128 plus(u128 a, u128 b) {
  const std::uint64_t lo = a.lo + b.lo;
  return {a.hi + b.hi + static_cast<std::uint64_t>(lo < a.lo), lo};
}

// Half to even, without a branch: whether to add one unit to m, given the
// part below it with its half at the top bit.
inline std::uint64_t round_up(std::uint64_t m, std::uint64_t rest) { return rest > top_bit - (m & 1) ? 1 : 0; }

inline fp_flags inexact_if(bool cut) { return static_cast<fp_flags>(fp::inexact * static_cast<unsigned>(cut)); }

// Rounds m + rest / 2^64 to 64 bits at a field from 1 to max_field - 1;
// a carry out of all ones makes the next binade's first value.
[[gnu::always_inline]] inline extended round_in_range(std::uint16_t sign, int field, std::uint64_t m,
                                                      std::uint64_t rest, fp_flags& raised) {
  raised |= inexact_if(rest != 0);
  const std::uint64_t carry = __builtin_add_overflow(m, round_up(m, rest), &m) ? 1 : 0;
  return extended::from_bits(static_cast<std::uint16_t>(sign | (field + static_cast<int>(carry))), m | carry << 63);
}

// Out of line: the operations on everything but two normal numbers, and
// rounding at an edge of the normal range. Each takes the flags raised so
// far and gives them back with those it raises, above the sign and
// exponent of its result: two words, which come back in two registers, so
// that the caller's flags never go through memory, not even around a call.
struct flagged {
  std::uint64_t significand;
  std::uint64_t sign_exp_flags;
};
flagged mul_special(extended a, extended b, unsigned raised);
flagged div_special(extended a, extended b, unsigned raised);
// a + b with b's sign taken as `b_negative`: the sum, or the difference
// with b as it was.
flagged sum_special(extended a, extended b, bool b_negative, unsigned raised);
// Rounding an infinity, a NaN or a refused encoding.
flagged round_special(extended a, unsigned raised);
// As round_and_pack, for a field outside 1 to max_field - 2.
flagged round_at_an_edge(std::uint16_t sign, int field, std::uint64_t m, std::uint64_t rest, unsigned raised);

// x built anew from its two words for a call: the copy then comes from the
// registers the inline path has loaded them into, not from a second load
// of the whole value, which compilers make a vector load and spill.
inline extended anew(extended x) { return extended::from_bits(x.sign_and_exponent(), x.significand()); }

// Calls one of them with the flags so far, and takes the result and the
// flags back from it.
template <class Step, class... Args>
inline extended out_of_line(fp_flags& raised, Step step, Args... args) {
  const flagged r = step(args..., raised);
  raised = static_cast<fp_flags>(r.sign_exp_flags >> 16);
  return extended::from_bits(static_cast<std::uint16_t>(r.sign_exp_flags), r.significand);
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
    return out_of_line(raised, round_at_an_edge, sign, field, m, rest);
  }
  return round_in_range(sign, field, m, rest, raised);
}

// x.m y.m x 2^(x.e + y.e - 126) as (m + rest / 2^64) x 2^(e - 63), m's top
// bit set.
struct product {
  int e;
  std::uint64_t m, rest;
};
[[gnu::always_inline]] inline product multiply_significands(unpacked x, unpacked y) {
  const u128 p = multiply(x.m, y.m);
  // The product lies in [2^126, 2^128): one bit of normalisation at most.
  const unsigned below = 1 - static_cast<unsigned>(p.hi >> 63);
  return {x.e + y.e + 1 - static_cast<int>(below), p.hi << below | (p.lo >> 63 & below), p.lo << below};
}

[[gnu::always_inline]] inline extended multiply_magnitudes(bool negative, unpacked x, unpacked y, fp_flags& raised) {
  const product p = multiply_significands(x, y);
  return round_and_pack(negative, p.e, p.m, p.rest, raised);
}

[[gnu::always_inline]] inline extended divide_magnitudes(bool negative, unpacked x, unpacked y, fp_flags& raised) {
  // A quotient of 64 bits with its top bit set: x.m halved first unless it
  // is below y.m. Neither this choice nor the half below varies in any
  // way a branch could predict, hence the plain bit arithmetic.
  const std::uint64_t halved = static_cast<std::uint64_t>(x.m >= y.m);
  const u128 n{x.m >> halved, (x.m << 63) & (0 - halved)};
  std::uint64_t r = 0;
  const std::uint64_t q = divide(n, y.m, r);
  // The remainder against half the divisor gives the half and what is below.
  const std::uint64_t other = y.m - r;
  const std::uint64_t rest =
      static_cast<std::uint64_t>(r >= other) << 63 | static_cast<std::uint64_t>((r != 0) & (r != other));
  return round_and_pack(negative, x.e - y.e - 1 + static_cast<int>(halved), q, rest, raised);
}

// |a| + |b| or |a| - |b| in one path without a branch on which, as the
// signs make it. Both magnitudes sit one bit below the top of a 128-bit
// window, the smaller shifted by the exponents' difference with the
// sticky step, so that a sum cannot overflow it; the jammed last bit lies
// far enough below the rounding point, which a difference moves at most
// two bits down unless the exponents are within one, when nothing is cut.
// The sign is a's, flipped when |b| is the larger in a difference.
[[gnu::always_inline]] inline extended add_or_subtract_magnitudes(bool a_negative, bool b_negative, unpacked a,
                                                                  unpacked b, fp_flags& raised) {
  const bool subtract = a_negative != b_negative;
  const int a_above = a.e - b.e;
  const bool swap = a_above < static_cast<int>(a.m < b.m);  // |b| > |a|
  const std::uint64_t large_m = pick(swap, b.m, a.m), small_m = pick(swap, a.m, b.m);
  const int d = a_above < 0 ? -a_above : a_above;
  const u128 large{large_m >> 1, large_m << 63};
  // The smaller one negated for a difference: ~x + 1 in both words.
  const std::uint64_t flip = 0 - static_cast<std::uint64_t>(subtract);
  const u128 small = shift_right_jammed(small_m, d + 1);
  u128 v = plus(large, plus({small.hi ^ flip, small.lo ^ flip}, {0, flip & 1}));
  if ((v.hi | v.lo) == 0) [[unlikely]]
    return signed_zero(false);  // exact cancellation
  int e = (a.e > b.e ? a.e : b.e) + 1;
  normalise(v, e);
  return round_and_pack(a_negative != (swap & subtract), e, v.hi, v.lo, raised);
}

// What rounding to an integer adds and cuts, by the number of fraction
// bits clamped to 0 to 65: the fraction's bits; the addend of just under
// one half; the bit of the whole part's units, which adds one more when it
// is odd; and the bits of the sign and exponent that stay (all of them,
// but where the result may be zero the sign alone, unless a carry lifts
// it). With no fraction nothing is added or cut; with more than 64 bits of
// it (below one half, a denormal's zero field included) every bit is cut
// and nothing added, which leaves zero. Loaded rather than computed: the
// load units are idle where the arithmetic units are not.
struct rounding_masks {
  static constexpr unsigned size = 66;
  std::uint64_t fraction[size], half[size], unit[size], kept[size];
};
inline constexpr rounding_masks masks_for_rounding = [] {
  rounding_masks t{};
  for (unsigned f = 0; f < rounding_masks::size; ++f) {
    t.fraction[f] = f >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << f) - 1;
    t.half[f] = f >= 1 && f <= 64 ? (std::uint64_t{1} << (f - 1)) - 1 : 0;
    t.unit[f] = f >= 1 && f < 64 ? std::uint64_t{1} << f : 0;
    t.kept[f] = f < 64 ? 0xFFFF : 0x8000;
  }
  return t;
}();

// A finite value the unit accepts: a normal number, a zero, a denormal or
// a pseudo-denormal; rounding takes all of these the same way. One
// comparison: the field at most max_field - 1 with the integer bit, at
// most 0 without it.
inline bool finite_accepted(const extended& a) {
  const unsigned top_field = 0u - static_cast<unsigned>(a.significand() >> 63);
  return static_cast<unsigned>(a.exponent_field()) <= (top_field & (extended::max_field - 1u));
}

// a rounded to an integer, half to even, for a finite a the unit accepts,
// without a branch on its exponent, which varies freely, nor on its
// class: just under one half added, one more when the whole part is odd,
// the fraction cut off; a carry out of the top makes the next power of
// two.
inline extended round_finite(extended a, fp_flags& raised) {
  const std::uint64_t m = a.significand();
  const unsigned sign_exp = a.sign_and_exponent();
  const unsigned field = static_cast<unsigned>(a.exponent_field());
  int f = static_cast<int>(extended::bias + 63u - field);  // fraction bits
  f = f < 0 ? 0 : f;                                       // two conditional moves, in this form
  f = f > 65 ? 65 : f;
  const rounding_masks& t = masks_for_rounding;
  const std::uint64_t fraction = t.fraction[f];
  std::uint64_t sum = 0;
  const bool carry = __builtin_add_overflow(m, t.half[f] + ((m & t.unit[f]) >> (f & 63)), &sum);
  const std::uint64_t out = (sum & ~fraction) | static_cast<std::uint64_t>(carry) << 63;
  // A denormal (or pseudo-denormal) is always cut, to zero: its flag goes
  // with the inexact one.
  static_assert(fp::inexact == 0x20 && fp::denormal_operand == 0x02);
  const unsigned if_cut = 0x20 | ((field - 1) >> 30 & 2);  // field 0 wraps round to the top bits
  raised |= static_cast<fp_flags>(if_cut & (0 - static_cast<unsigned>((m & fraction) != 0)));
  // The sign stays, on a zero too; a carry cannot reach it.
  const std::uint64_t kept = t.kept[f] | (0 - static_cast<std::uint64_t>(carry));
  return extended::from_bits(static_cast<std::uint16_t>((sign_exp + carry) & kept), out);
}

// a + b with b's sign taken as `b_negative`.
[[gnu::always_inline]] inline extended sum(extended a, extended b, bool b_negative, fp_flags& raised) {
  if (!both_normal(a, b)) [[unlikely]] {
    // The normal number as it is, b with its sign as taken.
    if (const zero_beside_normal z = zero_beside(a, b); z.holds) {
      const std::uint64_t b_sign_exp = static_cast<unsigned>(b.exponent_field()) | (b_negative ? 0x8000u : 0u);
      return extended::from_bits(static_cast<std::uint16_t>(pick(z.zero_first, b_sign_exp, a.sign_and_exponent())),
                                 pick(z.zero_first, b.significand(), a.significand()));
    }
    return out_of_line(raised, sum_special, anew(a), anew(b), b_negative);
  }
  return add_or_subtract_magnitudes(a.negative(), b_negative, unpack_normal(a), unpack_normal(b), raised);
}

}  // namespace zor::extended_paths

namespace zor {

inline extended mul(extended a, extended b, fp_flags& raised) {
  using namespace extended_paths;
  const bool negative = a.negative() != b.negative();
  if (!both_normal(a, b)) [[unlikely]] {
    if (zero_beside(a, b).holds) return signed_zero(negative);
    return out_of_line(raised, mul_special, anew(a), anew(b));
  }
  return multiply_magnitudes(negative, unpack_normal(a), unpack_normal(b), raised);
}

inline extended div(extended a, extended b, fp_flags& raised) {
  using namespace extended_paths;
  const bool negative = a.negative() != b.negative();
  if (!both_normal(a, b)) [[unlikely]] {
    // Zero over a number, or a number over zero: a zero, or an infinity
    // with its flag.
    if (const zero_beside_normal z = zero_beside(a, b); z.holds) {
      raised |= static_cast<fp_flags>(fp::divide_by_zero * static_cast<unsigned>(!z.zero_first));
      return extended::from_bits(
          static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | pick(z.zero_first, 0, extended::max_field)),
          pick(z.zero_first, 0, extended::integer_bit));
    }
    return out_of_line(raised, div_special, anew(a), anew(b));
  }
  return divide_magnitudes(negative, unpack_normal(a), unpack_normal(b), raised);
}

inline extended add(extended a, extended b, fp_flags& raised) {
  return extended_paths::sum(a, b, b.negative(), raised);
}
inline extended sub(extended a, extended b, fp_flags& raised) {
  return extended_paths::sum(a, b, !b.negative(), raised);
}

inline extended round_to_integer(extended a, fp_flags& raised) {
  using namespace extended_paths;
  if (!finite_accepted(a)) [[unlikely]]
    return out_of_line(raised, round_special, anew(a));
  return round_finite(a, raised);
}

}  // namespace zor
