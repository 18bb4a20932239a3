#include "calc/formulas.hpp"

#include "calc/formula_sites.hpp"
#include "calc/quantities.hpp"
#include "num/arith.hpp"
#include "num/real6.hpp"

namespace zor::formulas {

void frequency_then_period(const extended& factor, const extended& r_times_c) {
  frequency_hz = pack_real6(checked_div(factor, r_times_c, sites::divide_factor_by_product), sites::store_frequency_hz);
  period_s =
      pack_real6(checked_div(1, unpack_real6(frequency_hz), sites::divide_one_by_frequency), sites::store_period_s);
}

void period_then_frequency(const extended& factor, const extended& r_times_c) {
  const extended doubled = checked_mul(r_times_c, 2, sites::double_product);
  period_s = pack_real6(checked_mul(doubled, factor, sites::scale_by_factor), sites::store_period_s);
  frequency_hz =
      pack_real6(checked_div(1, unpack_real6(period_s), sites::divide_one_by_period), sites::store_frequency_hz);
}

// The same operations in the same order as the screens', without the stores.
timing frequency_first_exact(const extended& factor, const extended& r1, const extended&, const extended& c1) {
  timing t;
  t.frequency = factor / (r1 * c1);
  t.period = extended(1) / t.frequency;
  return t;
}

timing period_first_exact(const extended& factor, const extended& r1, const extended&, const extended& c1) {
  timing t;
  t.period = r1 * c1 * 2 * factor;
  t.frequency = extended(1) / t.period;
  return t;
}

timing astable_exact(const extended& factor, const extended& r1, const extended& r2, const extended& c1) {
  timing t;
  t.high = (r1 + r2) * c1 * factor;
  t.low = r2 * c1 * factor;
  t.period = t.high + t.low;
  t.frequency = extended(1) / t.period;
  t.duty = t.high / t.period;
  return t;
}

double frequency_first_frequency(double factor, const part_values& v) { return factor / (v.r1 * v.c1); }

double period_first_frequency(double factor, const part_values& v) { return 1 / (2 * factor * v.r1 * v.c1); }

double astable_frequency(double factor, const part_values& v) { return 1 / (factor * (v.r1 + 2 * v.r2) * v.c1); }

double astable_duty(const part_values& v) { return (v.r1 + v.r2) / (v.r1 + 2 * v.r2); }

// R1 x C1 = factor / frequency: R1 from C1 or C1 from R1.
double frequency_first_part(double factor, part_slot missing, const part_values& given, double frequency) {
  return factor / (frequency * (missing == part_slot::r1 ? given.c1 : given.r1));
}

// R1 x C1 = 1 / (2 factor frequency).
double period_first_part(double factor, part_slot missing, const part_values& given, double frequency) {
  return frequency_first_part(1 / (2 * factor), missing, given, frequency);
}

// (R1 + 2 R2) x C1 = 1 / (factor frequency).
double astable_part(double factor, part_slot missing, const part_values& given, double frequency) {
  const double a = 1 / (factor * frequency);
  switch (missing) {
    case part_slot::r1:
      return a / given.c1 - 2 * given.r2;
    case part_slot::r2:
      return (a / given.c1 - given.r1) / 2;
    case part_slot::c1:
      break;
  }
  return a / (given.r1 + 2 * given.r2);
}

double astable_balanced_part(double factor, part_slot walked, const part_values& v, double frequency, double duty) {
  const double a = 1 / (factor * frequency);
  // The frequency's relative error against the duty's distance D in
  // percentage points (as a fraction). Along R1, with S = R1 + 2 R2, both
  // are a / (C1 S) - 1 = 1 - D - R2 / S; along R2, where both fall, they
  // are equal and opposite.
  if (walked == part_slot::r1) return (a / v.c1 + v.r2) / (2 - duty) - 2 * v.r2;
  return (a / v.c1 - duty * v.r1) / (1 + 2 * duty);
}

timing diode_astable_exact(const extended& factor, const extended& r1, const extended& r2, const extended& c1) {
  timing t;
  t.high = r1 * c1 * factor;
  t.low = r2 * c1 * factor;
  t.period = t.high + t.low;
  t.frequency = extended(1) / t.period;
  t.duty = t.high / t.period;
  return t;
}

double diode_astable_frequency(double factor, const part_values& v) { return 1 / (factor * (v.r1 + v.r2) * v.c1); }

double diode_astable_duty(const part_values& v) { return v.r1 / (v.r1 + v.r2); }

// (R1 + R2) x C1 = 1 / (factor frequency).
double diode_astable_part(double factor, part_slot missing, const part_values& given, double frequency) {
  const double a = 1 / (factor * frequency);
  switch (missing) {
    case part_slot::r1:
      return a / given.c1 - given.r2;
    case part_slot::r2:
      return a / given.c1 - given.r1;
    case part_slot::c1:
      break;
  }
  return a / (given.r1 + given.r2);
}

double diode_astable_balanced_part(double factor, part_slot walked, const part_values& v, double frequency,
                                   double duty) {
  const double a = 1 / (factor * frequency);
  // With S = R1 + R2: along R1 the frequency's error a / (C1 S) - 1 falls
  // and the duty's 1 - R2 / S - D grows, equal where S = (a / C1 + R2) /
  // (2 - D); along R2 both fall, equal and opposite where S = (a / C1 + R1)
  // / (1 + D).
  if (walked == part_slot::r1) return (a / v.c1 + v.r2) / (2 - duty) - v.r2;
  return (a / v.c1 + v.r1) / (1 + duty) - v.r1;
}

timing pulse_exact(const extended& factor, const extended& r1, const extended&, const extended& c1) {
  timing t;
  t.period = r1 * c1 * factor;
  t.frequency = extended(1) / t.period;
  return t;
}

double pulse_frequency(double factor, const part_values& v) { return 1 / (factor * v.r1 * v.c1); }

// R1 x C1 = 1 / (factor frequency), the frequency being the pulse's inverse.
double pulse_part(double factor, part_slot missing, const part_values& given, double frequency) {
  return 1 / (factor * frequency * (missing == part_slot::r1 ? given.c1 : given.r1));
}

double r1_times_c1(const part_values& v) { return v.r1 * v.c1; }

double astable_time_constant(const part_values& v) { return (v.r1 + 2 * v.r2) * v.c1; }

double diode_astable_time_constant(const part_values& v) { return (v.r1 + v.r2) * v.c1; }

}  // namespace zor::formulas
