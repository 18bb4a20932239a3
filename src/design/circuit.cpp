#include "design/circuit.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "calc/calculation.hpp"
#include "calc/generators.hpp"
#include "calc/quantities.hpp"
#include "design/binary64.hpp"
#include "num/number_conversion.hpp"
#include "num/real6.hpp"
#include "text/encoding.hpp"

namespace zor::design {
namespace {

// Every record of the table, in its order.
constexpr auto circuits = [] {
  std::array<circuit, std::size(generator_table)> out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const generator_record& g = generator_table[i];
    out[i] = {g.name, g.formula->takes_r2, &g};
  }
  return out;
}();

const generator_formula& formula_of(const circuit& c) { return *c.record->formula; }
double factor_of(const circuit& c) { return to_binary64(c.record->factor); }

// The exact value of a decimal, as the number entry reads it: the extended
// value nearest to it. The designer's values always convert.
extended entered(const decimal& d) { return convert_token(d.typed()).value_or(extended()); }

// 1 - t and 1 + t for a tolerance of t per cent.
std::array<extended, 2> spread(const decimal& percent) {
  // Dividing by 100 on the decimal, before conversion, avoids a second rounding: 5 per cent
  // becomes 0.05, giving factors near 0.95 and 1.05.
  const extended t = entered(percent.scaled(-2));
  return {extended(1) - t, extended(1) + t};
}

// The first value must replace the interval's initial zeros, or a positive range would keep 0 as
// its minimum.
void widen(interval& i, double v, bool first) {
  if (first) {
    i = {v, v};
  } else {
    i.min = std::min(i.min, v);
    i.max = std::max(i.max, v);
  }
}

// The parts in ohms and farads as the calculation takes them, and the
// nominal results: for a circuit with a screen, from R1 and C1 typed as at
// its prompts (R1 in ohms, C1 in microfarads, the decimal point moved on the
// text) and stored as the screen stores them; for the designer's own, in the
// extended type.
struct nominal_parts {
  extended r1, r2, c1;
  results nominal;
};

nominal_parts nominal_of(const circuit& c, const parts& p) {
  const generator_record& g = *c.record;
  if (g.has_screen()) {
    store_r1_ohms(entered(p.r1));
    store_c1_microfarads(entered(p.c1.scaled(6)));
    calculate(g);
    return {unpack_real6(r1_ohms),
            extended(),
            unpack_real6(c1_farads),
            {.frequency = to_binary64(unpack_real6(frequency_hz)), .period = to_binary64(unpack_real6(period_s))}};
  }
  nominal_parts n{entered(p.r1), entered(p.r2), entered(p.c1), {}};
  const timing t = g.formula->exact(g.factor, n.r1, n.r2, n.c1);
  n.nominal = {to_binary64(t.frequency), to_binary64(t.period), to_binary64(t.high), to_binary64(t.low),
               to_binary64(t.duty)};
  return n;
}

}  // namespace

std::span<const circuit> all_circuits() { return circuits; }

const circuit* circuit_named(std::string_view name) {
  // The match is exact, and the pointer leads into the constant table, so the caller never frees
  // it.
  for (const circuit& c : circuits) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

std::string circuit_names() {
  std::string out;
  for (const circuit& c : circuits) {
    if (!out.empty()) out += ", ";
    out += c.name;
  }
  return out;
}

std::string circuit_description(const circuit& c, bool russian) {
  // What the records' one-line names leave open: which NE555 circuit it is,
  // and (on a line of its own) that the multivibrator's R1 and C1 stand for
  // two parts each.
  if (c.record->kind == generator::ne555) {
    return russian ? "NE555 с одним резистором R1 от выхода, подтяжка 1 кОм"
                   : "NE555 with one resistor R1 from the output, 1k pull-up";
  }
  // The records' Russian lines are code-page-866 texts.
  std::string out = russian ? as_utf8(c.record->help_russian, encoding::cp866) : std::string(c.record->help_english);
  if (c.record->kind == generator::multivibrator) {
    out += russian ? "\nR1 означает R2 = R3, а C1 - C1 = C2 на рисунке экрана"
                   : "\nR1 stands for R2 = R3 and C1 for C1 = C2 of the screen's drawing";
  }
  return out;
}

part_values values_of(const parts& p) { return {p.r1.to_double(), p.r2.to_double(), p.c1.to_double()}; }

double time_constant(const circuit& c, const part_values& v) { return formula_of(c).time_constant(v); }

bool calculable(const circuit& c, const part_values& v) {
  const auto part = [](double x) { return x >= 1e-30 && x <= 1e30; };
  const double time = time_constant(c, v);
  return part(v.r1) && part(v.c1) && (!c.astable || part(v.r2)) && time >= min_time_constant &&
         time <= max_time_constant;
}

bool hits_exactly(const circuit& c, const parts& p, const decimal& frequency) {
  // `frequency` is a one-shot's pulse.
  const generator_record& g = *c.record;
  // Exact decimal arithmetic: the frequency times the part product against
  // what the formula puts over it.
  const decimal factor = std::get<decimal>(parse_value(g.factor_text, quantity::percent));
  const decimal one = decimal::of(1, 0), two = decimal::of(2, 0);
  if (g.formula->gives_pulse) return factor * p.r1 * p.c1 == frequency;  // the pulse
  const decimal f_times_c = frequency * p.c1;
  if (c.astable) {
    decimal time = p.r1;
    for (int i = 0; i < g.formula->r2_in_time; ++i) time = time + p.r2;
    return f_times_c * factor * time == one;
  }
  if (g.formula == &period_first) return f_times_c * p.r1 * two * factor == one;
  return f_times_c * p.r1 == factor;
}

evaluation evaluate(const circuit& c, const parts& p, const tolerances& tol) {
  const generator_record& g = *c.record;
  const nominal_parts n = nominal_of(c, p);
  evaluation e;
  e.nominal = n.nominal;
  const auto rs = spread(tol.resistors);
  const auto cs = spread(tol.capacitors);
  // R2 takes its corners only where the circuit has one.
  const std::size_t r2_corners = c.astable ? rs.size() : 1;
  bool first = true;
  for (const extended& a : rs) {
    for (std::size_t k = 0; k < r2_corners; ++k) {
      for (const extended& b : cs) {
        const extended r2 = c.astable ? n.r2 * rs[k] : extended();
        const timing t = g.formula->exact(g.factor, n.r1 * a, r2, n.c1 * b);
        widen(e.frequency, to_binary64(t.frequency), first);
        widen(e.period, to_binary64(t.period), first);
        if (c.astable) widen(e.duty, to_binary64(t.duty), first);
        first = false;
      }
    }
  }
  return e;
}

double approximate_frequency(const circuit& c, const part_values& v) {
  return formula_of(c).frequency(factor_of(c), v);
}

double approximate_duty(const circuit& c, const part_values& v) { return formula_of(c).duty(v); }

double exact_part(const circuit& c, part_slot missing, const part_values& given, double frequency) {
  part_values v = given;
  (missing == part_slot::r1 ? v.r1 : missing == part_slot::r2 ? v.r2 : v.c1) = 0;
  return formula_of(c).exact_part(factor_of(c), missing, v, frequency);
}

double balanced_part(const circuit& c, part_slot walked, const part_values& v, double frequency, double duty) {
  return formula_of(c).balanced_part(factor_of(c), walked, v, frequency, duty);
}

}  // namespace zor::design
