// The search for parts: the nearest series values around the one missing
// part, or the best combinations of series values within their ranges.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "design/circuit.hpp"
#include "design/series.hpp"

namespace zor::design {

struct target {
  double frequency = 0;        // for a one-shot, the inverse of the pulse wanted
  std::optional<double> duty;  // the astable only
  // What the user asked for as written, the frequency or a one-shot's
  // pulse, to tell an exact hit.
  std::optional<decimal> wanted_exactly = {};
  // The duty the ranking aims at: the one wanted, or where the parts cannot
  // reach it the nearest they can, so that the frequency still counts.
  std::optional<double> ranked_duty = {};
};

// One set of parts, exactly evaluated, with its errors against the target.
struct candidate {
  parts p;
  part_values v;
  evaluation e;
  double error = 0;       // obtained frequency / target - 1; for a one-shot, obtained pulse / target - 1
  double duty_error = 0;  // obtained duty - target duty, with a duty target (0.01: one percentage point)
  double rank = 0;        // |error|, or the larger of |error| and the duty's distance from the ranked duty
  bool exact = false;     // the decimal values give the frequency wanted exactly
  // Where a resistor is a pair of values (--combine).
  std::optional<pair_of> r1_pair, r2_pair;
  // Powers of ten k whose copies (the resistors x 10^k, C1 / 10^k) give the
  // same and are folded into this one.
  std::vector<int> also;
};

// Evaluates the parts (which must be calculable) against the target.
candidate assess(const circuit& c, const parts& p, const target& t, const tolerances& tol);

// Parts a person picks first: C1 from 1 nF to 10 uF, the resistors from
// 10 kOhm to 1 MOhm (small enough against leakage and stray capacitance,
// large enough against the drive's resistance and current).
bool practical(const part_values& v);

// The order of the results: the smaller rank first; ranks equal to 1e-10
// (the last digits of the arithmetic's rounding, far below what is shown)
// count as equal; then the smaller frequency error; then practical parts;
// then the smaller C1, then the smaller R1, then the smaller R2.
bool better(const candidate& a, const candidate& b);

// The values a part may take: one, for a given part; else the series
// values of its range.
using choices = std::vector<part_value>;

struct search_result {
  std::vector<candidate> candidates;
  // The frequencies the calculable combinations reach, and (the astable)
  // the duties.
  interval reach;
  std::optional<interval> duty_reach;
  // The target lies outside `reach`: the one nearest combination, found
  // without a search.
  bool outside = false;
};

// The best `count` calculable combinations of the choices (R2's ignored but
// for the astable), in the order of `better`, exactly as if every
// combination were evaluated and sorted, decade-scaled copies folded into
// the first of them; fewer when there are fewer. A target outside what the
// choices reach gets the nearest combination alone.
search_result best_combinations(const circuit& c, const choices& r1, const choices& r2, const choices& c1,
                                const target& t, const tolerances& tol, std::size_t count);

// The duties that resistors from r1 and r2 give the astable.
interval duty_reach(const circuit& c, const choices& r1, const choices& r2);

// The lines a search walks: every combination of the parts other than the
// one it walks along. A search holds two frontiers a line.
std::size_t search_lines(const circuit& c, const choices& r1, const choices& r2, const choices& c1);
// The most lines a search takes: five times those of the astable over E192
// and E24 in the default ranges, which keeps the longest search well inside
// 200 ms and 64 MB (a heap of two 16-byte frontiers a line).
inline constexpr std::size_t max_search_lines = 500'000;

}  // namespace zor::design
