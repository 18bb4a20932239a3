#include "num/pow10.hpp"

namespace zor {
namespace {

// 10^0 to 10^7, exact.
constexpr long double small_powers[8] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L};

// 10^(2^i) for i = 3 to 12, each the extended value nearest to it.
constexpr long double big_powers[13] = {0,      0,      0,      1e8L,    1e16L,   1e32L,  1e64L,
                                        1e128L, 1e256L, 1e512L, 1e1024L, 1e2048L, 1e4096L};

constexpr long double ten_to_4096 = big_powers[12];

}  // namespace

long double scale_pow10(long double v, std::int16_t k16) {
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
  long double p = small_powers[n & 7];
  for (int i = 3; i <= 12; ++i) {
    if ((n >> i) & 1) p = p * big_powers[i];
  }
  // Only a k of 8192 or more in size is left with higher bits; its power is
  // far beyond the extended range.
  for (unsigned high = n >> 13; high != 0; --high) p = p * ten_to_4096 * ten_to_4096;
  return k > 0 ? v * p : v / p;
}

}  // namespace zor
