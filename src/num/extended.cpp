#include "num/extended.hpp"

#include <bit>
#include <cstdint>
#include <utility>

namespace zor {
namespace {

// 128-bit unsigned arithmetic. The product: the compiler's where it has a
// 128-bit type, otherwise (32-bit processors) a form on 32-bit halves;
// ZOR_WIDE_PORTABLE selects the second anywhere, so that the tests check
// both. The quotient: one form everywhere, since the divisor is always a
// normalised significand; measured on x86-64 with g++ 12 and clang 14 it is
// quicker than the compiler's 128-bit division, a library call.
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

constexpr std::uint64_t top_bit = extended::integer_bit;
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;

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

extended signed_zero(bool negative) { return extended::from_bits(negative ? 0x8000 : 0, 0); }

// The x87's rules for NaN operands: a signalling NaN raises invalid and is
// made quiet; of two NaNs the quiet one, or else the larger significand.
extended propagate_nan(const extended& a, const extended& b, fp_flags& raised) {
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

// Rounds (m + rest / 2^64) x 2^(e - 63), m's top bit set, to the format.
// Only rest's top bit carries weight of its own (the half); any other bit
// of it stands for a non-zero part below the half.
extended round_and_pack(bool negative, int e, std::uint64_t m, std::uint64_t rest, fp_flags& raised) {
  const std::uint16_t sign = negative ? 0x8000 : 0;
  int field = e + extended::bias;
  if (field >= 1) {
    if (rest != 0) raised |= fp::inexact;
    if (rest > top_bit || (rest == top_bit && (m & 1) != 0)) {
      if (++m == 0) {
        m = top_bit;
        ++field;
      }
    }
    if (field >= extended::max_field) {
      raised |= fp::overflow | fp::inexact;
      return extended::infinity(negative);
    }
    return extended::from_bits(static_cast<std::uint16_t>(sign | field), m);
  }

  // Below the normal range: the significand is shifted to the exponent of
  // the smallest normal and rounded there. The result is tiny, for the
  // underflow flag, only when rounding at full precision would not have
  // lifted it to the smallest normal.
  const bool full_precision_carries = m == ~std::uint64_t{0} && rest >= top_bit;
  const bool tiny = !(field == 0 && full_precision_carries);
  const int shift = 1 - field;
  std::uint64_t kept, cut;  // cut: the shifted-out bits, half at its top
  if (shift < 64) {
    kept = m >> shift;
    cut = m << (64 - shift) | (rest != 0 ? (rest >> shift | ((rest & ((std::uint64_t{1} << shift) - 1)) != 0)) : 0);
  } else if (shift == 64) {
    kept = 0;
    cut = m | (rest != 0);
  } else {
    kept = 0;
    cut = 1;  // far below the half
  }
  if (cut != 0) {
    raised |= fp::inexact;
    if (tiny) raised |= fp::underflow;
  }
  if (cut > top_bit || (cut == top_bit && (kept & 1) != 0)) ++kept;
  // A carry into the top bit makes the smallest normal value.
  return extended::from_bits(static_cast<std::uint16_t>(sign | (kept >> 63)), kept);
}

bool any_denormal(const extended& a, const extended& b) { return a.is_denormal() || b.is_denormal(); }

// An unsupported encoding among the operands is an invalid operation.
bool refused(const extended& a, const extended& b, fp_flags& raised) {
  if (!a.is_unsupported() && !b.is_unsupported()) return false;
  raised |= fp::invalid;
  return true;
}

}  // namespace

extended mul(extended a, extended b, fp_flags& raised) {
  if (refused(a, b, raised)) return extended::indefinite();
  if (a.is_nan() || b.is_nan()) return propagate_nan(a, b, raised);
  const bool negative = a.negative() != b.negative();
  if (!a.is_finite() || !b.is_finite()) {
    if (a.is_zero() || b.is_zero()) {
      raised |= fp::invalid;
      return extended::indefinite();
    }
    if (any_denormal(a, b)) raised |= fp::denormal_operand;
    return extended::infinity(negative);
  }
  if (any_denormal(a, b)) raised |= fp::denormal_operand;
  if (a.is_zero() || b.is_zero()) return signed_zero(negative);

  const unpacked x = unpack(a), y = unpack(b);
  const u128 p = multiply(x.m, y.m);
  // The product lies in [2^126, 2^128): one bit of normalisation at most.
  if ((p.hi & top_bit) != 0) return round_and_pack(negative, x.e + y.e + 1, p.hi, p.lo, raised);
  return round_and_pack(negative, x.e + y.e, p.hi << 1 | p.lo >> 63, p.lo << 1, raised);
}

extended div(extended a, extended b, fp_flags& raised) {
  if (refused(a, b, raised)) return extended::indefinite();
  if (a.is_nan() || b.is_nan()) return propagate_nan(a, b, raised);
  const bool negative = a.negative() != b.negative();
  if (!a.is_finite()) {
    if (!b.is_finite()) {
      raised |= fp::invalid;
      return extended::indefinite();
    }
    if (b.is_denormal()) raised |= fp::denormal_operand;
    return extended::infinity(negative);
  }
  if (!b.is_finite()) {
    if (a.is_denormal()) raised |= fp::denormal_operand;
    return signed_zero(negative);
  }
  if (b.is_zero()) {
    if (a.is_zero()) {
      raised |= fp::invalid;
      return extended::indefinite();
    }
    raised |= fp::divide_by_zero;  // a denormal dividend raises nothing more
    return extended::infinity(negative);
  }
  if (any_denormal(a, b)) raised |= fp::denormal_operand;
  if (a.is_zero()) return signed_zero(negative);

  const unpacked x = unpack(a), y = unpack(b);
  // A quotient of 64 bits with its top bit set, and the remainder.
  int e = x.e - y.e;
  u128 n;
  if (x.m >= y.m) {
    n = {x.m >> 1, x.m << 63};
  } else {
    n = {x.m, 0};
    --e;
  }
  std::uint64_t r = 0;
  const std::uint64_t q = divide(n, y.m, r);
  // The remainder against half the divisor gives the half and what is below.
  const std::uint64_t other = y.m - r;
  std::uint64_t rest = 0;
  if (r != 0) rest = r > other ? top_bit | 1 : (r == other ? top_bit : 1);
  return round_and_pack(negative, e, q, rest, raised);
}

extended add(extended a, extended b, fp_flags& raised) {
  if (refused(a, b, raised)) return extended::indefinite();
  if (a.is_nan() || b.is_nan()) return propagate_nan(a, b, raised);
  if (!a.is_finite() || !b.is_finite()) {
    if (!a.is_finite() && !b.is_finite() && a.negative() != b.negative()) {
      raised |= fp::invalid;
      return extended::indefinite();
    }
    if (any_denormal(a, b)) raised |= fp::denormal_operand;
    return a.is_finite() ? b : a;
  }
  if (any_denormal(a, b)) raised |= fp::denormal_operand;
  if (a.is_zero() || b.is_zero()) {
    if (a.is_zero() && b.is_zero()) return signed_zero(a.negative() && b.negative());
    const extended& x = a.is_zero() ? b : a;
    // A pseudo-denormal comes out as the normal value it stands for.
    if (x.is_pseudo_denormal()) {
      return extended::from_bits(x.sign_and_exponent() | 1, x.significand());
    }
    return x;
  }

  unpacked x = unpack(a), y = unpack(b);
  bool negative = a.negative();
  if (y.e > x.e || (y.e == x.e && y.m > x.m)) {
    std::swap(x, y);
    negative = b.negative();
  }
  // Both in a 128-bit window whose top bit is worth 2^x.e; what of y falls
  // below the window only counts as a sticky part.
  const int d = x.e - y.e;
  u128 small{0, 0};
  bool sticky = false;
  if (d == 0) {
    small = {y.m, 0};
  } else if (d < 64) {
    small = {y.m >> d, y.m << (64 - d)};
  } else if (d == 64) {
    small = {0, y.m};
  } else if (d < 128) {
    small = {0, y.m >> (d - 64)};
    sticky = (y.m << (128 - d)) != 0;
  } else {
    sticky = true;
  }

  int e = x.e;
  u128 r;
  if (a.negative() == b.negative()) {
    r.lo = small.lo;
    r.hi = x.m + small.hi;
    const bool carry = r.hi < x.m;
    if (carry) {
      sticky = sticky || (r.lo & 1) != 0;
      r.lo = r.lo >> 1 | r.hi << 63;
      r.hi = r.hi >> 1 | top_bit;
      ++e;
    }
  } else {
    // x - small, less one unit at the window's bottom when a sticky part
    // is subtracted too; the sticky bit then stands for the part above it.
    const std::uint64_t borrow_in = sticky ? 1 : 0;
    r.lo = 0 - small.lo - borrow_in;
    const std::uint64_t borrow = (small.lo != 0 || borrow_in != 0) ? 1 : 0;
    r.hi = x.m - small.hi - borrow;
    if (r.hi == 0 && r.lo == 0 && !sticky) return signed_zero(false);  // exact cancellation
    // Normalise; a sticky part only exists when the shift is one bit at most.
    if (r.hi == 0) {
      r.hi = r.lo;
      r.lo = 0;
      e -= 64;
    }
    const int shift = std::countl_zero(r.hi);
    if (shift != 0) {
      r.hi = r.hi << shift | r.lo >> (64 - shift);
      r.lo <<= shift;
      e -= shift;
    }
  }
  if (sticky) r.lo |= 1;
  return round_and_pack(negative, e, r.hi, r.lo, raised);
}

extended sub(extended a, extended b, fp_flags& raised) {
  if (refused(a, b, raised)) return extended::indefinite();
  // As the x87 does, a NaN keeps its sign through the subtraction.
  if (a.is_nan() || b.is_nan()) return propagate_nan(a, b, raised);
  return add(a, -b, raised);
}

extended round_to_integer(extended a, fp_flags& raised) {
  if (refused(a, a, raised)) return extended::indefinite();
  if (a.is_nan()) return propagate_nan(a, a, raised);
  if (!a.is_finite() || a.is_zero()) return a;
  if (a.is_denormal()) raised |= fp::denormal_operand;
  const int b = a.power_of_two();
  if (b >= 63) return a;
  const bool negative = a.negative();
  const unpacked x = unpack(a);
  if (b < -1) {
    raised |= fp::inexact;
    return signed_zero(negative);
  }
  // 1 to 64 bits of fraction.
  const int shift = 63 - b;
  const std::uint64_t fraction = shift == 64 ? x.m : x.m & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  std::uint64_t whole = shift == 64 ? 0 : x.m >> shift;
  if (fraction == 0) return a;
  raised |= fp::inexact;
  if (fraction > half || (fraction == half && (whole & 1) != 0)) ++whole;
  return extended::times_power_of_two(whole, 0, negative);
}

}  // namespace zor
