// What the designer found, as a short table for a person or as one JSON
// object.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "design/circuit.hpp"
#include "design/format.hpp"
#include "design/search.hpp"
#include "design/series.hpp"

namespace zor::design {

// How the parts were chosen, for the lines above the table.
struct setting {
  const circuit* c = nullptr;
  series resistor_series = series::e24, capacitor_series = series::e6;
  tolerances tol;
  bool r1_given = false, r2_given = false, c1_given = false;
  // The ranges of a search, as the user wrote them or by default.
  std::optional<std::pair<decimal, decimal>> r_range, c_range;
  std::optional<std::pair<decimal, decimal>> r1_range, r2_range;  // where given
  // The terminal's width: a table wider than it takes two lines a row.
  std::size_t columns = 80;
  // Resistors may be pairs (--combine); the values of a stock file, or
  // none, and whether it holds resistors and capacitors.
  bool combine = false;
  std::optional<std::size_t> stock_values;
  bool stock_resistors = false, stock_capacitors = false;
};

// What the user should know about an answer that is not as it seems.
enum class warning_kind {
  outside_reach,     // the target lies beyond what the ranges give
  duty_unreachable,  // the duty wanted lies beyond what the parts give
  duty_not_met,      // the one missing part, chosen for the frequency, gives another duty
  small_resistor,
  large_resistor,
  small_capacitor,
  large_capacitor,
  beyond_chip,  // a frequency above what the circuit's chip does
};

struct warning {
  warning_kind kind;
  std::string_view part;  // "R1", "R2", "C1" for a part's warning
  double value = 0;       // the part, the frequency, or the duty given
  interval span;          // what is reached
  double wanted = 0;      // the duty wanted
};

// The warnings about parts outside practical limits and about a frequency
// beyond the chip, for these parts of circuit c.
std::vector<warning> part_warnings(const circuit& c, const parts& p, double frequency);

// Every part given: one evaluation.
std::string text_of_parts(const setting& s, const parts& p, const evaluation& e, const std::vector<warning>& w,
                          const style& st);
std::string json_of_parts(const setting& s, const parts& p, const evaluation& e, const std::vector<warning>& w,
                          const style& st);

// A missing part (its exact value) or a search: the candidates, best first.
struct found {
  target wanted;
  std::optional<part_slot> missing;  // with its exact value
  double exact = 0;
  std::vector<candidate> candidates;
  std::vector<warning> warnings;
};
std::string text_of_found(const setting& s, const found& f, const style& st);
std::string json_of_found(const setting& s, const found& f, const style& st);

// Lines of columns, each as wide as its widest cell, two blanks apart.
std::string table(const std::vector<std::vector<std::string>>& rows);

// The designer's part of the help, in UTF-8 text that code page 866 also has.
std::string help_text(language lang);

}  // namespace zor::design
