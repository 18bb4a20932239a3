// The generators' arithmetic on the extended type against the same
// arithmetic on the x87 unit: the formulas' constants, and whole
// calculations from random R1 and C1 to the five stored quantities, the two
// result lines or the fault and its location. x86-64 only.
#include <gtest/gtest.h>

#if defined(__x86_64__)

#include <cstdio>
#include <random>
#include <string>

#include "calc/formula_constants.hpp"
#include "calc/generators.hpp"
#include "reference/x87_paths.hpp"
#include "support/calculation_run.hpp"
#include "support/x87.hpp"
#include "token_classes.hpp"

namespace zor {
namespace {

TEST(CalculationAgainstX87, ConstantsAreTheNearestExtendedValues) {
  struct constant_case {
    const char* text;
    extended ours;
    long double literal;
  };
  const constant_case cases[] = {
      {"0.000001", constants::microfarad, 0.000001L},
      {"0.52", constants::nand_factor, 0.52L},
      {"0.44", constants::nor_factor, 0.44L},
      {"0.48", constants::inverter_factor, 0.48L},
      {"0.722", constants::ne555_factor, 0.722L},
      {"0.693", constants::half_period_factor, 0.693L},
      {"2", 2, 2.0L},
      {"1", 1, 1.0L},
      {"1e17", 100000000000000000, 1e17L},
      {"1e18", 1000000000000000000, 1e18L},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.ours.same_bits(x87::from_x87(c.literal))) << c.text;
}

// R1 and C1 as a user types them, or anything the conversion takes.
std::string typed_value(tokens::engine& g, bool resistor) {
  if (tokens::between(g, 0, 3) == 0) return tokens::any(g);
  const int e = resistor ? tokens::between(g, 0, 7) : tokens::between(g, -7, 4);
  return tokens::digits(g, tokens::between(g, 1, 4)) + "." + tokens::digits(g, tokens::between(g, 0, 18)) + "e" +
         std::to_string(e);
}

TEST(CalculationAgainstX87, WholeCalculationsBitForBit) {
  tokens::engine g(17);
  for (std::size_t i = 0; i < 20000; ++i) {
    const generator kind = generators[i % std::size(generators)].kind;
    const std::string r1 = typed_value(g, true), c1 = typed_value(g, false);
    const testing::calculation_outcome ours = testing::run_calculation(kind, r1, c1);
    const x87ref::calculation want = x87ref::calculate(kind, r1, c1);
    const std::string what = "generator " + std::string(record_of(kind).name) + " R1 " + r1 + " C1 " + c1;
    ASSERT_EQ(ours.code, want.code) << what;
    const Real6 stored[5] = {want.r1_ohms, want.c1_microfarads, want.c1_farads, want.frequency_hz, want.period_s};
    for (int q = 0; q < 5; ++q) ASSERT_EQ(ours.stored[q], stored[q]) << what << " quantity " << q;
    if (want.code != 0) {
      char site[16];
      std::snprintf(site, sizeof site, "%04X:%04X", want.site.segment, want.site.offset);
      ASSERT_EQ(ours.site, site) << what;
    } else {
      ASSERT_EQ(ours.frequency_line, testing::frequency_line_of(want.frequency_text)) << what;
      ASSERT_EQ(ours.period_line, testing::period_line_of(want.period_text)) << what;
    }
  }
}

}  // namespace
}  // namespace zor

#endif
