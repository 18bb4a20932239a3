#include "design/simulation.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zor::design {

simulation_result measured(std::span<const double> time, std::span<const double> v, const analysis& plan) {
  const std::size_t n = std::min(time.size(), v.size());
  const double th = plan.threshold;
  std::vector<double> rises, falls;
  for (std::size_t i = 1; i < n; ++i) {
    const double a = v[i - 1] - th, b = v[i] - th;
    const bool rise = a < 0 && b >= 0, fall = a >= 0 && b < 0;
    if (!rise && !fall) continue;
    const double t = time[i - 1] + (time[i] - time[i - 1]) * (a / (a - b));
    (rise ? rises : falls).push_back(t);
  }
  simulation_result r;
  const std::size_t first = static_cast<std::size_t>(plan.skipped_periods);
  const std::size_t count = static_cast<std::size_t>(plan.measured_periods);
  if (rises.size() < first + count + 1) {
    r.failure = simulation_failure::no_oscillation;
    return r;
  }
  double shortest = rises[first + 1] - rises[first], longest = shortest, high = 0;
  for (std::size_t k = first; k < first + count; ++k) {
    const double period = rises[k + 1] - rises[k];
    shortest = std::min(shortest, period);
    longest = std::max(longest, period);
    // The fall within this period.
    const auto fall = std::upper_bound(falls.begin(), falls.end(), rises[k]);
    if (fall == falls.end() || *fall > rises[k + 1]) {
      r.failure = simulation_failure::no_oscillation;
      return r;
    }
    high += *fall - rises[k];
  }
  const double span = rises[first + count] - rises[first];
  r.periods = plan.measured_periods;
  r.frequency = static_cast<double>(count) / span;
  r.duty = high / span;
  r.spread = (longest - shortest) / (span / static_cast<double>(count));
  return r;
}

simulation_result simulate_converged(simulator& sim, const circuit& c, const parts& p, double supply,
                                     double formula_frequency) {
  int steps = steps_per_period(c);
  simulation_result coarse = sim.run(netlist_of(c, p, supply, formula_frequency, steps));
  for (int halvings = 0; halvings < 4 && coarse.failure != simulation_failure::no_library; ++halvings) {
    steps *= 2;
    simulation_result fine = sim.run(netlist_of(c, p, supply, formula_frequency, steps));
    const bool both = coarse.failure == simulation_failure::none && fine.failure == simulation_failure::none;
    if (both && std::abs(coarse.frequency / fine.frequency - 1) < 0.005) return fine;
    coarse = fine;
  }
  if (coarse.failure == simulation_failure::none) coarse.failure = simulation_failure::no_convergence;
  return coarse;
}

}  // namespace zor::design
