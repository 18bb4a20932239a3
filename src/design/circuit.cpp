#include "design/circuit.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "calc/formula_constants.hpp"
#include "calc/generators.hpp"
#include "calc/quantities.hpp"
#include "design/binary64.hpp"
#include "num/fault_sites.hpp"
#include "num/number_conversion.hpp"
#include "num/real6.hpp"
#include "text/encoding.hpp"

namespace zor::design {
namespace {

// The five generators of the screens, then the astable.
constexpr auto circuits = [] {
  std::array<circuit, std::size(generators) + 1> out{};
  for (std::size_t i = 0; i < std::size(generators); ++i) out[i] = {generators[i].name, false, generators[i].kind};
  out.back() = {"ne555-astable", true, generator::ne555};
  return out;
}();

// The screens' formula: K / (R1 x C1) for the frequency first, or the
// period 2 x K x R1 x C1 first.
struct screen_formula {
  extended factor;
  bool period_first;
};

screen_formula formula_of(generator g) {
  const generator_record& r = record_of(g);
  return {r.factor, r.formula == &period_first};
}

// The exact value of a decimal, as the number entry reads it: the extended
// value nearest to it. The designer's values always convert.
extended entered(const decimal& d) { return convert_token(d.typed()).value_or(extended()); }

// 1 - t and 1 + t for a tolerance of t per cent.
std::array<extended, 2> spread(const decimal& percent) {
  const extended t = entered(percent.scaled(-2));
  return {extended(1) - t, extended(1) + t};
}

void widen(interval& i, double v, bool first) {
  if (first) {
    i = {v, v};
  } else {
    i.min = std::min(i.min, v);
    i.max = std::max(i.max, v);
  }
}

struct astable_times {
  extended high, low, period, frequency, duty;
};

// High time 0.693 (R1 + R2) C1, low time 0.693 R2 C1.
astable_times astable(extended r1, extended r2, extended c1) {
  astable_times t;
  t.high = (r1 + r2) * c1 * constants::half_period_factor;
  t.low = r2 * c1 * constants::half_period_factor;
  t.period = t.high + t.low;
  t.frequency = extended(1) / t.period;
  t.duty = t.high / t.period;
  return t;
}

evaluation evaluate_astable(const parts& p, const tolerances& tol) {
  evaluation e;
  const extended r1 = entered(p.r1), r2 = entered(p.r2), c1 = entered(p.c1);
  const astable_times t = astable(r1, r2, c1);
  e.nominal = {to_binary64(t.frequency), to_binary64(t.period), to_binary64(t.high), to_binary64(t.low),
               to_binary64(t.duty)};
  const auto rs = spread(tol.resistors);
  const auto cs = spread(tol.capacitors);
  bool first = true;
  for (const extended& a : rs) {
    for (const extended& b : rs) {
      for (const extended& c : cs) {
        const astable_times corner = astable(r1 * a, r2 * b, c1 * c);
        widen(e.frequency, to_binary64(corner.frequency), first);
        widen(e.period, to_binary64(corner.period), first);
        widen(e.duty, to_binary64(corner.duty), first);
        first = false;
      }
    }
  }
  return e;
}

evaluation evaluate_screen(generator g, const parts& p, const tolerances& tol) {
  // Typed as at the prompts: R1 in ohms, C1 in microfarads, the decimal
  // point moved on the text.
  r1_ohms = pack_real6(entered(p.r1), sites::store_r1_ohms);
  c1_microfarads = pack_real6(entered(p.c1.scaled(6)), sites::store_c1_microfarads);
  calculate(g);
  evaluation e;
  e.nominal.frequency = to_binary64(unpack_real6(frequency_hz));
  e.nominal.period = to_binary64(unpack_real6(period_s));

  const screen_formula f = formula_of(g);
  const extended r = unpack_real6(r1_ohms), c = unpack_real6(c1_farads);
  bool first = true;
  for (const extended& a : spread(tol.resistors)) {
    for (const extended& b : spread(tol.capacitors)) {
      const extended r_times_c = (r * a) * (c * b);
      extended frequency, period;
      if (f.period_first) {
        period = r_times_c * 2 * f.factor;
        frequency = extended(1) / period;
      } else {
        frequency = f.factor / r_times_c;
        period = extended(1) / frequency;
      }
      widen(e.frequency, to_binary64(frequency), first);
      widen(e.period, to_binary64(period), first);
      first = false;
    }
  }
  return e;
}

}  // namespace

std::span<const circuit> all_circuits() { return circuits; }

const circuit* circuit_named(std::string_view name) {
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
  if (c.astable) return russian ? "мультивибратор на таймере NE555 с R1 и R2" : "NE555 astable with R1 and R2";
  // What the generators' one-line names leave open: which NE555 circuit it
  // is, and (on a line of its own) that the multivibrator's R1 and C1 stand
  // for two parts each.
  if (c.screen == generator::ne555) {
    return russian ? "генератор на NE555 с одним R1 от выхода и подтяжкой 1 кОм"
                   : "one-resistor NE555 generator: R1 from the output, 1k pull-up";
  }
  const generator_record& r = record_of(c.screen);
  std::string out;
  if (russian) {
    // The generators' lines are code-page-866 texts.
    for (const char b : r.help_russian) out += utf8_glyphs[static_cast<unsigned char>(b)].view();
  } else {
    out = r.help_english;
  }
  if (c.screen == generator::multivibrator) {
    out += russian ? "\nR1 означает R2 = R3, а C1 - C1 = C2 на рисунке экрана"
                   : "\nR1 stands for R2 = R3 and C1 for C1 = C2 of the screen's drawing";
  }
  return out;
}

part_values values_of(const parts& p) { return {p.r1.to_double(), p.r2.to_double(), p.c1.to_double()}; }

double time_constant(const circuit& c, const part_values& v) { return (c.astable ? v.r1 + 2 * v.r2 : v.r1) * v.c1; }

bool calculable(const circuit& c, const part_values& v) {
  const auto part = [](double x) { return x >= 1e-30 && x <= 1e30; };
  const double time = time_constant(c, v);
  return part(v.r1) && part(v.c1) && (!c.astable || part(v.r2)) && time >= min_time_constant &&
         time <= max_time_constant;
}

bool hits_exactly(const circuit& c, const parts& p, const decimal& frequency) {
  const decimal one = decimal::of(1, 0);
  if (c.astable) return frequency * decimal::of(693, -3) * (p.r1 + p.r2 + p.r2) * p.c1 == one;
  const screen_formula f = formula_of(c.screen);
  // The factor as the decimal it stands for: the shortest that its binary64
  // value reads back from.
  const decimal factor = shortest_decimal(to_binary64(f.factor));
  const decimal rc = frequency * p.r1 * p.c1;
  return f.period_first ? rc * decimal::of(2, 0) * factor == one : rc == factor;
}

evaluation evaluate(const circuit& c, const parts& p, const tolerances& t) {
  return c.astable ? evaluate_astable(p, t) : evaluate_screen(c.screen, p, t);
}

double approximate_frequency(const circuit& c, const part_values& v) {
  constexpr double half_period = 0.693;
  if (c.astable) return 1 / (half_period * (v.r1 + 2 * v.r2) * v.c1);
  const screen_formula f = formula_of(c.screen);
  if (f.period_first) return 1 / (2 * half_period * v.r1 * v.c1);
  return to_binary64(f.factor) / (v.r1 * v.c1);
}

double approximate_duty(const part_values& v) { return (v.r1 + v.r2) / (v.r1 + 2 * v.r2); }

}  // namespace zor::design
