#include "num/number_conversion.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "calc/formula_sites.hpp"
#include "num/pow10.hpp"
#include "num/real6.hpp"
#include "support/long_double_api.hpp"

namespace zor {
namespace {

// Values written as the x87 unit reads the literals.
#if defined(__x86_64__)
using testing::to_long_double;
const auto converted = testing::ld::convert_token;
const auto scaled = testing::ld::scale_pow10;

TEST(NumberConversion, ConversionRoundsOnceAtTheEnd) {
  // 4.7e-3: 47 scaled by 10^-4, one rounding; slightly below 4.7e-3 once stored.
  EXPECT_EQ(converted("4.7e-3"), 47.0L / 1e4L);
  EXPECT_LT(to_long_double(unpack_real6(pack_real6(*convert_token("4.7e-3"), sites::store_r1_ohms))), 4.7e-3L);
  // An underflow is no failure: a denormal, or zero.
  EXPECT_GT(*converted("1e-4940"), 0.0L);
  EXPECT_EQ(*converted("1e-4960"), 0.0L);
  EXPECT_TRUE(std::signbit(*converted("-0")));
}

TEST(NumberConversion, ScalingMultipliesBySmallAndBinaryPowers) {
  EXPECT_EQ(scaled(3, 0), 3);
  EXPECT_EQ(scaled(3, 7), 3e7L);
  EXPECT_EQ(scaled(3, -7), 3e-7L);
  EXPECT_EQ(scaled(1, 27), 1e3L * 1e8L * 1e16L);
  EXPECT_EQ(scaled(1, 4096), 1e4096L);
  EXPECT_EQ(scaled(1, -4096), 1 / 1e4096L);
  EXPECT_EQ(scaled(1e-10L, 4932), 1e-10L * 1e4096L * (1e4L * 1e64L * 1e256L * 1e512L));
  EXPECT_EQ(scaled(1, -4940), 1 / 1e4096L / (1e4L * 1e8L * 1e64L * 1e256L * 1e512L));
  EXPECT_EQ(scaled(1, -4951), 0);  // below the smallest denormal
  EXPECT_TRUE(std::isinf(scaled(1, 10000)));
  EXPECT_EQ(scaled(1, -10000), 0);
}
#endif

}  // namespace
}  // namespace zor
