#include "design/netlist.hpp"

#include <clocale>
#include <cstdio>

#include "calc/generators.hpp"
#include "design/models.hpp"

namespace zor::design {
namespace {

// Nine significant digits, in the form SPICE reads (no unit letters), with
// a decimal point whatever the locale.
std::string number(double v) { return c_number(v, "%.9g"); }

std::string value(const decimal& d) { return d.typed(24); }

struct element_lines {
  std::string text;
  void add(std::string_view line, std::string_view comment = {}) {
    if (!comment.empty()) {
      text += "* ";
      text += comment;
      text += "\n";
    }
    text += line;
    text += "\n";
  }
};

device gate_device(generator g) {
  switch (g) {
    case generator::nand:
      return device::nand_gate;
    case generator::nor:
      return device::nor_gate;
    default:
      break;
  }
  return device::inverter_gate;
}

// The gate generators: the first gate's inputs where R1 and C1 meet, its
// output into the second gate's inputs and through R1 back, the second
// gate's output the generator's, with C1 back to the first gate.
void gates(element_lines& e, const circuit& c, const parts& p) {
  const device d = gate_device(c.record->kind);
  const std::string name(model_name(d));
  const bool two_inputs = d != device::inverter_gate;
  const std::string first = two_inputs ? "gate1_in gate1_in" : "gate1_in";
  const std::string second = two_inputs ? "gate2_in gate2_in" : "gate2_in";
  e.add("x_gate1 " + first + " gate2_in u 0 " + name,
        two_inputs ? "The first gate, both inputs joined" : "The first inverter");
  e.add("x_gate2 " + second + " out u 0 " + name,
        two_inputs ? "The second gate, both inputs joined; its output is the generator's"
                   : "The second inverter; its output is the generator's");
  e.add("r1 gate1_in gate2_in " + value(p.r1), "R1, from the first gate's output back to its inputs");
  e.add("c1 gate1_in out " + value(p.c1), "C1, from the output to the first gate's inputs");
  e.add(".ic v(gate1_in)=0", "Started with C1 empty and the first gate's inputs low");
  e.text += model_text(d);
}

// The NE555 generators: pins 4 and 8 at the supply, pin 1 at ground, 10 nF
// on pin 5; the one-resistor generator with R1 from the output (pulled up by
// 1 kOhm) to pins 2 and 6, the astable with R1 from the supply to pin 7 and
// R2 from there to pins 2 and 6; C1 from pins 2 and 6 to ground.
void timer(element_lines& e, const circuit& c, const parts& p) {
  const std::string chip(model_name(device::ne555));
  e.add("x_timer 0 trig_thr out u ctrl trig_thr dis u " + chip,
        "The NE555: pins 1 ground, 2 and 6 joined, 3 out, 4 and 8 at +U, 5 control, 7 discharge");
  e.add("c_ctrl ctrl 0 10n", "The 0.01 uF on the control pin");
  if (c.astable) {
    e.add("r1 u dis " + value(p.r1), "R1, from +U to the discharge pin");
    e.add("r2 dis trig_thr " + value(p.r2), "R2, from the discharge pin to threshold and trigger");
  } else {
    e.add("r_pullup u out 1k", "The 1k pull-up from +U to the output");
    e.add("r1 out trig_thr " + value(p.r1), "R1, from the output to threshold and trigger");
  }
  e.add("c1 trig_thr 0 " + value(p.c1), "C1, from threshold and trigger to ground");
  e.add(".ic v(trig_thr)=0", "Started with C1 empty");
  e.text += model_text(device::ne555);
}

// The multivibrator: R1 and R4 the collector resistors, R2 and R3 the base
// resistors R, C1 from the left collector to the right base, C2 from the
// right collector to the left base.
void multivibrator(element_lines& e, const parts& p) {
  const std::string collector = value(p.r1.scaled(-1));
  const std::string r = value(p.r1), cap = value(p.c1);
  const std::string npn(model_name(device::npn));
  e.add("r1 u col1 " + collector,
        "R1 and R4, the collector resistors, which the screen does not give: R/10 here, so that the\n"
        "* transistors saturate and the collectors recover well within a half period");
  e.add("r4 u col2 " + collector);
  e.add("r2 u base1 " + r, "R2 = R3 = R, the base resistors, which set the period with C");
  e.add("r3 u base2 " + r);
  e.add("c1 col1 base2 " + cap, "C1 = C2 = C: C1 from the left collector to the right base, C2 the other way");
  e.add("c2 col2 base1 " + cap);
  e.add("q1 col1 base1 0 " + npn, "The transistors, emitters at ground; the output is the right collector");
  e.add("q2 col2 base2 0 " + npn);
  e.add(".ic v(base1)=0", "Started with the left transistor off");
  e.text += model_text(device::npn);
}

// The NE555's circuits: the screen's and the designer's astable.
bool on_timer(const circuit& c) {
  return c.record->kind == generator::ne555 || c.record->kind == generator::ne555_astable;
}

// The description's first line (the multivibrator's has a second).
std::string title(const circuit& c) {
  const std::string d = circuit_description(c, false);
  return "* zor: " + d.substr(0, d.find('\n')) + ", as the screen draws it\n";
}

}  // namespace

std::string c_number(double v, const char* format) {
  char text[40];
  std::snprintf(text, sizeof text, format, v);
  std::string out = text;
  // The locale's decimal point, which may be a comma.
  const std::string_view point = std::localeconv()->decimal_point;
  if (point != ".") {
    if (const auto at = out.find(point); at != std::string::npos) out.replace(at, point.size(), ".");
  }
  return out;
}

bool has_netlist(const circuit& c) {
  switch (c.record->kind) {
    case generator::nand:
    case generator::nor:
    case generator::inverter:
    case generator::ne555:
    case generator::multivibrator:
    case generator::ne555_astable:
      return true;
    default:
      break;
  }
  return false;
}

supply_limits supply_limits_of(const circuit& c) {
  if (on_timer(c)) return {4.5, 16, 9};
  if (c.record->kind == generator::multivibrator) return {3, 15, 9};
  return {3, 15, 5};
}

int steps_per_period(const circuit&) { return 1000; }

netlist netlist_of(const circuit& c, const parts& p, double supply, double formula_frequency, int steps) {
  if (steps == 0) steps = steps_per_period(c);
  netlist n;
  analysis& a = n.plan;
  a.formula_frequency = formula_frequency;
  a.skipped_periods = 3;
  a.measured_periods = 6;
  a.max_step = 1 / (formula_frequency * steps);
  // Room for the periods of a circuit running down to 0.6 of the formula.
  a.stop = 16 / formula_frequency;
  a.probe = c.record->kind == generator::multivibrator ? "col2" : "out";
  a.threshold = supply / 2;

  element_lines e;
  e.text = title(c);
  std::string parts_line = "* R1 = " + value(p.r1) + " Ohm";
  if (c.astable) parts_line += ", R2 = " + value(p.r2) + " Ohm";
  parts_line += ", C1 = " + value(p.c1) + " F, supply " + number(supply) + " V; the formula gives " +
                number(formula_frequency) + " Hz\n";
  e.text += parts_line;
  e.add("vu u 0 " + number(supply), "The supply, +U");
  if (on_timer(c)) {
    timer(e, c, p);
  } else if (c.record->kind == generator::multivibrator) {
    multivibrator(e, p);
  } else {
    gates(e, c, p);
  }
  e.add(".options method=gear reltol=1e-4",
        "Gear's rule: the trapezoidal one rings on the fast nodes at the steps of a long period");
  n.circuit = e.text;
  n.command = "tran " + number(a.max_step) + " " + number(a.stop) + " 0 " + number(a.max_step);
  return n;
}

std::string netlist::text() const {
  const analysis& a = plan;
  const std::string edge = "v(" + a.probe + ")=" + number(a.threshold);
  const int first = a.skipped_periods + 1, last = first + a.measured_periods;
  std::string out = circuit;
  out += "* The analysis: " + std::to_string(a.measured_periods) + " periods measured at half the supply, after " +
         std::to_string(a.skipped_periods) + " of the start\n";
  out += ".control\n";
  out += command + "\n";
  out += "meas tran rise_first when " + edge + " rise=" + std::to_string(first) + "\n";
  out += "meas tran rise_last when " + edge + " rise=" + std::to_string(last) + "\n";
  out += "meas tran fall_first when " + edge + " fall=1 from=$&rise_first\n";
  out += "let frequency = " + std::to_string(a.measured_periods) + "/(rise_last-rise_first)\n";
  out += "let duty = (fall_first-rise_first)*frequency\n";
  out += "let formula = " + number(a.formula_frequency) + "\n";
  out += "echo\n";
  out += "echo measured frequency: $&frequency Hz\n";
  out += "echo measured duty: $&duty\n";
  out += "echo formula frequency: $&formula Hz\n";
  out += ".endc\n";
  return out + ".end\n";
}

}  // namespace zor::design
