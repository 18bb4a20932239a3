// The designer's numbers: 4 significant digits with an SI prefix in either
// language and encoding, exact part values, and the shortest JSON numbers.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>

#include "design/format.hpp"

namespace zor::design {
namespace {

const style english{language::english, encoding::utf8};
const style russian{language::russian, encoding::utf8};
const style english_866{language::english, encoding::cp866};

TEST(Format, FourSignificantDigitsWithAPrefix) {
  struct rounded_case {
    double v;
    unit u;
    const char* english;
    const char* russian;
  };
  // clang-format off
  const rounded_case cases[] = {
      {1106.3829787, unit::hertz, "1.106 kHz", "1,106 кГц"},
      {903.8461e-6, unit::second, "903.8 µs", "903,8 мкс"},
      {1000, unit::hertz, "1.000 kHz", "1,000 кГц"},
      {999.96, unit::hertz, "1.000 kHz", "1,000 кГц"},  // the rounding carries into the prefix
      {999.94, unit::hertz, "999.9 Hz", "999,9 Гц"},
      {0.5, unit::hertz, "500.0 mHz", "500,0 мГц"},
      {12.5e-12, unit::farad, "12.50 pF", "12,50 пФ"},
      {4.7e3, unit::ohm, "4.700 kΩ", "4,700 кОм"},
      {2.5e9, unit::hertz, "2.500 GHz", "2,500 ГГц"},
      {1e-18, unit::second, "1.000e-18 s", "1,000e-18 с"},
      {0, unit::hertz, "0 Hz", "0 Гц"},
  };
  // clang-format on
  for (const rounded_case& c : cases) {
    EXPECT_EQ(rounded_value(c.v, c.u, english), c.english);
    EXPECT_EQ(rounded_value(c.v, c.u, russian), c.russian);
  }
  EXPECT_EQ(rounded_value(903.8461e-6, unit::second, english_866), "903.8 us");
}

TEST(Format, PartsExactly) {
  EXPECT_EQ(exact_value({"47", 2}, unit::ohm, english), "4.7 kΩ");
  EXPECT_EQ(exact_value({"47", 2}, unit::ohm, russian), "4,7 кОм");
  EXPECT_EQ(exact_value({"47", 2}, unit::ohm, english_866), "4.7 kohm");
  EXPECT_EQ(exact_value({"1", -7}, unit::farad, english), "100 nF");
  EXPECT_EQ(exact_value({"1", -7}, unit::farad, russian), "100 нФ");
  EXPECT_EQ(exact_value({"22", -7}, unit::farad, english_866), "2.2 uF");
  EXPECT_EQ(exact_value({"1", 6}, unit::ohm, english), "1 MΩ");
  EXPECT_EQ(exact_value({"92", 2}, unit::ohm, english), "9.2 kΩ");
  EXPECT_EQ(exact_value({"4700001", -3}, unit::ohm, english), "4.700001 kΩ");
  EXPECT_EQ(exact_value({"15", -1}, unit::ohm, russian), "1,5 Ом");
}

TEST(Format, Percentages) {
  EXPECT_EQ(percent(0.6, false, english), "60.00 %");
  EXPECT_EQ(percent(0.6, false, russian), "60,00 %");
  EXPECT_EQ(percent(0.019607843, true, english), "+1.961 %");
  EXPECT_EQ(percent(-0.0373, true, russian), "-3,730 %");
  EXPECT_EQ(percent(-1.2e-5, true, english), "-0.001200 %");
  EXPECT_EQ(percent(0, true, english), "0 %");
  EXPECT_EQ(percent(3e-12, true, english), "+3.000e-10 %");
}

#ifdef __cpp_lib_to_chars
// The shortest round trip as the C++ library defines it, for values of every
// kind of magnitude and digit count.
TEST(Format, JsonNumbersAreTheShortestRoundTrip) {
  std::mt19937_64 random(15);
  std::vector<double> values = {1e-7,
                                1000,
                                0.1,
                                1.0 / 3,
                                2e22,
                                1e21,
                                123456789012345680000.0,
                                5e-324,
                                1.7e308,
                                0.0009038461538466436,
                                1106.3829787224531,
                                -2.5};
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v) && v != 0) values.push_back(v);
  }
  std::uniform_real_distribution<double> decade(-40, 40);
  for (int i = 0; i < 20000; ++i) values.push_back(std::pow(10.0, decade(random)));
  for (const double v : values) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    const std::string ours = json_number(v), theirs(buf, r.ptr);
    // A large integer in fixed notation: the library writes its exact
    // digits, we the shortest digits and zeros; as short, and as exact.
    if (std::fabs(v) >= 0x1p53 && ours.find_first_of(".e") == std::string::npos) {
      ASSERT_EQ(ours.size(), theirs.size()) << v;
      ASSERT_EQ(std::strtod(ours.c_str(), nullptr), v);
    } else {
      ASSERT_EQ(ours, theirs) << v;
    }
  }
}
#endif

}  // namespace
}  // namespace zor::design
