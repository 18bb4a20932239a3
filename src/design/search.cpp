#include "design/search.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace zor::design {
namespace {

double rank_of(double error, std::optional<double> duty_distance) {
  return duty_distance ? std::max(std::fabs(error), std::fabs(*duty_distance)) : std::fabs(error);
}

// The closed-form rank of a combination, for the short list.
double approximate_rank(const circuit& c, const part_values& v, const target& t) {
  const double f = approximate_frequency(c, v);
  const double error = c.record->formula->gives_pulse ? t.frequency / f - 1 : f / t.frequency - 1;
  if (!c.astable || !t.ranked_duty) return std::fabs(error);
  return rank_of(error, approximate_duty(c, v) - *t.ranked_duty);
}

// Where the rank is least along the walked part, the others fixed: the
// rank falls up to it and grows past it (both errors are monotonic in each
// part, so their larger one has a single least point), so the best series
// values on a line lie next to it and worsen outward. Without a duty, and
// along C1, the exact value for the frequency.
double best_along(const circuit& c, part_slot walked, const part_values& v, const target& t) {
  if (!c.astable || !t.ranked_duty || walked == part_slot::c1) return exact_part(c, walked, v, t.frequency);
  return balanced_part(c, walked, v, t.frequency, *t.ranked_duty);
}

// A place on a line with the closed-form rank there, and the way the
// frontier moves: index x 2, plus one going upward.
struct frontier {
  double rank;
  std::uint32_t line;
  std::int32_t place;
};

bool worse_frontier(const frontier& a, const frontier& b) { return a.rank > b.rank; }

// The same parts but for a power of ten between the resistors and C1: its
// digits, and the sum and difference of the exponents.
std::string copy_key(const circuit& c, const parts& p) {
  std::string key = p.r1.digits + "/" + p.c1.digits + "/" + std::to_string(p.r1.exponent + p.c1.exponent);
  if (c.astable) key += "/" + p.r2.digits + "/" + std::to_string(p.r2.exponent - p.r1.exponent);
  return key;
}

}  // namespace

candidate assess(const circuit& c, const parts& p, const target& t, const tolerances& tol) {
  candidate k;
  k.p = p;
  k.v = values_of(p);
  k.e = evaluate(c, p, tol);
  // A one-shot's error is its pulse's: the pulse over the one wanted.
  k.error =
      c.record->formula->gives_pulse ? k.e.nominal.period * t.frequency - 1 : k.e.nominal.frequency / t.frequency - 1;
  std::optional<double> duty_distance;
  if (c.astable && t.duty) {
    k.duty_error = k.e.nominal.duty - *t.duty;
    duty_distance = k.e.nominal.duty - t.ranked_duty.value_or(*t.duty);
  }
  k.rank = rank_of(k.error, duty_distance);
  if (t.wanted_exactly) k.exact = hits_exactly(c, p, *t.wanted_exactly);
  return k;
}

bool practical(const part_values& v) {
  // R2 is zero but for the astable.
  const auto resistor = [](double r) { return r >= 1e4 && r <= 1e6; };
  return v.c1 >= 1e-9 && v.c1 <= 1e-5 && resistor(v.r1) && (v.r2 == 0 || resistor(v.r2));
}

bool better(const candidate& a, const candidate& b) {
  // Ranks in steps of 1e-10, so that equal errors compare as equal.
  const auto step = [](double x) { return std::round(x * 1e10); };
  if (step(a.rank) != step(b.rank)) return step(a.rank) < step(b.rank);
  if (step(std::fabs(a.error)) != step(std::fabs(b.error))) return step(std::fabs(a.error)) < step(std::fabs(b.error));
  if (practical(a.v) != practical(b.v)) return practical(a.v);
  if (a.v.c1 != b.v.c1) return a.v.c1 < b.v.c1;
  if (a.v.r1 != b.v.r1) return a.v.r1 < b.v.r1;
  return a.v.r2 < b.v.r2;
}

interval duty_reach(const circuit& c, const choices& r1, const choices& r2) {
  if (r1.empty() || r2.empty()) return {};
  // The duty grows with R1 and falls with R2.
  return {approximate_duty(c, {r1.front().value, r2.back().value, 1}),
          approximate_duty(c, {r1.back().value, r2.front().value, 1})};
}

namespace {

// The part walked along: R1 when it has choices, else R2 (the astable), else
// C1.
std::size_t walked_part(const circuit& c, const choices& r1, const choices& r2) {
  if (r1.size() > 1) return 0;
  if (c.astable && r2.size() > 1) return 1;
  return 2;
}

}  // namespace

std::size_t search_lines(const circuit& c, const choices& r1, const choices& r2, const choices& c1) {
  const std::array<std::size_t, 3> sizes = {r1.size(), c.astable ? r2.size() : 1, c1.size()};
  const std::size_t walked = walked_part(c, r1, r2);
  std::size_t lines = 1;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i != walked) lines *= sizes[i];
  }
  return lines;
}

search_result best_combinations(const circuit& c, const choices& r1, const choices& r2, const choices& c1,
                                const target& wanted, const tolerances& tol, std::size_t count) {
  static const choices no_r2{part_value{}};
  const choices& r2_or_none = c.astable ? r2 : no_r2;
  const std::array<const choices*, 3> lists = {&r1, &r2_or_none, &c1};
  const std::array<part_slot, 3> slots = {part_slot::r1, part_slot::r2, part_slot::c1};
  search_result out;
  if (count == 0 || r1.empty() || r2_or_none.empty() || c1.empty()) return out;

  target t = wanted;
  if (c.astable) {
    out.duty_reach = duty_reach(c, r1, r2);
    if (t.duty) t.ranked_duty = std::clamp(*t.duty, out.duty_reach->min, out.duty_reach->max);
  }

  // One part is walked along its values; every combination of the other two
  // is a line.
  const std::size_t walked = walked_part(c, r1, r2);
  const std::size_t a = walked == 0 ? 1 : 0;
  const std::size_t b = walked == 2 ? 1 : 2;
  const choices& along = *lists[walked];
  const std::size_t lines = lists[a]->size() * lists[b]->size();
  const auto size = static_cast<std::int32_t>(along.size());

  const auto values_at = [&](std::uint32_t line, std::int32_t index) {
    std::array<const part_value*, 3> at{};
    at[a] = &(*lists[a])[line % lists[a]->size()];
    at[b] = &(*lists[b])[line / lists[a]->size()];
    at[walked] = &along[static_cast<std::size_t>(index)];
    return at;
  };
  const auto binary_values = [](const std::array<const part_value*, 3>& at) {
    return part_values{at[0]->value, at[1]->value, at[2]->value};
  };
  const auto time_at = [&](std::uint32_t line, std::int32_t index) {
    return time_constant(c, binary_values(values_at(line, index)));
  };

  std::vector<frontier> heap;
  heap.reserve(2 * lines);
  const auto push = [&](std::uint32_t line, std::int32_t index, bool upward) {
    if (index < 0 || index >= size) return;
    const part_values v = binary_values(values_at(line, index));
    if (!calculable(c, v)) return;
    heap.push_back({approximate_rank(c, v, t), line, index * 2 + (upward ? 1 : 0)});
  };
  // The highest and lowest frequency reached, and where.
  struct extreme {
    double frequency;
    std::uint32_t line;
    std::int32_t index;
  };
  std::optional<extreme> highest, lowest;
  for (std::uint32_t line = 0; line < lines; ++line) {
    // The calculable values of the walked part lie in one run, as the time
    // constant grows with each part.
    std::int32_t lo = 0, hi = size - 1;
    if (!(time_at(line, lo) >= min_time_constant)) {
      std::int32_t n = size;
      while (lo < n) {
        const std::int32_t mid = lo + (n - lo) / 2;
        if (time_at(line, mid) >= min_time_constant) {
          n = mid;
        } else {
          lo = mid + 1;
        }
      }
    }
    if (!(time_at(line, hi) <= max_time_constant)) {
      std::int32_t first_over = lo;
      std::int32_t n = size;
      while (first_over < n) {
        const std::int32_t mid = first_over + (n - first_over) / 2;
        if (time_at(line, mid) <= max_time_constant) {
          first_over = mid + 1;
        } else {
          n = mid;
        }
      }
      hi = first_over - 1;
    }
    if (lo > hi) continue;
    const double top = approximate_frequency(c, binary_values(values_at(line, lo)));
    const double bottom = approximate_frequency(c, binary_values(values_at(line, hi)));
    if (!highest || top > highest->frequency) highest = extreme{top, line, lo};
    if (!lowest || bottom < lowest->frequency) lowest = extreme{bottom, line, hi};

    const part_values v = binary_values(values_at(line, 0));
    const double best = best_along(c, slots[walked], v, t);
    const auto first_above =
        std::lower_bound(along.begin(), along.end(), best, [](const part_value& p, double x) { return p.value < x; });
    const auto index = std::clamp(static_cast<std::int32_t>(first_above - along.begin()), lo, hi + 1);
    if (index - 1 >= lo) push(line, index - 1, false);
    if (index <= hi) push(line, index, true);
  }
  if (!highest) return out;
  out.reach = {lowest->frequency, highest->frequency};

  const auto exactly = [&](const std::array<const part_value*, 3>& at) {
    candidate k = assess(c, {at[0]->exact, at[1]->exact, at[2]->exact}, t, tol);
    k.r1_pair = at[0]->pair;
    k.r2_pair = at[1]->pair;
    return k;
  };
  // A target beyond every combination: the one at that end, without
  // walking combinations that all miss it by about as much.
  const double margin = 1e-9;
  if (t.frequency > highest->frequency * (1 + margin) || t.frequency < lowest->frequency * (1 - margin)) {
    const extreme& end = t.frequency > highest->frequency ? *highest : *lowest;
    out.candidates.push_back(exactly(values_at(end.line, end.index)));
    out.outside = true;
    return out;
  }
  std::make_heap(heap.begin(), heap.end(), worse_frontier);

  // The closed forms rank in the order of the exact values but for
  // rounding, far below this margin: every combination whose exact rank can
  // come among the best is within it of the rank at which the short list
  // holds `count` different choices (decade-scaled copies count as one).
  std::vector<std::array<const part_value*, 3>> short_list;
  std::set<std::string> choices_seen;
  double limit = HUGE_VAL;
  while (!heap.empty() && heap.front().rank <= limit) {
    std::pop_heap(heap.begin(), heap.end(), worse_frontier);
    const frontier f = heap.back();
    heap.pop_back();
    const std::int32_t index = f.place / 2;
    const bool upward = (f.place & 1) != 0;
    const std::size_t before = heap.size();
    push(f.line, upward ? index + 1 : index - 1, upward);
    if (heap.size() > before) std::push_heap(heap.begin(), heap.end(), worse_frontier);
    const auto at = values_at(f.line, index);
    short_list.push_back(at);
    if (limit == HUGE_VAL) {
      choices_seen.insert(copy_key(c, {at[0]->exact, at[1]->exact, at[2]->exact}));
      if (choices_seen.size() == count) limit = f.rank + margin * (1 + f.rank);
    }
  }

  std::vector<candidate> all;
  all.reserve(short_list.size());
  for (const auto& at : short_list) all.push_back(exactly(at));
  std::sort(all.begin(), all.end(), better);
  // Each copy folded into the first of its kind, in the order of `better`.
  std::map<std::string, std::size_t> shown;
  for (candidate& k : all) {
    const std::string key = copy_key(c, k.p);
    const auto it = shown.find(key);
    if (it == shown.end()) {
      if (shown.size() == count) continue;
      shown.emplace(key, out.candidates.size());
      out.candidates.push_back(std::move(k));
      continue;
    }
    candidate& first = out.candidates[it->second];
    first.also.push_back(k.p.r1.leading_power() - first.p.r1.leading_power());
  }
  for (candidate& k : out.candidates) std::sort(k.also.begin(), k.also.end());
  return out;
}

}  // namespace zor::design
