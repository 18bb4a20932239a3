#include "calc/generators.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "calc/formula_sites.hpp"
#include "num/fault_sites.hpp"

namespace zor {
namespace {

// A run-time error's address names the step that failed: no two steps of
// the program share one, and each generator's record is found by its name
// and its kind.
TEST(Generators, EveryNameAndFaultSiteIsItsOwn) {
  std::set<std::pair<int, int>> seen;
  const auto add = [&](fault_site s) {
    EXPECT_TRUE(seen.insert({s.segment, s.offset}).second) << std::hex << s.segment << ":" << s.offset;
  };
  for (fault_site s :
       {sites::read_number, sites::store_r1_ohms, sites::store_c1_microfarads, sites::store_c1_farads,
        sites::store_frequency_hz, sites::store_period_s, sites::scale_microfarads, sites::product_r1_c1}) {
    add(s);
  }
  std::set<const generator_formula*> formulas;
  std::set<std::string> names;
  for (const generator_record& g : generator_table) {
    EXPECT_TRUE(names.insert(std::string(g.name)).second) << g.name;
    // --calc names only those with a screen.
    EXPECT_EQ(generator_named(g.name), g.has_screen() ? &g : nullptr) << g.name;
    EXPECT_EQ(&record_of(g.kind), &g);
    if (formulas.insert(g.formula).second) {
      for (fault_site s : g.formula->sites) add(s);
    }
  }
  EXPECT_EQ(generator_named("NAND"), nullptr);
}

}  // namespace
}  // namespace zor
