// Every circuit of the generators' table: the missing part that the closed
// form gives, evaluated with the circuit's own arithmetic (the screens' for
// those with a screen), meets the target frequency. A closed form that
// forgets the record's factor, or one that another formula's, misses it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "calc/generators.hpp"
#include "design/circuit.hpp"
#include "design/values.hpp"

namespace zor::design {
namespace {

// The part's value as its shortest exact text, in ohms or farads.
decimal exactly(double v, part_slot slot) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g%s", v, slot == part_slot::c1 ? "F" : "");
  return std::get<decimal>(parse_value(text, slot == part_slot::c1 ? quantity::capacitance : quantity::resistance));
}

decimal& slot_of(parts& p, part_slot s) { return s == part_slot::r1 ? p.r1 : s == part_slot::r2 ? p.r2 : p.c1; }

TEST(EveryCircuit, ItsExactPartGivesTheTarget) {
  const tolerances none{decimal::of(0, 0), decimal::of(0, 0)};
  // R1 4.7 kΩ, R2 10 kΩ, C1 10 nF where given; targets across the range,
  // the astable's within what its given R1 or R2 leaves reachable.
  const parts given{decimal::of(47, 2), decimal::of(1, 4), decimal::of(1, -8)};
  for (const generator_record& g : generator_table) {
    const circuit* c = circuit_named(g.name);
    ASSERT_NE(c, nullptr) << g.name;
    std::vector<part_slot> missing = {part_slot::r1, part_slot::c1};
    if (c->astable) missing.push_back(part_slot::r2);
    for (const part_slot slot : missing) {
      for (const double target : {0.5, 50.0, 1e3, 4.7e3}) {
        SCOPED_TRACE(std::string(g.name) + " missing " + std::to_string(static_cast<int>(slot)) + " at " +
                     std::to_string(target) + " Hz");
        parts p = given;
        if (!c->astable) p.r2 = {};
        const double x = exact_part(*c, slot, values_of(p), target);
        ASSERT_GT(x, 0);
        slot_of(p, slot) = exactly(x, slot);
        ASSERT_TRUE(calculable(*c, values_of(p)));
        const double obtained = evaluate(*c, p, none).nominal.frequency;
        EXPECT_NEAR(obtained / target, 1, 1e-9) << obtained;
      }
    }
  }
}

}  // namespace
}  // namespace zor::design
