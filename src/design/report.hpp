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
};

// Every part given: one evaluation.
std::string text_of_parts(const setting& s, const parts& p, const evaluation& e, const style& st);
std::string json_of_parts(const circuit& c, const parts& p, const evaluation& e);

// A missing part (its exact value) or a search: the candidates, best first.
struct found {
  target wanted;
  std::optional<part_slot> missing;  // with its exact value
  double exact = 0;
  std::vector<candidate> candidates;
};
std::string text_of_found(const setting& s, const found& f, const style& st);
std::string json_of_found(const circuit& c, const found& f);

// Lines of columns, each as wide as its widest cell, two blanks apart.
std::string table(const std::vector<std::vector<std::string>>& rows);

// The designer's part of the help, in UTF-8 text that code page 866 also has.
std::string help_text(language lang);

}  // namespace zor::design
