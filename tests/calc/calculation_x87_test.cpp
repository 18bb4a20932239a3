// The generators' arithmetic on the extended type against the same
// arithmetic on the x87 unit: the formulas' constants, and whole
// calculations from random R1 and C1 to the five stored quantities, the two
// result lines or the fault and its location. x86-64 only.
#include <gtest/gtest.h>

#if defined(__x86_64__)

#include <cstdlib>
#include <string>

#include "calc/formula_constants.hpp"
#include "calc/generators.hpp"
#include "support/calculation_line.hpp"
#include "support/reference_calculation_line.hpp"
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
      {"2", 2, 2.0L},
      {"1", 1, 1.0L},
      {"1e17", 100000000000000000, 1e17L},
      {"1e18", 1000000000000000000, 1e18L},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.ours.same_bits(x87::from_x87(c.literal))) << c.text;
  // Every record's factor, from the decimal it stands for.
  for (const generator_record& g : generator_table) {
    const long double literal = std::strtold(std::string(g.factor_text).c_str(), nullptr);
    EXPECT_TRUE(g.factor.same_bits(x87::from_x87(literal))) << g.name << " " << g.factor_text;
  }
}

TEST(CalculationAgainstX87, WholeCalculationsBitForBit) {
  tokens::engine g(17);
  for (std::size_t i = 0; i < 20000; ++i) {
    const generator kind = generators[i % std::size(generators)].kind;
    const std::string r1 = tokens::typed_value(g, true), c1 = tokens::typed_value(g, false);
    ASSERT_EQ(testing::program_calculation_line(kind, r1, c1), testing::reference_calculation_line(kind, r1, c1));
  }
}

}  // namespace
}  // namespace zor

#endif
