// A whole calculation's outcome written as its test-vector line, the one
// form in which the program's outcome is compared with the reference's, the
// live one on the x87 unit or the one stored in the vectors:
//   calc GENERATOR "R1" "C1" R1_OHMS C1_MICROFARADS C1_FARADS FREQUENCY_HZ PERIOD_S
// (Real6 bytes, zero until stored), then "FREQUENCY TEXT" "PERIOD TEXT", or
// fault CODE SSSS:OOOO when the run ends. Needs zor_calc.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calc/calculation.hpp"
#include "num/real6.hpp"
#include "support/calculation_run.hpp"
#include "support/extended_hex.hpp"

namespace zor::testing {

inline std::string calculation_line(generator g, std::string_view r1, std::string_view c1,
                                    const std::array<Real6, 5>& stored, int code, std::string_view site,
                                    std::string_view frequency_text, std::string_view period_text) {
  std::string line =
      "calc " + std::to_string(static_cast<int>(g)) + " \"" + std::string(r1) + "\" \"" + std::string(c1) + "\"";
  for (const Real6& q : stored) line += " " + hex(q);
  if (code != 0) return line + " fault " + std::to_string(code) + " " + std::string(site);
  return line + " \"" + std::string(frequency_text) + "\" \"" + std::string(period_text) + "\"";
}

// The value's text in a result line; a line without the label or the unit
// comes out whole, marked, so that it differs from any value.
inline std::string value_in(std::string_view line, std::string_view label, std::string_view unit) {
  if (line.size() < label.size() + unit.size() || !line.starts_with(label) || !line.ends_with(unit)) {
    return "not a result line: " + std::string(line);
  }
  return std::string(line.substr(label.size(), line.size() - label.size() - unit.size()));
}

// The program's whole calculation, as its line.
inline std::string program_calculation_line(generator g, std::string_view r1, std::string_view c1) {
  const calculation_outcome o = run_calculation(g, r1, c1);
  return calculation_line(g, r1, c1, o.stored, o.code, o.site, value_in(o.frequency_line, freq_label, "Hz"),
                          value_in(o.period_line, period_label, "секунд"_cp866));
}

}  // namespace zor::testing
