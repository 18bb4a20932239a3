// The search for parts: the nearest series values around the one missing
// part, or the best combinations of series values within their ranges.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "design/circuit.hpp"
#include "design/series.hpp"

namespace zor::design {

struct target {
  double frequency = 0;
  std::optional<double> duty;  // the astable only
};

// One set of parts, exactly evaluated, with its errors against the target.
struct candidate {
  parts p;
  part_values v;
  evaluation e;
  double error = 0;       // obtained frequency / target - 1
  double duty_error = 0;  // obtained duty / target - 1, with a duty target
  double rank = 0;        // |error|, or the larger of |error| and |duty_error|
};

// Evaluates the parts (which must be calculable) against the target.
candidate assess(const circuit& c, const parts& p, const target& t, const tolerances& tol);

// The order of the results: the smaller rank first; ranks equal to 1e-10
// (the last digits of the arithmetic's rounding, far below what is shown)
// count as equal, and then the smaller C1 comes first, then the smaller R1,
// then the smaller R2.
bool better(const candidate& a, const candidate& b);

// The values a part may take: one, for a given part; else the series
// values of its range.
using choices = std::vector<part_value>;

// The best `count` calculable combinations of the choices (R2's ignored but
// for the astable), in the order of `better`, exactly as if every
// combination were evaluated and sorted; fewer when there are fewer.
std::vector<candidate> best_combinations(const circuit& c, const choices& r1, const choices& r2, const choices& c1,
                                         const target& t, const tolerances& tol, std::size_t count);

// The lines a search walks: every combination of the parts other than the
// one it walks along. A search holds two frontiers a line.
std::size_t search_lines(const circuit& c, const choices& r1, const choices& r2, const choices& c1);
// The most lines a search takes: ten times those of the astable over E192
// and E24 in the default ranges.
inline constexpr std::size_t max_search_lines = 1'000'000;

}  // namespace zor::design
