// The series against the values of IEC 60063, typed here from its tables.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "design/series.hpp"

namespace zor::design {
namespace {

std::vector<int> hundredths(const std::string& table) {
  std::istringstream in(table);
  std::vector<int> out;
  for (std::string v; in >> v;) {
    const std::size_t point = v.find('.');
    std::string digits = v.substr(0, point) + v.substr(point + 1);
    digits.resize(3, '0');
    out.push_back(std::stoi(digits));
  }
  return out;
}

std::vector<int> table_of(series s) {
  const auto v = decade_values(s);
  return {v.begin(), v.end()};
}

TEST(Series, TheStandardsListsUpToE24) {
  EXPECT_EQ(table_of(series::e3), hundredths("1.0 2.2 4.7"));
  EXPECT_EQ(table_of(series::e6), hundredths("1.0 1.5 2.2 3.3 4.7 6.8"));
  EXPECT_EQ(table_of(series::e12), hundredths("1.0 1.2 1.5 1.8 2.2 2.7 3.3 3.9 4.7 5.6 6.8 8.2"));
  EXPECT_EQ(table_of(series::e24), hundredths("1.0 1.1 1.2 1.3 1.5 1.6 1.8 2.0 2.2 2.4 2.7 3.0 "
                                              "3.3 3.6 3.9 4.3 4.7 5.1 5.6 6.2 6.8 7.5 8.2 9.1"));
}

TEST(Series, TheStandardsThreeDigitLists) {
  const std::vector<int> e192 = hundredths(
      "1.00 1.01 1.02 1.04 1.05 1.06 1.07 1.09 1.10 1.11 1.13 1.14 1.15 1.17 1.18 1.20 "
      "1.21 1.23 1.24 1.26 1.27 1.29 1.30 1.32 1.33 1.35 1.37 1.38 1.40 1.42 1.43 1.45 "
      "1.47 1.49 1.50 1.52 1.54 1.56 1.58 1.60 1.62 1.64 1.65 1.67 1.69 1.72 1.74 1.76 "
      "1.78 1.80 1.82 1.84 1.87 1.89 1.91 1.93 1.96 1.98 2.00 2.03 2.05 2.08 2.10 2.13 "
      "2.15 2.18 2.21 2.23 2.26 2.29 2.32 2.34 2.37 2.40 2.43 2.46 2.49 2.52 2.55 2.58 "
      "2.61 2.64 2.67 2.71 2.74 2.77 2.80 2.84 2.87 2.91 2.94 2.98 3.01 3.05 3.09 3.12 "
      "3.16 3.20 3.24 3.28 3.32 3.36 3.40 3.44 3.48 3.52 3.57 3.61 3.65 3.70 3.74 3.79 "
      "3.83 3.88 3.92 3.97 4.02 4.07 4.12 4.17 4.22 4.27 4.32 4.37 4.42 4.48 4.53 4.59 "
      "4.64 4.70 4.75 4.81 4.87 4.93 4.99 5.05 5.11 5.17 5.23 5.30 5.36 5.42 5.49 5.56 "
      "5.62 5.69 5.76 5.83 5.90 5.97 6.04 6.12 6.19 6.26 6.34 6.42 6.49 6.57 6.65 6.73 "
      "6.81 6.90 6.98 7.06 7.15 7.23 7.32 7.41 7.50 7.59 7.68 7.77 7.87 7.96 8.06 8.16 "
      "8.25 8.35 8.45 8.56 8.66 8.76 8.87 8.98 9.09 9.20 9.31 9.42 9.53 9.65 9.76 9.88");
  ASSERT_EQ(e192.size(), 192u);
  EXPECT_EQ(table_of(series::e192), e192);
  // E96 is every second value of E192, E48 every fourth.
  std::vector<int> e96, e48;
  for (std::size_t i = 0; i < e192.size(); i += 2) e96.push_back(e192[i]);
  for (std::size_t i = 0; i < e192.size(); i += 4) e48.push_back(e192[i]);
  EXPECT_EQ(table_of(series::e96), e96);
  EXPECT_EQ(table_of(series::e48), e48);
}

TEST(Series, NamesAndTolerances) {
  EXPECT_EQ(series_named("E24"), series::e24);
  EXPECT_EQ(series_named("e192"), series::e192);
  EXPECT_EQ(series_named("E7"), std::nullopt);
  EXPECT_EQ(series_named("E"), std::nullopt);
  EXPECT_EQ(series_named("24"), std::nullopt);
  const std::pair<series, double> tolerances[] = {{series::e6, 20}, {series::e12, 10}, {series::e24, 5},
                                                  {series::e48, 2}, {series::e96, 1},  {series::e192, 0.5}};
  for (const auto& [s, percent] : tolerances) EXPECT_EQ(series_tolerance(s).to_double(), percent) << series_name(s);
}

TEST(Series, ValuesOfARangeBothEndsIncluded) {
  const std::vector<part_value> v = series_values(series::e6, 1000, 10000);
  std::vector<std::string> digits;
  for (const part_value& p : v) digits.push_back(p.exact.typed());
  EXPECT_EQ(digits, (std::vector<std::string>{"1000", "1500", "2200", "3300", "4700", "6800", "10000"}));
  // Picofarads to microfarads: exact decimals, and their nearest binary64.
  const std::vector<part_value> caps = series_values(series::e3, 100e-12, 1e-9);
  ASSERT_EQ(caps.size(), 4u);
  EXPECT_EQ(caps.front().exact, (decimal{"1", -10}));
  EXPECT_EQ(caps.front().value, 1e-10);
  EXPECT_EQ(caps.back().value, 1e-9);
  EXPECT_EQ(series_values(series::e24, 1.11e3, 1.19e3).size(), 0u);
  EXPECT_EQ(series_values(series::e192, 1e3, 1e6).size(), 3u * 192 + 1);
}

TEST(Series, Membership) {
  EXPECT_TRUE(in_series(series::e24, decimal{"47", 2}));
  EXPECT_TRUE(in_series(series::e6, decimal{"1", -7}));
  EXPECT_TRUE(in_series(series::e192, decimal{"92", -1}));
  EXPECT_FALSE(in_series(series::e192, decimal{"919", -2}));
  EXPECT_FALSE(in_series(series::e24, decimal{"475", 1}));
  EXPECT_FALSE(in_series(series::e24, decimal{"4701", 0}));
}

}  // namespace
}  // namespace zor::design
