#include "design/report.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "calc/generators.hpp"
#include "text/message.hpp"

namespace zor::design {
namespace {

constexpr message tolerance_word{"tolerance", "допуск"};
constexpr message not_in{"not in", "нет в"};
constexpr message warning_word{"warning: ", "внимание: "};

// Lines of columns, each as wide as its widest cell, two blanks apart; a
// row of one cell is a line of its own, outside the columns.
std::vector<std::string> table_lines(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    if (row.size() < 2) continue;
    if (widths.size() < row.size()) widths.resize(row.size());
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], width(row[i]));
  }
  std::vector<std::string> out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 < row.size()) line += std::string(widths[i] - width(row[i]) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.push_back(line);
  }
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

std::size_t widest(const std::vector<std::string>& lines) {
  std::size_t w = 0;
  for (const std::string& l : lines) w = std::max(w, width(l));
  return w;
}

std::string head(const circuit& c, const style& st) {
  return std::string(c.name) + ": " + circuit_description(c, st.lang == language::russian) + "\n";
}

std::string tolerance_text(const decimal& percent_value, const style& st) {
  return std::string(tolerance_word.in(st.lang)) + " " + exact_number(percent_value, st) + " %";
}

// "R1 = 4.7 kΩ (E24)", or "(not in E24)" for a value off the series.
std::string given_part(std::string_view name, const decimal& d, unit u, series s, const style& st) {
  std::string out = std::string(name) + " = " + exact_value(d, u, st) + " (";
  if (!in_series(s, d)) out += std::string(not_in.in(st.lang)) + " ";
  return out + std::string(series_name(s)) + ")";
}

std::string range_text(const interval& i, unit u, const style& st) {
  return rounded_value(i.min, u, st) + ".." + rounded_value(i.max, u, st);
}

std::string percent_range(const interval& i, const style& st) {
  return percent(i.min, false, st) + ".." + percent(i.max, false, st);
}

// An error below 1e-9 is the arithmetic's rounding: 0.
std::string error_text(double error, const style& st) {
  return std::fabs(error) < 1e-9 ? "0 %" : percent(error, true, st);
}

// A difference of duties in percentage points, to two decimals as the
// duty itself: "+0.63 pp".
std::string points_text(double difference, const style& st) {
  const std::string unit = st.lang == language::russian ? " п.п." : " pp";
  if (std::fabs(difference) < 1e-9) return "0" + unit;
  char text[32];
  std::snprintf(text, sizeof text, "%+.2f", difference * 100);
  std::string out = text;
  for (char& c : out) {
    if (c == '.' || c == ',') c = st.lang == language::russian ? ',' : '.';
  }
  return out + unit;
}

std::string warning_text(const warning& w, const style& st) {
  const bool ru = st.lang == language::russian;
  const unit u = w.part == "C1" ? unit::farad : unit::ohm;
  // "R1 = 1.000 mΩ: below 1 kΩ", the limit in the style's units.
  const auto part = [&](const char* relation_en, const char* relation_ru, std::uint64_t limit, int power) {
    return std::string(w.part) + " = " + rounded_value(w.value, u, st) + ": " + (ru ? relation_ru : relation_en) + " " +
           exact_value(decimal::of(limit, power), u, st);
  };
  switch (w.kind) {
    case warning_kind::outside_reach: {
      // A one-shot's span is of pulses.
      const bool pulses = w.part == "pulse";
      const unit of = pulses ? unit::second : unit::hertz;
      return std::string(ru ? (pulses ? "импульсы только от " : "достижимо только от ")
                            : (pulses ? "the ranges reach only pulses of " : "the ranges reach only ")) +
             rounded_value(w.span.min, of, st) + (ru ? " до " : " to ") + rounded_value(w.span.max, of, st) +
             (ru ? ", показано ближайшее" : ": nearest shown");
    }
    case warning_kind::duty_unreachable:
      return std::string(ru ? "заполнение только от " : "duties reach only ") + percent(w.span.min, false, st) +
             (ru ? " до " : " to ") + percent(w.span.max, false, st) +
             (ru ? ", подбор по ближайшему" : ": ranked by the nearest");
    case warning_kind::duty_not_met:
      return std::string(ru ? "при этой частоте детали дают заполнение "
                            : "at this frequency the parts give a duty of ") +
             percent(w.value, false, st) + (ru ? ", а не " : ", not ") + percent(w.wanted, false, st);
    case warning_kind::small_resistor:
      return part("below", "меньше", 1, 3) +
             (ru ? ", сказывается сопротивление выхода" : ", the driving output's resistance counts");
    case warning_kind::large_resistor:
      return part("above", "больше", 1, 7) +
             (ru ? ", сказываются утечки и входные токи" : ", leakage and input currents count");
    case warning_kind::small_capacitor:
      return part("below", "меньше", 1, -10) +
             (ru ? ", ёмкость монтажа сравнима с ним" : ", stray capacitance rivals it");
    case warning_kind::large_capacitor:
      return part("above", "больше", 1, -4) +
             (ru ? ", утечка электролита портит время" : ", an electrolytic's leakage counts");
    case warning_kind::beyond_chip:
      break;
  }
  const bool gates = w.part != "NE555";
  return rounded_value(w.span.max, unit::hertz, st) + (ru ? ": выше примерно " : ": above about ") +
         exact_value(shortest_decimal(w.span.min), unit::hertz, st) +
         (gates ? (ru ? ", предела логики серии 4000 при 5 В" : ", the limit of 4000-series gates at 5 V")
                : (ru ? ", предела таймера NE555" : ", the limit of the NE555"));
}

std::string_view warning_code(warning_kind k) {
  switch (k) {
    case warning_kind::outside_reach:
      return "outside_reach";
    case warning_kind::duty_unreachable:
      return "duty_unreachable";
    case warning_kind::duty_not_met:
      return "duty_not_met";
    case warning_kind::small_resistor:
      return "small_resistor";
    case warning_kind::large_resistor:
      return "large_resistor";
    case warning_kind::small_capacitor:
      return "small_capacitor";
    case warning_kind::large_capacitor:
      return "large_capacitor";
    case warning_kind::beyond_chip:
      break;
  }
  return "beyond_chip";
}

std::string warning_lines(const std::vector<warning>& ws, const style& st) {
  std::string out;
  for (const warning& w : ws) out += std::string(warning_word.in(st.lang)) + warning_text(w, st) + "\n";
  return out;
}

std::string json_warnings(const std::vector<warning>& ws, const style& st) {
  std::string out = ",\"warnings\":[";
  for (std::size_t i = 0; i < ws.size(); ++i) {
    if (i > 0) out += ",";
    out += "{\"code\":" + json_string(warning_code(ws[i].kind)) +
           ",\"message\":" + json_string(warning_text(ws[i], st)) + "}";
  }
  return out + "]";
}

std::string json_pair(double a, double b) { return "[" + json_number(a) + "," + json_number(b) + "]"; }

// What the request set, as the text's lines above the table say it.
std::string json_settings(const setting& s) {
  const circuit& c = *s.c;
  std::string out = ",\"settings\":{\"series\":" + json_string(series_name(s.resistor_series)) +
                    ",\"cap_series\":" + json_string(series_name(s.capacitor_series)) +
                    ",\"r_tolerance\":" + json_number(s.tol.resistors.to_double()) +
                    ",\"c_tolerance\":" + json_number(s.tol.capacitors.to_double());
  if (s.r_range) out += ",\"r_range\":" + json_pair(s.r_range->first.to_double(), s.r_range->second.to_double());
  if (s.c_range) out += ",\"c_range\":" + json_pair(s.c_range->first.to_double(), s.c_range->second.to_double());
  if (s.r1_range) out += ",\"r1_range\":" + json_pair(s.r1_range->first.to_double(), s.r1_range->second.to_double());
  if (s.r2_range) out += ",\"r2_range\":" + json_pair(s.r2_range->first.to_double(), s.r2_range->second.to_double());
  if (s.combine) out += ",\"combine\":true";
  if (s.stock_values) out += ",\"stock_values\":" + std::to_string(*s.stock_values);
  out += ",\"given\":[";
  bool first = true;
  for (const auto& [name, given] : {std::pair{"r1", s.r1_given}, {"r2", c.astable && s.r2_given}, {"c1", s.c1_given}}) {
    if (!given) continue;
    if (!first) out += ",";
    out += json_string(name);
    first = false;
  }
  return out + "]}";
}

// "kind", the parts and the results: the fields of one evaluation; a
// one-shot's pulse in place of the frequency and the period.
std::string json_fields(const circuit& c, const parts& p, const evaluation& e) {
  if (c.record->formula->gives_pulse) {
    return "\"kind\":" + json_string(c.name) + ",\"r1_ohms\":" + json_number(p.r1.to_double()) +
           ",\"c1_farads\":" + json_number(p.c1.to_double()) + ",\"pulse_s\":" + json_number(e.nominal.period) +
           ",\"range\":{\"pulse_s\":" + json_pair(e.period.min, e.period.max) + "}";
  }
  std::string out = "\"kind\":";
  out += json_string(c.name);
  out += ",\"r1_ohms\":";
  out += json_number(p.r1.to_double());
  out += ",\"c1_farads\":";
  out += json_number(p.c1.to_double());
  if (c.astable) {
    out += ",\"r2_ohms\":";
    out += json_number(p.r2.to_double());
  }
  out += ",\"frequency_hz\":";
  out += json_number(e.nominal.frequency);
  out += ",\"period_s\":";
  out += json_number(e.nominal.period);
  if (c.astable) {
    out += ",\"high_s\":";
    out += json_number(e.nominal.high);
    out += ",\"low_s\":";
    out += json_number(e.nominal.low);
    out += ",\"duty\":";
    out += json_number(e.nominal.duty);
  }
  out += ",\"range\":{\"frequency_hz\":";
  out += json_pair(e.frequency.min, e.frequency.max) + ",\"period_s\":" + json_pair(e.period.min, e.period.max);
  if (c.astable) {
    out += ",\"duty\":";
    out += json_pair(e.duty.min, e.duty.max);
  }
  return out + "}";
}

std::string_view slot_name(part_slot s) {
  switch (s) {
    case part_slot::r1:
      return "R1";
    case part_slot::r2:
      return "R2";
    case part_slot::c1:
      break;
  }
  return "C1";
}

std::string_view json_key(part_slot s) {
  switch (s) {
    case part_slot::r1:
      return "r1_ohms";
    case part_slot::r2:
      return "r2_ohms";
    case part_slot::c1:
      break;
  }
  return "c1_farads";
}

// One line about a part of a search or of a missing part: given, or from
// its series (in its range, for a search).
std::string part_line(const setting& s, part_slot slot, const parts& given, const found& f, const style& st) {
  const bool resistor = slot != part_slot::c1;
  const series ser = resistor ? s.resistor_series : s.capacitor_series;
  const decimal& tol = resistor ? s.tol.resistors : s.tol.capacitors;
  const unit u = resistor ? unit::ohm : unit::farad;
  const bool is_given = slot == part_slot::r1 ? s.r1_given : slot == part_slot::r2 ? s.r2_given : s.c1_given;
  const decimal& value = slot == part_slot::r1 ? given.r1 : slot == part_slot::r2 ? given.r2 : given.c1;
  std::string out;
  if (is_given) {
    out = given_part(slot_name(slot), value, u, ser, st);
    out += st.lang == language::russian ? " задано" : " given";
  } else {
    const bool stocked = resistor ? s.stock_resistors : s.stock_capacitors;
    out = std::string(slot_name(slot)) + ": " +
          (stocked ? std::string(st.lang == language::russian ? "из запаса" : "from the stock")
                   : std::string(series_name(ser)));
    // A resistor's own range where given.
    const auto& range = slot == part_slot::r1 && s.r1_range   ? s.r1_range
                        : slot == part_slot::r2 && s.r2_range ? s.r2_range
                        : resistor                            ? s.r_range
                                                              : s.c_range;
    if (!f.missing && range) {
      out += st.lang == language::russian ? ", от " : ", ";
      out += exact_value(range->first, u, st);
      out += st.lang == language::russian ? " до " : " to ";
      out += exact_value(range->second, u, st);
    }
  }
  out += ", " + tolerance_text(tol, st);
  // A pair's worst case is its parts': within the same tolerance, in
  // series or in parallel.
  if (resistor && !is_given && s.combine) {
    out += st.lang == language::russian ? ", или пара (допуск тот же)" : ", or a pair (the same tolerance)";
  }
  return out + "\n";
}

// "R1 = 4.7 kΩ + 1 kΩ in series": how a pair makes a resistor.
std::string pair_text(std::string_view name, const pair_of& p, const style& st) {
  const bool ru = st.lang == language::russian;
  return std::string(name) + " = " + exact_value(p.a, unit::ohm, st) + (p.parallel ? " || " : " + ") +
         exact_value(p.b, unit::ohm, st) +
         (p.parallel ? (ru ? " параллельно" : " in parallel") : (ru ? " последовательно" : " in series"));
}

std::string json_pair_of(const pair_of& p) {
  return "{\"ohms\":" + json_pair(p.a.to_double(), p.b.to_double()) + ",\"connection\":\"" +
         (p.parallel ? "parallel" : "series") + "\"}";
}

// "also ×10, ×100": the copies folded into a row.
std::string also_text(const candidate& k, const style& st) {
  std::string out = st.lang == language::russian ? "также ×" : "also ×";
  for (std::size_t i = 0; i < k.also.size(); ++i) {
    if (i > 0) out += ", ×";
    out += exact_number(decimal::of(1, k.also[i]), st);
  }
  return out;
}

}  // namespace

std::string table(const std::vector<std::vector<std::string>>& rows) { return joined(table_lines(rows)); }

std::vector<warning> part_warnings(const circuit& c, const parts& p, double frequency) {
  std::vector<warning> out;
  const part_values v = values_of(p);
  // Below 1 kOhm the timing resistor loads the output that drives it (a
  // 4000-series output at 5 V sources or sinks about 0.5 mA at 0.4 V from
  // its rail, an NE555's discharge pin is rated to tens of mA); above
  // 10 MOhm the input and leakage currents (up to 100 nA at the NE555's
  // threshold and discharge pins, whose sum of resistors the data sheets
  // keep below 20 MOhm at 15 V) shift the thresholds.
  const auto resistor = [&](std::string_view name, double r) {
    if (r < 1e3) out.push_back({warning_kind::small_resistor, name, r, {}, 0});
    if (r > 1e7) out.push_back({warning_kind::large_resistor, name, r, {}, 0});
  };
  resistor("R1", v.r1);
  if (c.astable) resistor("R2", v.r2);
  // Below 100 pF the wiring's few picofarads and a gate's 5 to 7.5 pF of
  // input capacitance are a large part of C1; above 100 uF only an
  // electrolytic has the value, whose leakage and -20..+80 % spread the
  // gates' high-impedance inputs do not tolerate.
  if (v.c1 < 1e-10) out.push_back({warning_kind::small_capacitor, "C1", v.c1, {}, 0});
  const bool gates =
      (c.record->kind == generator::nand || c.record->kind == generator::nor || c.record->kind == generator::inverter);
  if (gates && v.c1 > 1e-4) out.push_back({warning_kind::large_capacitor, "C1", v.c1, {}, 0});
  // 4000-series gates at 5 V switch in about 110-120 ns each (250 ns at
  // most, 50 pF load) with 90 ns edges: above about 1 MHz two gates' delays
  // are a large part of the period. The NE555's output rises and falls in
  // about 100 ns (300 ns at most) and turns off in 0.5 us, a few per cent
  // of the period at about 100 kHz.
  const bool ne555 = c.astable || c.record->kind == generator::ne555;
  const double chip = gates ? 1e6 : ne555 ? 1e5 : 0;
  if (chip > 0 && frequency > chip)
    out.push_back({warning_kind::beyond_chip, gates ? "4000" : "NE555", 0, {chip, frequency}, 0});
  return out;
}

std::string text_of_parts(const setting& s, const parts& p, const evaluation& e, const std::vector<warning>& w,
                          const style& st) {
  const circuit& c = *s.c;
  const bool ru = st.lang == language::russian;
  std::string out = head(c, st);
  out += given_part("R1", p.r1, unit::ohm, s.resistor_series, st);
  if (c.astable) {
    out += ", ";
    out += given_part("R2", p.r2, unit::ohm, s.resistor_series, st);
  }
  out += ", ";
  out += tolerance_text(s.tol.resistors, st) + "\n";
  out +=
      given_part("C1", p.c1, unit::farad, s.capacitor_series, st) + ", " + tolerance_text(s.tol.capacitors, st) + "\n";
  out += warning_lines(w, st) + "\n";
  std::vector<std::vector<std::string>> rows;
  rows.push_back({"", ru ? "значение" : "value", ru ? "мин." : "min", ru ? "макс." : "max"});
  if (c.record->formula->gives_pulse) {
    rows.push_back({ru ? "импульс" : "pulse", rounded_value(e.nominal.period, unit::second, st),
                    rounded_value(e.period.min, unit::second, st), rounded_value(e.period.max, unit::second, st)});
    return out + table(rows);
  }
  rows.push_back({ru ? "частота" : "frequency", rounded_value(e.nominal.frequency, unit::hertz, st),
                  rounded_value(e.frequency.min, unit::hertz, st), rounded_value(e.frequency.max, unit::hertz, st)});
  rows.push_back({ru ? "период" : "period", rounded_value(e.nominal.period, unit::second, st),
                  rounded_value(e.period.min, unit::second, st), rounded_value(e.period.max, unit::second, st)});
  if (c.astable) {
    rows.push_back({ru ? "импульс" : "high time", rounded_value(e.nominal.high, unit::second, st), "", ""});
    rows.push_back({ru ? "пауза" : "low time", rounded_value(e.nominal.low, unit::second, st), "", ""});
    rows.push_back({ru ? "заполнение" : "duty", percent(e.nominal.duty, false, st), percent(e.duty.min, false, st),
                    percent(e.duty.max, false, st)});
  }
  return out + table(rows);
}

std::string json_of_parts(const setting& s, const parts& p, const evaluation& e, const std::vector<warning>& w,
                          const style& st) {
  std::string out = "{";
  out += json_fields(*s.c, p, e);
  out += json_settings(s) + json_warnings(w, st);
  return out + "}\n";
}

std::string text_of_found(const setting& s, const found& f, const style& st) {
  const circuit& c = *s.c;
  const bool ru = st.lang == language::russian;
  const bool with_duty = c.astable && f.wanted.duty;
  std::string out = head(c, st);
  const bool one_shot = c.record->formula->gives_pulse;
  out += ru ? "нужно: " : "target: ";
  out += one_shot ? std::string(ru ? "импульс " : "pulse ") + rounded_value(1 / f.wanted.frequency, unit::second, st)
                  : rounded_value(f.wanted.frequency, unit::hertz, st);
  if (with_duty) out += std::string(ru ? ", заполнение " : ", duty ") + percent(*f.wanted.duty, false, st);
  out += "\n";
  // The given parts read the same in every candidate.
  const parts given = f.candidates.empty() ? parts{} : f.candidates.front().p;
  out += part_line(s, part_slot::r1, given, f, st);
  if (c.astable) out += part_line(s, part_slot::r2, given, f, st);
  out += part_line(s, part_slot::c1, given, f, st);
  if (f.missing) {
    const unit u = *f.missing == part_slot::c1 ? unit::farad : unit::ohm;
    out +=
        std::string(slot_name(*f.missing)) + (ru ? " точно = " : " exactly = ") + rounded_value(f.exact, u, st) + "\n";
  }
  out += warning_lines(f.warnings, st) + "\n";

  // The wide form: a column for each figure. Where it passes the terminal's
  // width, the ranges over the tolerances go to a second line of each row.
  const auto rows_of = [&](bool wide) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> header = {"", "R1"};
    if (c.astable) header.push_back("R2");
    if (one_shot) {
      header.insert(header.end(), {"C1", ru ? "импульс" : "pulse", ru ? "ошибка импульса" : "pulse error"});
    } else {
      header.insert(header.end(), {"C1", ru ? "частота" : "frequency", ru ? "откл. частоты" : "freq. error"});
    }
    if (c.astable) header.push_back(ru ? "заполн." : "duty");
    if (with_duty) header.push_back(ru ? "откл. заполн." : "duty error");
    if (wide) {
      header.push_back(one_shot ? (ru ? "импульс с допусками" : "pulse with tolerances")
                                : (ru ? "частота с допусками" : "frequency with tolerances"));
      if (c.astable) header.push_back(ru ? "заполнение с допусками" : "duty with tolerances");
    }
    rows.push_back(header);
    for (std::size_t i = 0; i < f.candidates.size(); ++i) {
      const candidate& k = f.candidates[i];
      // A pair in parallel shows its value rounded, its parts below.
      const auto resistor = [&](const decimal& d, const std::optional<pair_of>& p) {
        return p && p->parallel ? rounded_value(d.to_double(), unit::ohm, st) : exact_value(d, unit::ohm, st);
      };
      std::vector<std::string> row = {std::to_string(i + 1), resistor(k.p.r1, k.r1_pair)};
      if (c.astable) row.push_back(resistor(k.p.r2, k.r2_pair));
      row.push_back(exact_value(k.p.c1, unit::farad, st));
      row.push_back(one_shot ? rounded_value(k.e.nominal.period, unit::second, st)
                             : rounded_value(k.e.nominal.frequency, unit::hertz, st));
      row.push_back(error_text(k.error, st));
      if (c.astable) row.push_back(percent(k.e.nominal.duty, false, st));
      if (with_duty) row.push_back(points_text(k.duty_error, st));
      std::string ranges =
          one_shot ? range_text(k.e.period, unit::second, st) : range_text(k.e.frequency, unit::hertz, st);
      if (wide) {
        row.push_back(ranges);
        if (c.astable) row.push_back(percent_range(k.e.duty, st));
      }
      rows.push_back(row);
      if (!wide) {
        if (c.astable) ranges += ", " + percent_range(k.e.duty, st);
        rows.push_back({std::string("   ") + (ru ? "с допусками: " : "with tolerances: ") + ranges});
      }
      std::string pairs;
      for (const auto& [name, pair] : {std::pair{"R1", &k.r1_pair}, {"R2", &k.r2_pair}}) {
        if (*pair) pairs += (pairs.empty() ? "   " : ", ") + pair_text(name, **pair, st);
      }
      if (!pairs.empty()) rows.push_back({pairs});
      if (!k.also.empty()) rows.push_back({"   " + also_text(k, st)});
    }
    return table_lines(rows);
  };
  std::vector<std::string> lines = rows_of(true);
  if (widest(lines) >= s.columns) lines = rows_of(false);
  std::string note;
  for (const candidate& k : f.candidates) {
    if (k.also.empty()) continue;
    note =
        ru ? "также ×k: то же с резисторами × k и C1 / k\n" : "also ×k: the same with the resistors × k and C1 / k\n";
    break;
  }
  return out + joined(lines) + note;
}

std::string json_of_found(const setting& s, const found& f, const style& st) {
  const circuit& c = *s.c;
  std::string out = "{\"kind\":";
  out += json_string(c.name);
  if (c.record->formula->gives_pulse) {
    out += ",\"target\":{\"pulse_s\":";
    out += json_number(f.wanted.wanted_exactly ? f.wanted.wanted_exactly->to_double() : 1 / f.wanted.frequency);
  } else {
    out += ",\"target\":{\"frequency_hz\":";
    out += json_number(f.wanted.frequency);
  }
  if (c.astable && f.wanted.duty) {
    out += ",\"duty\":";
    out += json_number(*f.wanted.duty);
  }
  out += "}";
  if (f.missing) {
    out += ",\"exact\":{\"";
    out += json_key(*f.missing);
    out += "\":";
    out += json_number(f.exact);
    out += "}";
  }
  out += ",\"candidates\":[";
  for (std::size_t i = 0; i < f.candidates.size(); ++i) {
    const candidate& k = f.candidates[i];
    if (i > 0) out += ",";
    out += "{";
    out += json_fields(c, k.p, k.e) + ",\"error\":" + json_number(k.error);
    if (c.astable && f.wanted.duty) {
      out += ",\"duty_error\":";
      out += json_number(k.duty_error);
    }
    out += std::string(",\"exact\":") + (k.exact ? "true" : "false");
    if (k.r1_pair) out += ",\"r1_pair\":" + json_pair_of(*k.r1_pair);
    if (k.r2_pair) out += ",\"r2_pair\":" + json_pair_of(*k.r2_pair);
    out += ",\"also\":[";
    for (std::size_t j = 0; j < k.also.size(); ++j) {
      if (j > 0) out += ",";
      out += json_number(decimal::of(1, k.also[j]).to_double());
    }
    out += "]}";
  }
  out += "]";
  out += json_settings(s) + json_warnings(f.warnings, st);
  return out + "}\n";
}

}  // namespace zor::design
