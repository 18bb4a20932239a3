// A simulation of a design's netlist: what was measured on its output, or
// why nothing was; the measurement itself, from the sampled wave; and the
// simulator, which only the command line has (through ngspice's library,
// loaded when asked for).
#pragma once

#include <span>
#include <string>

#include "design/netlist.hpp"

namespace zor::design {

enum class simulation_failure {
  none,
  no_library,      // the simulator's library is not installed
  no_convergence,  // the analysis stopped before its end
  no_oscillation,  // too few edges after the start
};

struct simulation_result {
  simulation_failure failure = simulation_failure::none;
  std::string detail;    // the simulator's own words on a failure, if any
  double frequency = 0;  // Hz, over the measured periods
  double duty = 0;       // the high time's share of the measured periods
  double spread = 0;     // (longest - shortest period) / mean period
  int periods = 0;
};

// The frequency, duty and spread of the wave `v` at the times `time`, from
// its crossings of the plan's threshold (between samples by the straight
// line): the rising edges after the skipped periods, then the measured
// periods; no_oscillation when there are too few.
simulation_result measured(std::span<const double> time, std::span<const double> v, const analysis& plan);

class simulator {
 public:
  virtual ~simulator() = default;
  // Runs the netlist's analysis and measures its probe.
  virtual simulation_result run(const netlist& n) = 0;
};

// The design's netlist run with the steps of the netlist, then with half of
// them and half again as needed, until halving the step moves the frequency
// by less than 0.5 %: the result of the finest run, or no_convergence when
// four halvings do not settle it.
simulation_result simulate_converged(simulator& sim, const circuit& c, const parts& p, double supply,
                                     double formula_frequency);

}  // namespace zor::design
