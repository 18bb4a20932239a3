#include "num/real6.hpp"

#include <cmath>
#include <cstring>

namespace zor {
namespace {

// The extended format as the x87 unit holds it: a 64-bit significand with an
// explicit integer bit, then sign and a 15-bit exponent with bias 16383.
struct extended_parts {
  std::uint64_t significand;
  std::uint16_t sign_and_exponent;
};

extended_parts parts_of(long double x) {
  extended_parts p{};
  std::memcpy(&p.significand, &x, sizeof p.significand);
  std::memcpy(&p.sign_and_exponent, reinterpret_cast<const char*>(&x) + 8, sizeof p.sign_and_exponent);
  return p;
}

constexpr long double smallest_real6 = 0x1p-128L;
constexpr std::uint64_t leading_40_bits = std::uint64_t{1} << 40;
constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << 39) - 1;

}  // namespace

Real6 pack_real6(long double x, fault_site where) {
  Real6 r;
  const long double magnitude = std::fabs(x);
  if (magnitude < smallest_real6) return r;
  if (!std::isfinite(magnitude)) run_error(205, where);

  // From 2^-128 up every value is a normal extended value: the integer bit is
  // set and the exponent field is the power of two.
  const extended_parts p = parts_of(x);
  int power = (p.sign_and_exponent & 0x7FFF) - 16383;
  std::uint64_t bits = p.significand >> 24;
  if ((p.significand >> 23) & 1) {
    ++bits;
    if (bits == leading_40_bits) {
      bits >>= 1;
      ++power;
    }
  }
  const int exponent = power + 129;
  if (exponent > 255) run_error(205, where);

  const std::uint64_t fraction = bits & fraction_mask;
  r.bytes[0] = static_cast<std::uint8_t>(exponent);
  for (int i = 0; i < 5; ++i) r.bytes[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
  if (std::signbit(x)) r.bytes[5] |= 0x80;
  return r;
}

long double unpack_real6(Real6 r) {
  if (r.bytes[0] == 0) return 0.0L;
  std::uint64_t fraction = 0;
  for (int i = 0; i < 5; ++i) fraction |= std::uint64_t{r.bytes[1 + i]} << (8 * i);
  fraction &= fraction_mask;
  // 40 bits fit the extended significand, so both steps are exact.
  const long double value =
      std::ldexp(static_cast<long double>(fraction | (std::uint64_t{1} << 39)), r.bytes[0] - 129 - 39);
  return (r.bytes[5] & 0x80) != 0 ? -value : value;
}

}  // namespace zor
