// The program's number paths on the extended type against the same paths
// computed on the x87 unit (the reference kept in tests/num/reference): the
// powers of ten, conversion of random tokens, display and storage of random
// values, bit for bit and fault for fault. x86-64 only.
#include <gtest/gtest.h>

#if defined(__x86_64__)

#include <cstdio>
#include <string>

#include "calc/formula_sites.hpp"
#include "num/number_conversion.hpp"
#include "num/number_display.hpp"
#include "num/pow10.hpp"
#include "num/real6.hpp"
#include "operand_classes.hpp"
#include "reference/x87_paths.hpp"
#include "support/extended_hex.hpp"
#include "support/scripted_terminal.hpp"
#include "support/x87.hpp"
#include "token_classes.hpp"

namespace zor {
namespace {

using testing::hex;

using x87::from_x87;
using x87::to_x87;

TEST(PathsAgainstX87, PowersOfTenAreTheNearestExtendedValues) {
  const long double literals[13] = {0,      0,      0,      1e8L,    1e16L,   1e32L,  1e64L,
                                    1e128L, 1e256L, 1e512L, 1e1024L, 1e2048L, 1e4096L};
  for (int i = 3; i <= 12; ++i) {
    EXPECT_TRUE(binary_powers_of_ten[i].same_bits(from_x87(literals[i]))) << "10^" << (1 << i);
  }
  const long double small[8] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L};
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(small_powers_of_ten[i].same_bits(from_x87(small[i]))) << "10^" << i;
}

TEST(PathsAgainstX87, ScalingByPowersOfTen) {
  operands::engine g(3);
  for (int i = 0; i < 100000; ++i) {
    const extended v = operands::canonical(g);
    const int range = operands::between(g, 0, 3) == 0 ? 32767 : operands::between(g, 0, 1) == 0 ? 5000 : 40;
    const auto k = static_cast<std::int16_t>(operands::between(g, -range, range));
    const extended want = from_x87(x87ref::scale_pow10(to_x87(v), k));
    ASSERT_TRUE(scale_pow10(v, k).same_bits(want)) << hex(v) << " x 10^" << k;
  }
}

TEST(PathsAgainstX87, ConversionOfRandomTokens) {
  tokens::engine g(5);
  for (int i = 0; i < 200000; ++i) {
    const std::string t = tokens::any(g);
    const std::optional<extended> ours = convert_token(t);
    const std::optional<long double> want = x87ref::convert_token(t);
    ASSERT_EQ(ours.has_value(), want.has_value()) << t;
    if (ours) {
      ASSERT_TRUE(ours->same_bits(from_x87(*want))) << t << ": " << hex(*ours);
    }
  }
}

TEST(PathsAgainstX87, DisplayOfRandomValues) {
  operands::engine g(9);
  for (int i = 0; i < 200000; ++i) {
    extended v;
    if (i % 2 == 0) {  // a stored value, as the calculators show them
      Real6 r;
      const std::uint64_t b = g();
      for (int j = 0; j < 6; ++j) r.bytes[j] = static_cast<std::uint8_t>(b >> (8 * j));
      v = unpack_real6(r);
    } else {
      v = operands::canonical(g);
    }
    const int width = operands::between(g, 0, 60);
    const int decimals = operands::between(g, 0, 24);
    const std::string want = x87ref::format_fixed(to_x87(v), width, decimals);
    ASSERT_EQ(std::string(format_fixed(v, width, decimals)), want) << hex(v) << " w " << width << " d " << decimals;
  }
}

TEST(PathsAgainstX87, StorageOfRandomValues) {
  static testing::scripted_terminal t;  // the console keeps pointing at it
  operands::engine g(13);
  testing::run_scripted(t, [&] {
    for (int i = 0; i < 200000; ++i) {
      // Often at the edges of the Real6 range.
      const extended v = i % 2 == 0 ? operands::canonical(g)
                                    : operands::with_field(g, extended::bias + operands::between(g, -130, 130));
      const std::optional<Real6> want = x87ref::pack_real6(to_x87(v));
      try {
        const Real6 r = pack_real6(v, sites::store_period_s);
        ASSERT_TRUE(want) << hex(v) << " stored, the x87 path ends with 205";
        ASSERT_EQ(r, *want) << hex(v);
      } catch (const testing::run_ended& e) {
        ASSERT_FALSE(want) << hex(v) << " ended with " << e.exit_code;
        ASSERT_EQ(e.exit_code, 205);
        ASSERT_EQ(e.message.substr(e.message.size() - 12), "0002:0050.\r\n");
      }
    }
  });
}

}  // namespace
}  // namespace zor

#endif
