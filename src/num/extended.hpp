// The extended format as a value type of the program's own: sign, 15-bit
// exponent with bias 16383 and a 64-bit significand with an explicit integer
// bit. Every operation rounds to nearest, ties to even, at 64 bits, and
// behaves as the x87 unit does with precision control 64 and every exception
// masked: gradual underflow to denormals, infinities on overflow, the
// indefinite NaN for an invalid operation. Instead of a status word, each
// operation ORs the exceptions it raises into a set of flags.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace zor {

// Exception flags, at the bit positions of the x87 status word.
using fp_flags = std::uint8_t;
namespace fp {
inline constexpr fp_flags invalid = 0x01;
inline constexpr fp_flags denormal_operand = 0x02;
inline constexpr fp_flags divide_by_zero = 0x04;
inline constexpr fp_flags overflow = 0x08;
inline constexpr fp_flags underflow = 0x10;
inline constexpr fp_flags inexact = 0x20;
inline constexpr fp_flags all = 0x3F;
}  // namespace fp

class extended {
 public:
  static constexpr int bias = 16383;
  static constexpr std::uint16_t max_field = 0x7FFF;
  static constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;

  // +0.
  constexpr extended() = default;

  // Every integer of up to 64 bits is exact.
  template <std::integral I>
  constexpr extended(I value) {  // NOLINT: integers widen as they do to a floating type
    bool negative = false;
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if constexpr (std::is_signed_v<I>) {
      negative = value < 0;
      if (negative) magnitude = ~magnitude + 1;
    }
    *this = times_power_of_two(magnitude, 0, negative);
  }

  // The value with this encoding: bit 15 the sign, bits 0-14 the biased
  // exponent; the significand with its integer bit.
  static constexpr extended from_bits(std::uint16_t sign_and_exponent, std::uint64_t significand) {
    extended x;
    x.words_ = pack(sign_and_exponent, significand);
    return x;
  }

  // significand x 2^power, normalised; exact as long as the value lies in
  // the normal range (the program's constants and Real6 values all do).
  static constexpr extended times_power_of_two(std::uint64_t significand, int power, bool negative = false) {
    if (significand == 0) return from_bits(negative ? 0x8000 : 0, 0);
    const int shift = std::countl_zero(significand);
    const int field = power + 63 - shift + bias;
    return from_bits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field), significand << shift);
  }

  static constexpr extended infinity(bool negative = false) {
    return from_bits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | max_field), integer_bit);
  }
  // The NaN an invalid operation gives.
  static constexpr extended indefinite() { return from_bits(0xFFFF, 0xC000000000000000); }
  static constexpr extended largest() { return from_bits(max_field - 1, ~std::uint64_t{0}); }

  constexpr std::uint16_t sign_and_exponent() const { return static_cast<std::uint16_t>(sign_exp_word()); }
  // An int, as the 16-bit field would be in any expression, taken from the
  // whole word: no operation on 16-bit registers.
  constexpr int exponent_field() const { return static_cast<int>(sign_exp_word() & max_field); }
  constexpr std::uint64_t significand() const { return significand_word(); }
  constexpr bool negative() const { return (sign_exp_word() & 0x8000) != 0; }

  constexpr bool is_zero() const { return exponent_field() == 0 && significand() == 0; }
  constexpr bool is_denormal() const { return exponent_field() == 0 && significand() != 0; }
  constexpr bool is_finite() const { return exponent_field() != max_field; }
  constexpr bool is_infinite() const { return exponent_field() == max_field && significand() == integer_bit; }
  constexpr bool is_nan() const { return exponent_field() == max_field && significand() != integer_bit; }
  // An encoding the x87 unit refuses as an operand (an unnormal, or a
  // pseudo-infinity or pseudo-NaN): a non-zero exponent without the integer
  // bit. No operation makes one.
  constexpr bool is_unsupported() const { return exponent_field() != 0 && (significand() & integer_bit) == 0; }
  // A zero exponent with the integer bit set: the x87 unit takes it as the
  // normal value of exponent field 1. No operation makes one.
  constexpr bool is_pseudo_denormal() const { return exponent_field() == 0 && (significand() & integer_bit) != 0; }

  // b with 2^b <= |x| < 2^(b+1), for a finite non-zero value.
  constexpr int power_of_two() const {
    if (exponent_field() != 0) return exponent_field() - bias;
    return 1 - bias - std::countl_zero(significand());
  }

  // |x| for an integer value below 2^64; the fraction of any other value of
  // that range is cut off.
  constexpr std::uint64_t to_uint64() const {
    const int b = power_of_two();
    if (is_zero() || b < 0) return 0;
    return significand() >> (63 - b);
  }

  constexpr extended operator-() const { return from_bits(sign_and_exponent() ^ 0x8000, significand()); }
  constexpr extended abs() const { return from_bits(exponent_field(), significand()); }

  // The same encoding, bit for bit (unlike ==, which has -0 == +0 and NaN
  // equal to nothing).
  constexpr bool same_bits(const extended& o) const {
    return sign_exp_word() == o.sign_exp_word() && significand() == o.significand();
  }

  // Ordered as the values are; a NaN is unordered with everything.
  friend constexpr std::partial_ordering operator<=>(const extended& a, const extended& b) {
    if (a.is_nan() || b.is_nan() || a.is_unsupported() || b.is_unsupported()) {
      return std::partial_ordering::unordered;
    }
    if (a.is_zero() && b.is_zero()) return std::partial_ordering::equivalent;
    if (a.negative() != b.negative()) {
      return a.negative() ? std::partial_ordering::less : std::partial_ordering::greater;
    }
    // Same sign: the encoding orders the magnitudes, a pseudo-denormal
    // counted with the exponent it stands for.
    const auto field = [](const extended& x) { return x.is_pseudo_denormal() ? 1 : x.exponent_field(); };
    const std::strong_ordering order =
        field(a) != field(b) ? field(a) <=> field(b) : a.significand() <=> b.significand();
    if (order == 0) return std::partial_ordering::equivalent;
    return (order < 0) != a.negative() ? std::partial_ordering::less : std::partial_ordering::greater;
  }
  friend constexpr bool operator==(const extended& a, const extended& b) { return (a <=> b) == 0; }

 private:
  // Sign and exponent in a full word: a copy then moves two whole words and
  // never merges 16 bits into a register of undefined upper bits. Where the
  // compiler has a 128-bit integer, both words are one: a result is then
  // stored as two words from the registers it was made in, where two
  // separate members are often packed into a vector register first.
#if defined(__SIZEOF_INT128__)
  __extension__ typedef unsigned __int128 words;
  static constexpr words pack(std::uint64_t sign_exp, std::uint64_t m) {
    return static_cast<words>(sign_exp) << 64 | m;
  }
  constexpr std::uint64_t significand_word() const { return static_cast<std::uint64_t>(words_); }
  constexpr std::uint64_t sign_exp_word() const { return static_cast<std::uint64_t>(words_ >> 64); }
#else
  struct words {
    std::uint64_t m = 0, sign_exp = 0;
  };
  static constexpr words pack(std::uint64_t sign_exp, std::uint64_t m) { return {m, sign_exp}; }
  constexpr std::uint64_t significand_word() const { return words_.m; }
  constexpr std::uint64_t sign_exp_word() const { return words_.sign_exp; }
#endif
  words words_{};
};

// The operations, each rounding once; the exceptions raised are ORed into
// `raised`, as the x87 unit sets its sticky status flags. Defined inline in
// num/extended_paths.hpp, included at the end.
inline extended mul(extended a, extended b, fp_flags& raised);
inline extended div(extended a, extended b, fp_flags& raised);
inline extended add(extended a, extended b, fp_flags& raised);
inline extended sub(extended a, extended b, fp_flags& raised);
// To an integer, ties to even.
inline extended round_to_integer(extended a, fp_flags& raised);

// The same, where no exception matters.
inline extended operator*(extended a, extended b) {
  fp_flags ignored = 0;
  return mul(a, b, ignored);
}
inline extended operator/(extended a, extended b) {
  fp_flags ignored = 0;
  return div(a, b, ignored);
}
inline extended operator+(extended a, extended b) {
  fp_flags ignored = 0;
  return add(a, b, ignored);
}
inline extended operator-(extended a, extended b) {
  fp_flags ignored = 0;
  return sub(a, b, ignored);
}
inline extended round_to_integer(extended a) {
  fp_flags ignored = 0;
  return round_to_integer(a, ignored);
}

}  // namespace zor

#include "num/extended_paths.hpp"  // IWYU pragma: export
