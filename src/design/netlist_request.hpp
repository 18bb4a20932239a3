// What the designer adds to a result for --netlist, --pick, --supply and
// --simulate: the words of the options, and the netlist and the simulations
// beside the designer's own output.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "design/circuit.hpp"
#include "design/format.hpp"
#include "design/simulation.hpp"

namespace zor::design {

// A supply in volts, "9", "4.5", "4,5 V", "12В"; none when it is not one.
std::optional<double> supply_volts(const std::string& utf8);

// A result's parts and the formula's frequency for them: one for given
// parts, else the listed candidates in their order.
struct designed {
  parts p;
  double frequency = 0;
};

struct simulated_row {
  std::size_t row = 0;  // from 1
  simulation_result result;
};

// The simulations as lines below the designer's table, and as the JSON
// field "simulation" (without a leading comma).
std::string text_of_simulations(const std::vector<simulated_row>& rows, const std::vector<designed>& designs,
                                double supply, const style& st);
std::string json_of_simulations(const std::vector<simulated_row>& rows, const std::vector<designed>& designs,
                                double supply);

// Inserts `,"key":value` as the last field of a JSON object ending in "}\n".
void add_json_field(std::string& object, std::string_view key, const std::string& value);

// The band in which the simulated frequency of a circuit as drawn lies, as
// a share of the formula's, over the grid of scripts/simulate-bands, for the
// R1 decade that holds r1; none outside the grid.
struct simulated_band {
  std::string_view kind;
  double r1_min, r1_max, supply_min, supply_max;
  std::string_view models;
  int points, failed;  // of the grid in this band, and those that did not oscillate or settle
  double low, high;
};
const simulated_band* band_of(const circuit& c, double r1);

// The bands of the rows, as lines below the table and as the JSON field
// "simulated_bands".
std::string text_of_bands(const circuit& c, const std::vector<designed>& designs, const style& st);
std::string json_of_bands(const circuit& c, const std::vector<designed>& designs);

// The one-line failure, in the user's language.
std::string simulation_failure_text(const simulation_result& r, language lang);

}  // namespace zor::design
