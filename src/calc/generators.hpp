// The generators, one record each: what the command line calls it, the
// screen the menu opens, its formula with the places where the formula can
// end the run, and its line in the help. The command line, its help and its
// messages, and the tests read this list; a new generator is a record here
// and, when no formula below fits it, a formula of its own.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "calc/calculation.hpp"
#include "calc/calculators.hpp"
#include "calc/formula_constants.hpp"
#include "calc/formula_sites.hpp"
#include "num/extended.hpp"
#include "text/cp866.hpp"

namespace zor {

// The frequency and the period from R1 x C1 and the generator's factor,
// each stored as it is formed.
struct generator_formula {
  void (*compute)(const extended& factor, const extended& r_times_c);
  std::span<const fault_site> sites;  // where it can end the run, in order
};

// The frequency factor / (R1 x C1) first, the period its inverse.
void frequency_then_period(const extended& factor, const extended& r_times_c);
inline constexpr fault_site frequency_first_sites[] = {sites::divide_factor_by_product, sites::divide_one_by_frequency};
inline constexpr generator_formula frequency_first{frequency_then_period, frequency_first_sites};

// The period 2 x factor x R1 x C1 first, the frequency its inverse.
void period_then_frequency(const extended& factor, const extended& r_times_c);
inline constexpr fault_site period_first_sites[] = {sites::double_product, sites::scale_by_0693,
                                                    sites::divide_one_by_period};
inline constexpr generator_formula period_first{period_then_frequency, period_first_sites};

struct generator_record {
  generator kind;
  std::string_view name;  // KIND on the command line
  void (*calculator)();   // its screen
  const generator_formula* formula;
  extended factor;
  std::string_view help_english;  // what it is, in ASCII
  std::string_view help_russian;  // the same in code page 866
};

namespace generator_help {
inline constexpr auto nand = "RC-генератор на элементах 2И-НЕ"_cp866;
inline constexpr auto nor = "RC-генератор на элементах 2ИЛИ-НЕ"_cp866;
inline constexpr auto inverter = "RC-генератор на элементах НЕ"_cp866;
inline constexpr auto ne555 = "генератор на таймере NE555"_cp866;
inline constexpr auto multivibrator = "симметричный мультивибратор на двух транзисторах"_cp866;
}  // namespace generator_help

// In the order of `generator`.
inline constexpr generator_record generators[] = {
    {generator::nand, "nand", calc_nand, &frequency_first, constants::nand_factor,
     "RC generator on two-input NAND gates", generator_help::nand},
    {generator::nor, "nor", calc_nor, &frequency_first, constants::nor_factor, "RC generator on two-input NOR gates",
     generator_help::nor},
    {generator::inverter, "not", calc_not, &frequency_first, constants::inverter_factor, "RC generator on inverters",
     generator_help::inverter},
    {generator::ne555, "ne555", calc_ne555, &frequency_first, constants::ne555_factor, "generator on the NE555 timer",
     generator_help::ne555},
    {generator::multivibrator, "multivibrator", calc_multivibrator, &period_first, constants::half_period_factor,
     "symmetric two-transistor multivibrator", generator_help::multivibrator},
};

constexpr bool generators_in_their_order() {
  for (std::size_t i = 0; i < std::size(generators); ++i) {
    if (static_cast<std::size_t>(generators[i].kind) != i) return false;
  }
  return true;
}
static_assert(generators_in_their_order(), "the generators' records go in the order of their kinds");

// Found by its kind's place, which the check above keeps true.
constexpr const generator_record& record_of(generator g) { return generators[static_cast<std::size_t>(g)]; }

// The record whose name is `name`, or none.
constexpr const generator_record* generator_named(std::string_view name) {
  for (const generator_record& g : generators) {
    if (g.name == name) return &g;
  }
  return nullptr;
}

}  // namespace zor
