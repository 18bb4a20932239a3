#include "num/pow10.hpp"

namespace zor {

// Declared extern in the header, so these definitions are the tables the
// tests read too.

// 10^0 to 10^7, exact.
constexpr extended small_powers_of_ten[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// 10^(2^i) for i = 3 to 12: 10^8 and 10^16 exact, the others the extended
// value nearest to them (sign and biased exponent, significand).
constexpr extended binary_powers_of_ten[13] = {
    0,
    0,
    0,
    100000000,
    10000000000000000,
    extended::from_bits(0x4069, 0x9DC5ADA82B70B59E),  // 10^32
    extended::from_bits(0x40D3, 0xC2781F49FFCFA6D5),  // 10^64
    extended::from_bits(0x41A8, 0x93BA47C980E98CE0),  // 10^128
    extended::from_bits(0x4351, 0xAA7EEBFB9DF9DE8E),  // 10^256
    extended::from_bits(0x46A3, 0xE319A0AEA60E91C7),  // 10^512
    extended::from_bits(0x4D48, 0xC976758681750C17),  // 10^1024
    extended::from_bits(0x5A92, 0x9E8B3B5DC53D5DE5),  // 10^2048
    extended::from_bits(0x7525, 0xC46052028A20979B),  // 10^4096
};

namespace {

constexpr extended ten_to_4096 = binary_powers_of_ten[12];

}  // namespace

extended scale_pow10(extended v, std::int16_t k16) {
  int k = k16;
  if (k > 4096) {
    v = v * ten_to_4096;
    k -= 4096;
  } else if (k < -4096) {
    v = v / ten_to_4096;
    k += 4096;
  }
  if (k == 0) return v;

  const unsigned n = static_cast<unsigned>(k < 0 ? -k : k);
  extended p = small_powers_of_ten[n & 7];
  for (int i = 3; i <= 12; ++i) {
    if ((n >> i) & 1) p = p * binary_powers_of_ten[i];
  }
  // Only a k of 8192 or more in size is left with higher bits; its power is
  // far beyond the extended range.
  for (unsigned high = n >> 13; high != 0; --high) p = p * ten_to_4096 * ten_to_4096;
  return k > 0 ? v * p : v / p;
}

}  // namespace zor
