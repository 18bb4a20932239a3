#include "design/search.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace zor::design {
namespace {

double rank_of(double error, std::optional<double> duty_error) {
  return duty_error ? std::max(std::fabs(error), std::fabs(*duty_error)) : std::fabs(error);
}

// The closed-form rank of a combination, for the short list.
double approximate_rank(const circuit& c, const part_values& v, const target& t) {
  const double error = approximate_frequency(c, v) / t.frequency - 1;
  if (!c.astable || !t.duty) return std::fabs(error);
  return rank_of(error, approximate_duty(c, v) / *t.duty - 1);
}

// Where the rank is least along the walked part, the others fixed: the
// rank falls up to it and grows past it (both errors are monotonic in each
// part), so the best series values on a line lie next to it and worsen
// outward. Without a duty, and along C1, the exact value for the frequency.
double best_along(const circuit& c, part_slot walked, const part_values& v, const target& t) {
  if (!c.astable || !t.duty || walked == part_slot::c1) return exact_part(c, walked, v, t.frequency);
  return balanced_part(c, walked, v, t.frequency, *t.duty);
}

struct frontier {
  double rank;
  std::uint32_t line;
  std::int32_t index;
  std::int8_t step;  // -1 downward, +1 upward
};

bool worse_frontier(const frontier& a, const frontier& b) { return a.rank > b.rank; }

}  // namespace

candidate assess(const circuit& c, const parts& p, const target& t, const tolerances& tol) {
  candidate k;
  k.p = p;
  k.v = values_of(p);
  k.e = evaluate(c, p, tol);
  k.error = k.e.nominal.frequency / t.frequency - 1;
  std::optional<double> duty_error;
  if (c.astable && t.duty) duty_error = k.e.nominal.duty / *t.duty - 1;
  k.duty_error = duty_error.value_or(0);
  k.rank = rank_of(k.error, duty_error);
  return k;
}

bool better(const candidate& a, const candidate& b) {
  // Ranks in steps of 1e-10, so that equal errors compare as equal.
  const double step_a = std::round(a.rank * 1e10), step_b = std::round(b.rank * 1e10);
  if (step_a != step_b) return step_a < step_b;
  if (a.v.c1 != b.v.c1) return a.v.c1 < b.v.c1;
  if (a.v.r1 != b.v.r1) return a.v.r1 < b.v.r1;
  return a.v.r2 < b.v.r2;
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

std::vector<candidate> best_combinations(const circuit& c, const choices& r1, const choices& r2, const choices& c1,
                                         const target& t, const tolerances& tol, std::size_t count) {
  static const choices no_r2{part_value{}};
  const choices& r2_or_none = c.astable ? r2 : no_r2;
  const std::array<const choices*, 3> lists = {&r1, &r2_or_none, &c1};
  const std::array<part_slot, 3> slots = {part_slot::r1, part_slot::r2, part_slot::c1};
  std::vector<candidate> out;
  if (count == 0 || r1.empty() || r2_or_none.empty() || c1.empty()) return out;

  // One part is walked along its values; every combination of the other two
  // is a line.
  const std::size_t walked = walked_part(c, r1, r2);
  const std::size_t a = walked == 0 ? 1 : 0;
  const std::size_t b = walked == 2 ? 1 : 2;
  const choices& along = *lists[walked];
  const std::size_t lines = lists[a]->size() * lists[b]->size();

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

  std::vector<frontier> heap;
  heap.reserve(2 * lines);
  const auto push = [&](std::uint32_t line, std::int32_t index, std::int8_t step) {
    if (index < 0 || static_cast<std::size_t>(index) >= along.size()) return;
    heap.push_back({approximate_rank(c, binary_values(values_at(line, index)), t), line, index, step});
  };
  for (std::uint32_t line = 0; line < lines; ++line) {
    part_values v = binary_values(values_at(line, 0));
    const double best = best_along(c, slots[walked], v, t);
    const auto first_above =
        std::lower_bound(along.begin(), along.end(), best, [](const part_value& p, double x) { return p.value < x; });
    const auto index = static_cast<std::int32_t>(first_above - along.begin());
    push(line, index - 1, -1);
    push(line, index, +1);
  }
  std::make_heap(heap.begin(), heap.end(), worse_frontier);

  // The closed forms rank in the order of the exact values but for
  // rounding, far below this margin: every combination whose exact rank can
  // come among the best is within it of the count-th closed-form rank.
  std::vector<std::array<const part_value*, 3>> short_list;
  double limit = HUGE_VAL;
  while (!heap.empty() && heap.front().rank <= limit) {
    std::pop_heap(heap.begin(), heap.end(), worse_frontier);
    const frontier f = heap.back();
    heap.pop_back();
    const std::size_t before = heap.size();
    push(f.line, f.index + f.step, f.step);
    if (heap.size() > before) std::push_heap(heap.begin(), heap.end(), worse_frontier);
    const auto at = values_at(f.line, f.index);
    if (!calculable(c, binary_values(at))) continue;
    short_list.push_back(at);
    if (short_list.size() == count) limit = f.rank + 1e-9 * (1 + f.rank);
  }

  out.reserve(short_list.size());
  for (const auto& at : short_list) {
    out.push_back(assess(c, {at[0]->exact, at[1]->exact, at[2]->exact}, t, tol));
  }
  std::sort(out.begin(), out.end(), better);
  if (out.size() > count) out.resize(count);
  return out;
}

}  // namespace zor::design
