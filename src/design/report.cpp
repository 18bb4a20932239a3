#include "design/report.hpp"

#include <array>

namespace zor::design {
namespace {

// A text in both languages, UTF-8.
struct words {
  std::string_view english;
  std::string_view russian;
  std::string_view in(language l) const { return l == language::russian ? russian : english; }
};

constexpr words tolerance_word{"tolerance", "допуск"};
constexpr words not_in{"not in", "нет в"};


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

// "kind", the parts and the results: the fields of one evaluation.
std::string json_fields(const circuit& c, const parts& p, const evaluation& e) {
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
  const auto pair = [](const interval& i) {
    std::string text = "[";
    text += json_number(i.min);
    text += ",";
    text += json_number(i.max);
    return text + "]";
  };
  out += ",\"range\":{\"frequency_hz\":";
  out += pair(e.frequency) + ",\"period_s\":" + pair(e.period);
  if (c.astable) {
    out += ",\"duty\":";
    out += pair(e.duty);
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
    out = std::string(slot_name(slot)) + ": " + std::string(series_name(ser));
    const auto& range = resistor ? s.r_range : s.c_range;
    if (!f.missing && range) {
      out += st.lang == language::russian ? ", от " : ", ";
      out += exact_value(range->first, u, st);
      out += st.lang == language::russian ? " до " : " to ";
      out += exact_value(range->second, u, st);
    }
  }
  return out + ", " + tolerance_text(tol, st) + "\n";
}

}  // namespace

std::string table(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    if (widths.size() < row.size()) widths.resize(row.size());
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], width(row[i]));
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 < row.size()) line += std::string(widths[i] - width(row[i]) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

std::string text_of_parts(const setting& s, const parts& p, const evaluation& e, const style& st) {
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
  out += given_part("C1", p.c1, unit::farad, s.capacitor_series, st) + ", " + tolerance_text(s.tol.capacitors, st) +
         "\n\n";
  std::vector<std::vector<std::string>> rows;
  rows.push_back({"", ru ? "значение" : "value", ru ? "мин." : "min", ru ? "макс." : "max"});
  rows.push_back({ru ? "частота" : "frequency", rounded_value(e.nominal.frequency, unit::hertz, st),
                  rounded_value(e.frequency.min, unit::hertz, st), rounded_value(e.frequency.max, unit::hertz, st)});
  rows.push_back({ru ? "период" : "period", rounded_value(e.nominal.period, unit::second, st),
                  rounded_value(e.period.min, unit::second, st), rounded_value(e.period.max, unit::second, st)});
  if (c.astable) {
    rows.push_back({ru ? "импульс" : "high time", rounded_value(e.nominal.high, unit::second, st)});
    rows.push_back({ru ? "пауза" : "low time", rounded_value(e.nominal.low, unit::second, st)});
    rows.push_back({ru ? "заполнение" : "duty", percent(e.nominal.duty, false, st), percent(e.duty.min, false, st),
                    percent(e.duty.max, false, st)});
  }
  return out + table(rows);
}

std::string json_of_parts(const circuit& c, const parts& p, const evaluation& e) {
  std::string out = "{";
  out += json_fields(c, p, e);
  return out + "}\n";
}

std::string text_of_found(const setting& s, const found& f, const style& st) {
  const circuit& c = *s.c;
  const bool ru = st.lang == language::russian;
  const bool with_duty = c.astable && f.wanted.duty;
  std::string out = head(c, st);
  out += ru ? "нужно: " : "target: ";
  out += rounded_value(f.wanted.frequency, unit::hertz, st);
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
  out += "\n";

  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> header = {"", "R1"};
  if (c.astable) header.push_back("R2");
  header.insert(header.end(), {"C1", ru ? "частота" : "frequency", ru ? "ошибка" : "error"});
  if (c.astable) header.push_back(ru ? "заполнение" : "duty");
  if (with_duty) header.push_back(ru ? "ошибка" : "error");
  header.push_back(ru ? "частота с допусками" : "frequency with tolerances");
  if (c.astable) header.push_back(ru ? "заполнение с допусками" : "duty with tolerances");
  rows.push_back(header);
  for (std::size_t i = 0; i < f.candidates.size(); ++i) {
    const candidate& k = f.candidates[i];
    std::vector<std::string> row = {std::to_string(i + 1), exact_value(k.p.r1, unit::ohm, st)};
    if (c.astable) row.push_back(exact_value(k.p.r2, unit::ohm, st));
    row.push_back(exact_value(k.p.c1, unit::farad, st));
    row.push_back(rounded_value(k.e.nominal.frequency, unit::hertz, st));
    row.push_back(percent(k.error, true, st));
    if (c.astable) row.push_back(percent(k.e.nominal.duty, false, st));
    if (with_duty) row.push_back(percent(k.duty_error, true, st));
    row.push_back(range_text(k.e.frequency, unit::hertz, st));
    if (c.astable) row.push_back(percent_range(k.e.duty, st));
    rows.push_back(row);
  }
  return out + table(rows);
}

std::string json_of_found(const circuit& c, const found& f) {
  std::string out = "{\"kind\":";
  out += json_string(c.name);
  out += ",\"target\":{\"frequency_hz\":";
  out += json_number(f.wanted.frequency);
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
    out += "}";
  }
  return out + "]}\n";
}

}  // namespace zor::design
