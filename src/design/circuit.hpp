// The circuits the designer works on: the five generators of the screens,
// calculated exactly as the screens calculate them, and the two-resistor
// NE555 astable, the designer's own, in the extended type. Also their
// closed forms in binary64, with which a search finds its short list.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "calc/calculation.hpp"
#include "design/values.hpp"

namespace zor::design {

struct circuit {
  std::string_view name;  // KIND after --design
  bool astable;           // R1, R2 and C1, with a duty; else R1 and C1
  generator screen;       // for the five: the generator whose arithmetic it is
};

// Every circuit, the five first.
std::span<const circuit> all_circuits();
// The circuit named `name`, or none.
const circuit* circuit_named(std::string_view name);
// The names of all, "nand, nor, ..., ne555-astable".
std::string circuit_names();
// What it is, in UTF-8 text: English, or Russian; a line, or for the
// multivibrator two.
std::string circuit_description(const circuit& c, bool russian);

// The parts: R1 and R2 in ohms, C1 in farads; R2 only for the astable.
struct parts {
  decimal r1, r2, c1;
  friend bool operator==(const parts&, const parts&) = default;
};

// The same parts as binary64 values.
struct part_values {
  double r1 = 0, r2 = 0, c1 = 0;
};
part_values values_of(const parts& p);

// The time constant: R1 x C1, or (R1 + 2 R2) x C1 for the astable.
double time_constant(const circuit& c, const part_values& v);
inline constexpr double min_time_constant = 1e-36, max_time_constant = 1e36;

// Whether the parts stay inside what the calculation holds: each part from
// 1e-30 to 1e30 in its unit, as the values read, and the time constant from
// 1e-36 to 1e36 seconds, so that no step overflows, divides by zero or
// stores a value out of range. Parts outside it are refused, never
// calculated.
bool calculable(const circuit& c, const part_values& v);

// Whether the decimal parts give the frequency exactly, in exact decimal
// arithmetic with the circuit's decimal factor.
bool hits_exactly(const circuit& c, const parts& p, const decimal& frequency);

struct results {
  double frequency = 0, period = 0;
  double high = 0, low = 0, duty = 0;  // the astable only
};

struct interval {
  double min = 0, max = 0;
};

struct evaluation {
  results nominal;
  // The smallest and largest value with every part anywhere within its
  // tolerance.
  interval frequency, period, duty;
};

// The tolerances in per cent, each from 0 up to below 100.
struct tolerances {
  decimal resistors, capacitors;
};

// The frequency and period as the screens calculate them for R1 typed in
// ohms and C1 in microfarads (the astable: in the extended type), and their
// ranges over the tolerances' corners, in the extended type. The parts must
// be calculable.
evaluation evaluate(const circuit& c, const parts& p, const tolerances& t);

// The closed forms in binary64.
double approximate_frequency(const circuit& c, const part_values& v);
double approximate_duty(const part_values& v);

}  // namespace zor::design
