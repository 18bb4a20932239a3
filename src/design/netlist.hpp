// The netlist of a design: the circuit as its screen draws it, with the
// design's parts and the program's own device models, and a transient
// analysis whose output ends with the measured frequency and duty beside the
// formula's frequency. Plain SPICE3 text with an ngspice control section,
// which `ngspice -b FILE` runs as it stands.
#pragma once

#include <string>
#include <string_view>

#include "design/circuit.hpp"

namespace zor::design {

// The supplies a circuit's parts take, in volts, and the one a netlist has
// when none is asked for.
struct supply_limits {
  double min = 0, max = 0, fallback = 0;
};
supply_limits supply_limits_of(const circuit& c);

// How the analysis runs and where it is measured.
struct analysis {
  double max_step = 0;       // s
  double stop = 0;           // s
  std::string probe;         // the node whose edges are measured
  double threshold = 0;      // V, half the supply
  int skipped_periods = 0;   // of the start, before the measured ones
  int measured_periods = 0;  // from the rising edge after the skipped ones
  double formula_frequency = 0;
};

struct netlist {
  std::string circuit;  // the title line, the elements, the models, the start: all but the analysis and ".end"
  std::string command;  // the analysis: "tran ..."
  analysis plan;
  // The whole file: the circuit, then a control section that runs the
  // analysis and prints what it measured, then ".end".
  std::string text() const;
};

// The time steps of a period of the formula's frequency: enough that
// halving the step moves the measured frequency by less than 0.5 %.
inline constexpr int steps_per_period = 1000;

// `formula_frequency`: the designer's nominal frequency for the parts;
// `supply` within the circuit's limits.
netlist netlist_of(const circuit& c, const parts& p, double supply, double formula_frequency,
                   int steps = steps_per_period);

}  // namespace zor::design
