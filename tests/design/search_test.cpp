// The designer's arithmetic: the five generators exactly as --calc computes
// them, the astable against its closed form, the tolerance corners against a
// direct evaluation, and the search against a brute force over the series.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "calc/generators.hpp"
#include "calc/quantities.hpp"
#include "command/batch.hpp"
#include "design/binary64.hpp"
#include "design/circuit.hpp"
#include "design/search.hpp"
#include "num/number_display.hpp"
#include "num/real6.hpp"
#include "text/cp866.hpp"
#include "text/encoding.hpp"

namespace zor::design {
namespace {

const circuit& named(std::string_view name) { return *circuit_named(name); }

decimal d(const char* digits, int exponent) { return decimal{digits, exponent}; }

const tolerances default_tolerances{decimal::of(5, 0), decimal::of(10, 0)};

bool near(double a, double b, double relative) { return std::fabs(a - b) <= relative * std::fabs(b); }

// A positive binary64 value, exactly.
extended widened(double v) {
  int power = 0;
  const double m = std::frexp(v, &power);
  return extended::times_power_of_two(static_cast<std::uint64_t>(std::ldexp(m, 53)), power - 53);
}

decimal percent_of(double v) { return std::get<decimal>(parse_value(std::to_string(v), quantity::percent)); }

// Every part of a result: the same frequency and period, to the last bit,
// as the batch calculation stores for R1 in ohms and C1 in microfarads; and
// the same result lines.
void expect_as_calc(const circuit& c, const candidate& k) {
  const std::string lines = run_batch(c.record->kind, k.p.r1.typed(), k.p.c1.scaled(6).typed());
  EXPECT_EQ(to_binary64(unpack_real6(frequency_hz)), k.e.nominal.frequency) << k.p.r1.typed();
  EXPECT_EQ(to_binary64(unpack_real6(period_s)), k.e.nominal.period) << k.p.r1.typed();
  // The designer's binary64 is the stored value itself, so it prints alike.
  std::string expected;
  append_text(expected,
              std::string(" Частота равна ="_cp866) +
                  std::string(format_fixed(widened(k.e.nominal.frequency), 6, 2).view()) + "Hz",
              locale_encoding());
  EXPECT_TRUE(lines.starts_with(expected)) << lines << " / " << expected;
}

TEST(FiveGenerators, EveryCandidateAsTheBatchCalculationGivesIt) {
  for (const generator_record& g : generators) {
    const circuit& c = named(g.name);
    const choices r = series_values(series::e24, 1e3, 1e6), cap = series_values(series::e6, 1e-10, 1e-3);
    for (const double f : {1.0, 1e3, 33e3}) {
      const auto found = best_combinations(c, r, {}, cap, {f, std::nullopt}, default_tolerances, 10).candidates;
      ASSERT_EQ(found.size(), 10u);
      for (const candidate& k : found) expect_as_calc(c, k);
    }
  }
}

TEST(FiveGenerators, OddPartsAsTyped) {
  // Values that are no series values, with many digits and far decades.
  const parts odd[] = {{d("4700001", -3), {}, d("1", -7)},
                       {d("123456789", 0), {}, d("33", -15)},
                       {d("15", -1), {}, d("22", -1)},
                       {d("1", -20), {}, d("1", -15)}};
  for (const char* kind : {"nand", "multivibrator"}) {
    for (const parts& p : odd) {
      candidate k;
      k.p = p;
      k.e = evaluate(named(kind), p, default_tolerances);
      expect_as_calc(named(kind), k);
    }
  }
}

TEST(Astable, AgainstItsClosedForm) {
  const parts cases[] = {{d("1", 3), d("1", 4), d("1", -7)},
                         {d("47", 2), d("47", 2), d("22", -9)},
                         {d("1", 6), d("1", 3), d("1", -3)},
                         {d("15", -1), d("33", 4), d("1", -12)}};
  for (const parts& p : cases) {
    const part_values v = values_of(p);
    const evaluation e = evaluate(named("ne555-astable"), p, default_tolerances);
    const double high = 0.693 * (v.r1 + v.r2) * v.c1, low = 0.693 * v.r2 * v.c1;
    EXPECT_TRUE(near(e.nominal.high, high, 1e-15)) << e.nominal.high << " " << high;
    EXPECT_TRUE(near(e.nominal.low, low, 1e-15));
    EXPECT_TRUE(near(e.nominal.period, high + low, 1e-15));
    EXPECT_TRUE(near(e.nominal.frequency, 1 / (high + low), 1e-15));
    EXPECT_TRUE(near(e.nominal.duty, (v.r1 + v.r2) / (v.r1 + 2 * v.r2), 1e-15));
    // With the diode across R2, C1 charges through R1 alone.
    const evaluation diode = evaluate(named("ne555-astable-diode"), p, default_tolerances);
    EXPECT_TRUE(near(diode.nominal.high, 0.693 * v.r1 * v.c1, 1e-15));
    EXPECT_TRUE(near(diode.nominal.low, low, 1e-15));
    EXPECT_TRUE(near(diode.nominal.duty, v.r1 / (v.r1 + v.r2), 1e-15));
    // The one-shot's pulse.
    const evaluation pulse = evaluate(named("ne555-monostable"), p, default_tolerances);
    EXPECT_TRUE(near(pulse.nominal.period, 1.1 * v.r1 * v.c1, 1e-15));
  }
}

// The smallest and largest of a function over every corner of the parts'
// tolerance box.
template <typename F>
interval over_corners(const part_values& v, double tr, double tc, bool astable, F f) {
  interval i{HUGE_VAL, -HUGE_VAL};
  for (const double a : {1 - tr, 1 + tr}) {
    for (const double b : {1 - tr, 1 + tr}) {
      for (const double c : {1 - tc, 1 + tc}) {
        const double x = f(part_values{v.r1 * a, astable ? v.r2 * b : 0, v.c1 * c});
        i.min = std::min(i.min, x);
        i.max = std::max(i.max, x);
      }
    }
  }
  return i;
}

TEST(Tolerances, CornersAgainstADirectEvaluation) {
  struct corner_case {
    const char* kind;
    parts p;
    double tr, tc;  // in per cent
  };
  const corner_case cases[] = {
      {"nand", {d("47", 2), {}, d("1", -7)}, 5, 10},
      {"nor", {d("1", 3), {}, d("1", -6)}, 1, 20},
      {"not", {d("22", 4), {}, d("47", -10)}, 0.5, 5},
      {"ne555", {d("1", 6), {}, d("1", -9)}, 20, 20},
      {"multivibrator", {d("1", 4), {}, d("1", -5)}, 2, 10},
      {"ne555-astable", {d("1", 3), d("1", 4), d("1", -7)}, 5, 10},
      {"ne555-astable", {d("68", 3), d("15", 2), d("33", -9)}, 1, 0},
      {"nand", {d("47", 2), {}, d("1", -7)}, 0, 0},
  };
  for (const corner_case& c : cases) {
    const circuit& kind = named(c.kind);
    const tolerances t{percent_of(c.tr), percent_of(c.tc)};
    const evaluation e = evaluate(kind, c.p, t);
    const part_values v = values_of(c.p);
    const auto frequency = [&](const part_values& x) { return approximate_frequency(kind, x); };
    const interval f = over_corners(v, c.tr / 100, c.tc / 100, kind.astable, frequency);
    const interval p =
        over_corners(v, c.tr / 100, c.tc / 100, kind.astable, [&](const part_values& x) { return 1 / frequency(x); });
    // The five's corners start from the stored R1 and C1, 12 digits.
    const double close = kind.astable ? 1e-15 : 1e-11;
    EXPECT_TRUE(near(e.frequency.min, f.min, close)) << c.kind << " " << e.frequency.min << " " << f.min;
    EXPECT_TRUE(near(e.frequency.max, f.max, close)) << c.kind << " " << e.frequency.max << " " << f.max;
    EXPECT_TRUE(near(e.period.min, p.min, close)) << c.kind;
    EXPECT_TRUE(near(e.period.max, p.max, close)) << c.kind;
    EXPECT_LE(e.frequency.min, e.nominal.frequency * (1 + close));
    EXPECT_GE(e.frequency.max, e.nominal.frequency * (1 - close));
    if (kind.astable) {
      const interval duty = over_corners(v, c.tr / 100, c.tc / 100, true,
                                         [&](const part_values& x) { return approximate_duty(kind, x); });
      EXPECT_TRUE(near(e.duty.min, duty.min, close));
      EXPECT_TRUE(near(e.duty.max, duty.max, close));
    }
  }
}

struct search_case {
  const char* name;
  const char* kind;
  double frequency;
  std::optional<double> duty;
  series rs;
  double r_min, r_max;
  series cs;
  double c_min, c_max;
  std::optional<decimal> r1 = {}, r2 = {}, c1 = {};  // given parts
  std::size_t count = 5;
  bool pairs = false;  // each searched resistor also a pair of series values
};

void PrintTo(const search_case& c, std::ostream* os) { *os << c.name; }

choices choices_of(const std::optional<decimal>& given, series s, double min, double max, bool pairs = false) {
  if (given) return {part_value{*given, given->to_double()}};
  return pairs ? with_pairs(series_values(s, min, max), min, max) : series_values(s, min, max);
}

// The order the results should take, written here without the search's
// comparison: the rank and then the frequency's error in steps of 1e-10,
// then parts in the usual ranges (C1 1 nF to 10 uF, resistors 10 kOhm to
// 1 MOhm), then the smaller C1, R1, R2.
struct order_key {
  double rank, error;
  bool unusual;
  double c1, r1, r2;
  auto tied() const { return std::tie(rank, error, unusual, c1, r1, r2); }
};

order_key key_of(const candidate& k) {
  const auto usual_resistor = [](double r) { return 1e4 <= r && r <= 1e6; };
  const bool usual =
      1e-9 <= k.v.c1 && k.v.c1 <= 1e-5 && usual_resistor(k.v.r1) && (k.v.r2 == 0 || usual_resistor(k.v.r2));
  return {std::round(k.rank * 1e10), std::round(std::fabs(k.error) * 1e10), !usual, k.v.c1, k.v.r1, k.v.r2};
}

// Whether b is a copy of a scaled by a power of ten, the resistors up by
// it and C1 down: the same digits, exponents moved alike.
std::optional<int> scaled_copy(const parts& a, const parts& b) {
  if (a.r1.digits != b.r1.digits || a.c1.digits != b.c1.digits || a.r2.digits != b.r2.digits) return std::nullopt;
  const int k = b.r1.exponent - a.r1.exponent;
  if (a.c1.exponent - b.c1.exponent != k) return std::nullopt;
  if (!a.r2.is_zero() && b.r2.exponent - a.r2.exponent != k) return std::nullopt;
  return k;
}

// Every combination, evaluated exactly, sorted by its own key, copies
// folded: the rows the search should show. A target beyond every
// combination's frequency: the one nearest to it.
std::vector<candidate> brute_force(const search_case& s) {
  const circuit& c = named(s.kind);
  const choices r1 = choices_of(s.r1, s.rs, s.r_min, s.r_max, s.pairs);
  const choices r2 = c.astable ? choices_of(s.r2, s.rs, s.r_min, s.r_max, s.pairs) : choices{part_value{}};
  const choices c1 = choices_of(s.c1, s.cs, s.c_min, s.c_max);
  std::vector<parts> calculable_parts;
  double lowest_duty = 1, highest_duty = 0;
  for (const part_value& a : r1) {
    for (const part_value& b : r2) {
      for (const part_value& k : c1) {
        const parts p{a.exact, b.exact, k.exact};
        if (c.astable && k.value == c1.front().value) {
          // The duty as evaluated, over every pair.
          const double duty = evaluate(c, {a.exact, b.exact, decimal{"1", -6}}, default_tolerances).nominal.duty;
          lowest_duty = std::min(lowest_duty, duty);
          highest_duty = std::max(highest_duty, duty);
        }
        if (calculable(c, values_of(p))) calculable_parts.push_back(p);
      }
    }
  }
  target t{s.frequency, s.duty};
  if (s.duty) t.ranked_duty = std::clamp(*s.duty, lowest_duty, highest_duty);
  std::vector<candidate> all;
  for (const parts& p : calculable_parts) all.push_back(assess(c, p, t, default_tolerances));
  if (all.empty()) return all;
  const auto by_frequency = [](const candidate& a, const candidate& b) {
    return a.e.nominal.frequency < b.e.nominal.frequency;
  };
  const candidate& low = *std::min_element(all.begin(), all.end(), by_frequency);
  const candidate& high = *std::max_element(all.begin(), all.end(), by_frequency);
  if (s.frequency > high.e.nominal.frequency * (1 + 1e-9)) return {high};
  if (s.frequency < low.e.nominal.frequency * (1 - 1e-9)) return {low};
  std::sort(all.begin(), all.end(),
            [](const candidate& a, const candidate& b) { return key_of(a).tied() < key_of(b).tied(); });
  std::vector<candidate> shown;
  for (const candidate& k : all) {
    bool folded = false;
    for (candidate& first : shown) {
      if (const auto power = scaled_copy(first.p, k.p)) {
        first.also.push_back(*power);
        folded = true;
        break;
      }
    }
    if (!folded && shown.size() < s.count) shown.push_back(k);
  }
  for (candidate& k : shown) std::sort(k.also.begin(), k.also.end());
  return shown;
}

class Search : public ::testing::TestWithParam<search_case> {};

TEST_P(Search, BestEqualsABruteForce) {
  const search_case& s = GetParam();
  const circuit& c = named(s.kind);
  const auto found =
      best_combinations(c, choices_of(s.r1, s.rs, s.r_min, s.r_max, s.pairs),
                        choices_of(s.r2, s.rs, s.r_min, s.r_max, s.pairs), choices_of(s.c1, s.cs, s.c_min, s.c_max),
                        {s.frequency, s.duty}, default_tolerances, s.count)
          .candidates;
  const auto expected = brute_force(s);
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].p, expected[i].p) << "place " << i + 1 << ": " << found[i].p.r1.typed() << " "
                                         << found[i].p.r2.typed() << " " << found[i].p.c1.typed() << " against "
                                         << expected[i].p.r1.typed() << " " << expected[i].p.r2.typed() << " "
                                         << expected[i].p.c1.typed();
    EXPECT_EQ(found[i].rank, expected[i].rank);
    EXPECT_EQ(found[i].also, expected[i].also) << "place " << i + 1;
  }
}

constexpr auto e6 = series::e6;
constexpr auto e12 = series::e12;
constexpr auto e24 = series::e24;
constexpr auto e96 = series::e96;
constexpr auto e3 = series::e3;

// clang-format off
const search_case searches[] = {
    {"nand_1k", "nand", 1e3, {}, e24, 1e3, 1e5, e6, 1e-9, 1e-6},
    {"nand_exact_ties", "nand", 520, {}, e24, 1e3, 1e5, e6, 1e-9, 1e-6, {}, {}, {}, 12},
    {"nor_odd", "nor", 12345, {}, e96, 1e3, 1e4, e12, 1e-9, 1e-7},
    {"not_low", "not", 0.3, {}, e24, 1e4, 1e6, e6, 1e-6, 1e-3},
    {"ne555_far_below_range", "ne555", 1e-3, {}, e24, 1e3, 1e4, e6, 1e-9, 1e-8},
    {"ne555_far_above_range", "ne555", 1e9, {}, e24, 1e3, 1e4, e6, 1e-9, 1e-8, {}, {}, {}, 7},
    {"multivibrator_2k", "multivibrator", 2e3, {}, e12, 1e3, 1e5, e6, 1e-9, 1e-6},
    {"multivibrator_c_given", "multivibrator", 440, {}, e96, 1e2, 1e6, e6, 0, 0, {}, {}, decimal{"1", -7}},
    {"nand_r_given", "nand", 1e3, {}, e24, 0, 0, e24, 1e-12, 1e-3, decimal{"47", 2}},
    {"nand_skips_what_cannot_be_calculated", "nand", 1e30, {}, e6, 1e-20, 1e-18, e6, 1e-20, 1e-17, {}, {}, {}, 100},
    {"astable_60", "ne555-astable", 1e3, 0.6, e12, 1e3, 1e5, e6, 1e-9, 1e-6},
    {"astable_75_ties", "ne555-astable", 1e3, 0.75, e12, 1e3, 1e5, e6, 1e-9, 1e-6, {}, {}, {}, 9},
    {"astable_51", "ne555-astable", 37e3, 0.51, e24, 1e3, 3e4, e3, 1e-10, 1e-6},
    {"astable_99", "ne555-astable", 5, 0.99, e12, 1e2, 1e5, e6, 1e-7, 1e-4},
    {"astable_no_duty", "ne555-astable", 1e3, {}, e12, 1e3, 1e5, e6, 1e-9, 1e-6},
    {"astable_no_duty_high", "ne555-astable", 2e5, {}, e12, 1e3, 1e5, e6, 1e-9, 1e-6},
    {"astable_c_given", "ne555-astable", 1e3, 0.6, e24, 1e3, 1e6, e6, 0, 0, {}, {}, decimal{"1", -8}},
    {"astable_r1_given", "ne555-astable", 1e3, 0.7, e24, 1e3, 1e6, e6, 1e-9, 1e-6, decimal{"1", 4}},
    {"astable_r1_r2_given", "ne555-astable", 1e3, 0.6, e24, 0, 0, e12, 1e-10, 1e-4, decimal{"1", 4}, decimal{"22", 3}},
    {"astable_unreachable_duty", "ne555-astable", 1e3, 0.999, e12, 1e3, 1e5, e6, 1e-9, 1e-6},
    {"diode_33", "ne555-astable-diode", 38e3, 0.33, e24, 1e3, 1e5, e6, 1e-10, 1e-6},
    {"diode_90_r2_given", "ne555-astable-diode", 1e3, 0.9, e24, 1e3, 1e6, e6, 1e-9, 1e-6, {}, decimal{"1", 4}},
    {"diode_no_duty", "ne555-astable-diode", 2e3, {}, e12, 1e3, 1e5, e6, 1e-9, 1e-6},
    {"monostable_1ms", "ne555-monostable", 1e3, {}, e24, 1e3, 1e6, e6, 1e-10, 1e-3},
    {"monostable_far_above", "ne555-monostable", 1e12, {}, e24, 1e3, 1e6, e6, 1e-10, 1e-3},
    {"nand_pairs", "nand", 1234, {}, e12, 1e3, 1e5, e6, 1e-9, 1e-6, {}, {}, {}, 5, true},
    {"astable_pairs", "ne555-astable", 1e4, 0.6, e6, 1e3, 1e4, e3, 1e-9, 1e-7, {}, {}, {}, 5, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Targets, Search, ::testing::ValuesIn(searches),
                         [](const ::testing::TestParamInfo<search_case>& i) { return std::string(i.param.name); });

// Every pair of the values, made here: its value in series and in
// parallel, within the range, one of each value.
TEST(Pairs, EveryPairOnceWithinTheRange) {
  const choices singles = series_values(series::e12, 1e3, 1e5);
  const choices all = with_pairs(singles, 1e3, 1e5);
  std::vector<double> expected;
  for (const part_value& s : singles) expected.push_back(s.value);
  for (const part_value& a : singles) {
    for (const part_value& b : singles) {
      for (const double v : {a.value + b.value, a.value * b.value / (a.value + b.value)}) {
        if (v >= 1e3 && v <= 1e5) expected.push_back(v);
      }
    }
  }
  std::sort(expected.begin(), expected.end());
  // Values within 1e-6 of each other are one (a parallel pair is held to 7
  // digits).
  std::vector<double> distinct;
  for (const double v : expected) {
    if (distinct.empty() || v > distinct.back() * (1 + 1e-6)) distinct.push_back(v);
  }
  ASSERT_EQ(all.size(), distinct.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_TRUE(near(all[i].value, distinct[i], 1e-6)) << i;
    if (!all[i].pair) continue;
    const double a = all[i].pair->a.to_double(), b = all[i].pair->b.to_double();
    EXPECT_TRUE(near(all[i].value, all[i].pair->parallel ? a * b / (a + b) : a + b, 1e-6));
  }
  // A value of the series is never shown as a pair.
  for (const part_value& v : all) {
    if (v.pair) {
      EXPECT_FALSE(in_series(series::e12, v.exact)) << v.exact.typed();
    }
  }
}

TEST(MissingPart, ExactValueFromTheClosedForm) {
  EXPECT_TRUE(near(exact_part(named("ne555"), part_slot::r1, {0, 0, 1e-8}, 1e3), 72200, 1e-14));
  EXPECT_TRUE(near(exact_part(named("nor"), part_slot::c1, {1e4, 0, 0}, 2e3), 2.2e-8, 1e-14));
  EXPECT_TRUE(near(exact_part(named("multivibrator"), part_slot::r1, {0, 0, 1e-6}, 1e3), 1 / (1.386e-3), 1e-14));
  const circuit& a = named("ne555-astable");
  // 1 / (0.693 x 1000 x 100 nF) = 14430.0...; less twice R2.
  EXPECT_TRUE(near(exact_part(a, part_slot::r1, {0, 5e3, 1e-7}, 1e3), 1 / 0.693e-4 - 1e4, 1e-14));
  EXPECT_TRUE(near(exact_part(a, part_slot::r2, {1e3, 0, 1e-7}, 1e3), (1 / 0.693e-4 - 1e3) / 2, 1e-14));
  EXPECT_TRUE(near(exact_part(a, part_slot::c1, {1e3, 1e4, 0}, 1e3), 1 / (0.693 * 1e3 * 21e3), 1e-14));
  EXPECT_LT(exact_part(a, part_slot::r1, {0, 1e4, 1e-7}, 1e3), 0);
}

}  // namespace
}  // namespace zor::design
