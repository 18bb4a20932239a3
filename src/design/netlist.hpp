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

// `v` by the printf format `format` (one conversion of a double), with a
// decimal point whatever the locale: SPICE's notation and the designer's.
std::string c_number(double v, const char* format);

// Whether the circuit has a netlist: the five of the screens and the
// two-resistor astable.
bool has_netlist(const circuit& c);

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

// The time steps a period of the formula's frequency takes, integrated by
// Gear's rule: enough over the grid of scripts/simulate-bands that halving
// the step moves the frequency by less than 0.5 % where it settles at all.
// (The trapezoidal rule rings on the fast nodes at such steps, and needs
// twenty times as many.)
int steps_per_period(const circuit& c);

// `formula_frequency`: the designer's nominal frequency for the parts;
// `supply` within the circuit's limits; `steps` a period, or the circuit's.
netlist netlist_of(const circuit& c, const parts& p, double supply, double formula_frequency, int steps = 0);

}  // namespace zor::design
