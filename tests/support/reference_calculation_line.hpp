// The reference's whole calculation, the program's former long double
// paths on the x87 unit, as its test-vector line (see calculation_line.hpp).
// x86-64 only; needs the reference (tests/num/reference).
#pragma once

#if defined(__x86_64__)

#include <cstdio>
#include <string>
#include <string_view>

#include "reference/x87_paths.hpp"
#include "support/calculation_line.hpp"

namespace zor::testing {

inline std::string reference_calculation_line(generator g, std::string_view r1, std::string_view c1) {
  const x87ref::calculation c = x87ref::calculate(g, r1, c1);
  char site[16];
  std::snprintf(site, sizeof site, "%04X:%04X", c.site.segment, c.site.offset);
  return calculation_line(g, r1, c1, {c.r1_ohms, c.c1_microfarads, c.c1_farads, c.frequency_hz, c.period_s}, c.code,
                          site, c.frequency_text, c.period_text);
}

}  // namespace zor::testing

#endif
