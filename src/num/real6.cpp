#include "num/real6.hpp"

namespace zor {
namespace {

constexpr extended smallest_real6 = extended::times_power_of_two(1, -128);
constexpr std::uint64_t leading_40_bits = std::uint64_t{1} << 40;
constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << 39) - 1;

}  // namespace

Real6 pack_real6(extended x, fault_site where) {
  Real6 r;
  const extended magnitude = x.abs();
  if (magnitude < smallest_real6) return r;
  if (!magnitude.is_finite()) run_error(205, where);

  // From 2^-128 up every value is a normal extended value: the integer bit is
  // set and the exponent field is the power of two.
  int power = x.exponent_field() - extended::bias;
  const std::uint64_t significand = x.significand();
  std::uint64_t bits = significand >> 24;
  if ((significand >> 23) & 1) {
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
  if (x.negative()) r.bytes[5] |= 0x80;
  return r;
}

extended unpack_real6(Real6 r) {
  if (r.bytes[0] == 0) return 0;
  std::uint64_t fraction = 0;
  for (int i = 0; i < 5; ++i) fraction |= std::uint64_t{r.bytes[1 + i]} << (8 * i);
  fraction &= fraction_mask;
  // 40 bits fit the extended significand: exact.
  return extended::times_power_of_two(fraction | (std::uint64_t{1} << 39), r.bytes[0] - 129 - 39,
                                      (r.bytes[5] & 0x80) != 0);
}

}  // namespace zor
