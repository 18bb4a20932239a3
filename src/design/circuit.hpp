// The circuits the designer works on: every record of the generators'
// table (calc/generators.hpp). Those with a screen are calculated exactly as
// the screens calculate them, the designer's own in the extended type; the
// closed forms in binary64, with which a search finds its short list, are
// the records' formulas'.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "calc/generator_record.hpp"
#include "design/values.hpp"

namespace zor::design {

using zor::part_slot;
using zor::part_values;

struct circuit {
  std::string_view name;           // KIND after --design
  bool astable;                    // R1, R2 and C1, with a duty; else R1 and C1
  const generator_record* record;  // its formula, factor and texts
};

// Every circuit, the five first.
std::span<const circuit> all_circuits();
// The circuit named `name`, or none.
const circuit* circuit_named(std::string_view name);
// The names of all, in the table's order: "nand, nor, ..., ne555-astable".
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

// Whether the decimal parts give the frequency (a one-shot: the pulse)
// exactly, in exact decimal arithmetic with the circuit's decimal factor.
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

// The closed forms in binary64, with the record's factor.
double approximate_frequency(const circuit& c, const part_values& v);
double approximate_duty(const circuit& c, const part_values& v);  // the astable only
// The value of the missing part that gives the target frequency exactly;
// zero or less when no positive value does.
double exact_part(const circuit& c, part_slot missing, const part_values& given, double frequency);
// The astable with a duty wanted: the value of R1 or R2 (`walked`) where the
// frequency's relative error and the duty's balance.
double balanced_part(const circuit& c, part_slot walked, const part_values& v, double frequency, double duty);

}  // namespace zor::design
