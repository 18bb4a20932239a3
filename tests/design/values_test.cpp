// Values as engineers write them: every accepted form and every refusal, as
// one table.
#include <gtest/gtest.h>

#include <ostream>
#include <variant>

#include "design/values.hpp"

namespace zor::design {
namespace {

struct value_case {
  const char* text;
  quantity q;
  const char* digits;  // the expected digits, or nullptr for an error
  int exponent;
  value_problem problem = value_problem::empty;
};

void PrintTo(const value_case& c, std::ostream* os) { *os << "[" << c.text << "]"; }

constexpr auto R = quantity::resistance;
constexpr auto C = quantity::capacitance;
constexpr auto F = quantity::frequency;
constexpr auto D = quantity::duty;
constexpr auto P = quantity::percent;

value_case bad(const char* text, quantity q, value_problem p) { return {text, q, nullptr, 0, p}; }

// clang-format off
const value_case cases[] = {
    // Plain numbers in the SI unit, point or comma.
    {"4700", R, "47", 2}, {"4.7e3", R, "47", 2}, {"4.7E+3", R, "47", 2}, {"0.0000001F", C, "1", -7},
    {"4,7k", R, "47", 2}, {".5", R, "5", -1}, {"5.", R, "5", 0}, {"+10", F, "1", 1}, {"  1000  ", F, "1", 3},
    {"100e-9 F", C, "1", -7},
    // SI prefixes: M mega, m milli, meg mega, both micro signs.
    {"100n", C, "1", -7}, {"100p", C, "1", -10}, {"2.2u", C, "22", -7}, {"2.2\u00B5", C, "22", -7},
    {"2.2\u03BC", C, "22", -7}, {"1m", C, "1", -3}, {"1M", R, "1", 6}, {"1meg", R, "1", 6}, {"1MEG", R, "1", 6},
    {"1G", F, "1", 9}, {"4.7K", R, "47", 2},
    // RKM: the prefix stands for the decimal point.
    {"4k7", R, "47", 2}, {"1M5", R, "15", 5}, {"2n2", C, "22", -10}, {"1R5", R, "15", -1}, {"R47", R, "47", -2},
    {"4u7", C, "47", -7}, {"4k7\u03A9", R, "47", 2}, {"4k7 Ом", R, "47", 2},
    // Units, with or without a blank, English and Russian.
    {"4.7k\u03A9", R, "47", 2}, {"4.7 k\u2126", R, "47", 2}, {"470ohm", R, "47", 1}, {"1 Mohm", R, "1", 6},
    {"4,7 кОм", R, "47", 2}, {"4,7кОм", R, "47", 2}, {"1МОм", R, "1", 6}, {"470 Ом", R, "47", 1},
    {"0,1 мкФ", C, "1", -7}, {"100 нФ", C, "1", -7}, {"22пФ", C, "22", -12}, {"1 Ф", C, "1", 0},
    {"100nF", C, "1", -7}, {"1 kHz", F, "1", 3}, {"1кГц", F, "1", 3}, {"1 кГц", F, "1", 3}, {"2 МГц", F, "2", 6},
    {"50 Гц", F, "5", 1}, {"50Hz", F, "5", 1},
    // Duty as a fraction or in per cent; a percentage with or without its sign.
    {"60%", D, "6", -1}, {"60 %", D, "6", -1}, {"0.6", D, "6", -1}, {"0,6", D, "6", -1},
    {"5", P, "5", 0}, {"0.5%", P, "5", -1}, {"0", P, "", 0},
    // As people write them: either case where it means the same, blanks
    // and no-break spaces between groups of three and before a unit, the
    // full-width percent sign; a bare capacitance in microfarads, a bare
    // duty above 1 in per cent.
    {"0,1 мкф", C, "1", -7}, {"100пф", C, "1", -10}, {"1 кгц", F, "1", 3}, {"4,7 КОм", R, "47", 2},
    {"4к7", R, "47", 2}, {"470R", R, "47", 1}, {"470r", R, "47", 1}, {"r47", R, "47", -2}, {"4.7uf", C, "47", -7},
    {"100 pf", C, "1", -10}, {"1KHZ", F, "1", 3}, {"4.7k ohm", R, "47", 2}, {"100n F", C, "1", -7},
    {"4 700", R, "47", 2}, {"4\u00A0700", R, "47", 2}, {"4\u202F700", R, "47", 2}, {"1 000 000", F, "1", 6},
    {"1 000,5", F, "10005", -1}, {"60\u202F%", D, "6", -1}, {"60\u00A0%", D, "6", -1}, {"60\uFF05", D, "6", -1},
    {"60", D, "6", -1}, {"99.5", D, "995", -3}, {"4k7\u00A0", R, "47", 2}, {"\u00A04k7 ", R, "47", 2},
    {"1", C, "1", -6}, {"4.7", C, "47", -7}, {"1F", C, "1", 0}, {"1 f", C, "1", 0}, {"1,5 фФ", C, "15", -16},
    {"2,2 пФ", C, "22", -13}, {"1T", F, "1", 12}, {"1 mΩ", R, "1", -3}, {"1 MΩ", R, "1", 6}, {"1мОм", R, "1", -3},
    {"4,7", R, "47", -1}, {"4,70", R, "47", -1}, {"4,7000", R, "47", -1}, {"0,100", C, "1", -7},
    {"1,106 кГц", F, "1106", 0}, {"52,381 %", D, "52381", -5}, {"1 ms", quantity::time, "1", -3},
    {"2,5 с", quantity::time, "25", -1}, {"1.5e-3s", quantity::time, "15", -4},
    // Read back as the output prints them.
    {"4.7 kΩ", R, "47", 2}, {"903.8 µs", quantity::time, "9038", -7}, {"1.000e-18 F", C, "1", -18},
    {"1,000e-18 Ф", C, "1", -18}, {"12.50 pF", C, "125", -13},
    // A comma with three digits after up to three: 4.7 or 4700.
    bad("4,700", R, value_problem::ambiguous_comma), bad("1,000 Hz", F, value_problem::ambiguous_comma),
    bad("-4,700", R, value_problem::ambiguous_comma), bad("100,000k", R, value_problem::ambiguous_comma),
    // Refusals.
    bad("", R, value_problem::empty), bad("   ", C, value_problem::empty),
    bad("abc", R, value_problem::not_a_number), bad("k", R, value_problem::not_a_number),
    bad(".", R, value_problem::not_a_number), bad("1.2.3", R, value_problem::not_a_number),
    bad("1 0000", F, value_problem::not_a_number), bad("1000 000", F, value_problem::not_a_number),
    bad("4x7", R, value_problem::unknown_suffix), bad("1kk", R, value_problem::unknown_suffix),
    bad("1E", R, value_problem::unknown_suffix), bad("1R5", C, value_problem::unknown_suffix),
    bad("60m%", D, value_problem::unknown_suffix), bad("1kF", F, value_problem::wrong_unit),
    bad("100nF", R, value_problem::wrong_unit),
    bad("1 кОм", C, value_problem::wrong_unit), bad("1kHz", R, value_problem::wrong_unit),
    bad("60%", R, value_problem::wrong_unit), bad("1 Ф", F, value_problem::wrong_unit),
    bad("0", R, value_problem::zero), bad("0k", R, value_problem::zero), bad("0,0 нФ", C, value_problem::zero),
    bad("-0", F, value_problem::zero),
    bad("-1k", R, value_problem::negative), bad("-60%", D, value_problem::negative),
    bad("-5", P, value_problem::negative),
    bad("1e31", R, value_problem::out_of_range), bad("1e-31", C, value_problem::out_of_range),
    bad("1e99999", F, value_problem::out_of_range), bad("10000000000000000000000G", R, value_problem::out_of_range),
    bad("11111111111111111111111111111111111111111", R, value_problem::too_many_digits),
};
// clang-format on

class ValueText : public ::testing::TestWithParam<value_case> {};

TEST_P(ValueText, ReadsAsExpected) {
  const value_case& c = GetParam();
  const auto got = parse_value(c.text, c.q);
  if (c.digits != nullptr) {
    ASSERT_TRUE(std::holds_alternative<decimal>(got)) << static_cast<int>(std::get<value_error>(got).problem);
    EXPECT_EQ(std::get<decimal>(got), (decimal{c.digits, c.exponent}));
  } else {
    ASSERT_TRUE(std::holds_alternative<value_error>(got)) << std::get<decimal>(got).digits;
    EXPECT_EQ(std::get<value_error>(got).problem, c.problem);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, ValueText, ::testing::ValuesIn(cases));

TEST(ValueText, WrongUnitSaysWhatItMeasures) {
  EXPECT_EQ(std::get<value_error>(parse_value("100nF", R)).unit_found, quantity::capacitance);
  EXPECT_EQ(std::get<value_error>(parse_value("1 кГц", C)).unit_found, quantity::frequency);
}

TEST(ValueText, LimitsOfWhatTheCalculationHolds) {
  EXPECT_TRUE(std::holds_alternative<decimal>(parse_value("1e30", F)));
  EXPECT_TRUE(std::holds_alternative<decimal>(parse_value("1e-30F", C)));
  EXPECT_TRUE(std::holds_alternative<decimal>(parse_value("1e-24", C)));  // microfarads
  EXPECT_TRUE(std::holds_alternative<value_error>(parse_value("1.000001e30", F)));
  EXPECT_TRUE(std::holds_alternative<value_error>(parse_value("0.99e-30F", C)));
  EXPECT_TRUE(std::holds_alternative<value_error>(parse_value("1e-25", C)));
}

TEST(ValueText, AnAmbiguousCommaGivesBothReadings) {
  const auto e = std::get<value_error>(parse_value("1,000 Hz", F));
  EXPECT_EQ(e.as_point, "1.000 Hz");
  EXPECT_EQ(e.as_thousands, "1000 Hz");
  EXPECT_EQ(std::get<value_error>(parse_value("4,700", R)).as_thousands, "4700");
}

// As typed at a prompt: the decimal point moved on the text, never rounded.
TEST(DecimalText, TypedAsAPersonTypesIt) {
  EXPECT_EQ((decimal{"47", 2}).typed(), "4700");
  EXPECT_EQ((decimal{"1", -7}).typed(), "0.0000001");
  EXPECT_EQ((decimal{"1", -7}).scaled(6).typed(), "0.1");
  EXPECT_EQ((decimal{"15", -1}).typed(), "1.5");
  EXPECT_EQ((decimal{"123", -1}).typed(), "12.3");
  EXPECT_EQ((decimal{}).typed(), "0");
  // Past the 64 bytes of a word, the exponent form.
  EXPECT_EQ((decimal{"1", -70}).typed(), "1e-70");
  EXPECT_EQ((decimal{"22", 70}).typed(), "22e70");
  EXPECT_EQ(decimal::of(4700, -3), (decimal{"47", -1}));
  EXPECT_EQ((decimal{"1", -10}).to_double(), 1e-10);
  EXPECT_EQ((decimal{"47", 2}).to_double(), 4700.0);
}

}  // namespace
}  // namespace zor::design
