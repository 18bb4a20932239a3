// Test-only: the processor's `long double` and the extended type, for tests
// that write their values as long double literals. On x86-64 both are the
// same 80 bits; elsewhere the value is rounded to the nearest extended one.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "num/extended.hpp"

namespace zor::testing {

inline extended to_extended(long double x) {
#if defined(__x86_64__)
  std::uint64_t m = 0;
  std::uint16_t se = 0;
  std::memcpy(&m, &x, sizeof m);
  std::memcpy(&se, reinterpret_cast<const char*>(&x) + 8, sizeof se);
  return extended::from_bits(se, m);
#else
  if (std::isnan(x)) return extended::indefinite();
  if (std::isinf(x)) return extended::infinity(std::signbit(x));
  if (x == 0) return extended::from_bits(std::signbit(x) ? 0x8000 : 0, 0);
  int e = 0;
  const long double scaled = std::ldexp(std::fabs(std::frexp(x, &e)), 64);  // [2^63, 2^64)
  std::uint64_t whole = static_cast<std::uint64_t>(scaled);
  const long double fraction = scaled - static_cast<long double>(whole);
  if (fraction > 0.5L || (fraction == 0.5L && (whole & 1) != 0)) {
    if (++whole == 0) {
      whole = extended::integer_bit;
      ++e;
    }
  }
  // Two exact steps in the normal range, the last one rounding below it.
  const extended big = extended::times_power_of_two(whole, e - 64 + 16000, std::signbit(x));
  return big * extended::times_power_of_two(1, -16000);
#endif
}

inline long double to_long_double(extended x) {
#if defined(__x86_64__)
  long double r = 0;
  const std::uint64_t m = x.significand();
  const std::uint16_t se = x.sign_and_exponent();
  std::memcpy(&r, &m, sizeof m);
  std::memcpy(reinterpret_cast<char*>(&r) + 8, &se, sizeof se);
  return r;
#else
  if (x.is_nan()) return NAN;
  if (x.is_infinite()) return x.negative() ? -HUGE_VALL : HUGE_VALL;
  if (x.is_zero()) return x.negative() ? -0.0L : 0.0L;
  const long double v = std::ldexp(static_cast<long double>(x.significand()),
                                   x.power_of_two() - 63 + (x.is_denormal() ? std::countl_zero(x.significand()) : 0));
  return x.negative() ? -v : v;
#endif
}

}  // namespace zor::testing
