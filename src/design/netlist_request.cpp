#include "design/netlist_request.hpp"

#include <algorithm>
#include <cstdint>

#include "design/netlist.hpp"
#include "design/report.hpp"

namespace zor::design {
namespace {

// "1.190", or "1,190" in Russian.
std::string ratio_text(double v, const style& st, int decimals = 3) {
  std::string out = c_number(v, decimals == 2 ? "%.2f" : "%.3f");
  if (st.lang == language::russian) {
    for (char& ch : out) {
      if (ch == '.') ch = ',';
    }
  }
  return out;
}

// "4.5", or "4,5" in Russian.
std::string number_text(double v, const style& st) {
  std::string out = c_number(v, "%g");
  if (st.lang == language::russian) {
    for (char& ch : out) {
      if (ch == '.') ch = ',';
    }
  }
  return out;
}

std::string volts_text(double v, const style& st) {
  return number_text(v, st) + (st.lang == language::russian ? " В" : " V");
}

// The models a band rests on, as the table names them, in Russian too.
std::string models_text(std::string_view models, bool russian) {
  if (!russian) return std::string(models);
  if (models == "4000-series gates") return "элементы серии 4000";
  if (models == "2N3904, collector resistors R/10") return "2N3904, коллекторные резисторы R/10";
  return std::string(models);
}

// The table that scripts/simulate-bands writes.
constexpr simulated_band bands[] = {
#define ZOR_SIMULATED_BAND(kind, r1_min, r1_max, supply_min, supply_max, models, points, failed, low, high) \
  {kind, r1_min, r1_max, supply_min, supply_max, models, points, failed, low, high},
#include "design/simulated_bands.inc"
#undef ZOR_SIMULATED_BAND
};

// The rows that share each band, in the order of their first row.
std::vector<std::pair<const simulated_band*, std::vector<std::size_t>>> rows_by_band(
    const circuit& c, const std::vector<designed>& designs) {
  std::vector<std::pair<const simulated_band*, std::vector<std::size_t>>> out;
  for (std::size_t i = 0; i < designs.size(); ++i) {
    const simulated_band* b = band_of(c, designs[i].p.r1.to_double());
    auto at = std::find_if(out.begin(), out.end(), [b](const auto& e) { return e.first == b; });
    if (at == out.end()) at = out.insert(out.end(), {b, {}});
    at->second.push_back(i + 1);
  }
  return out;
}

std::string ohms_text(double v, const style& st) {
  const decimal d = decimal::of(static_cast<std::uint64_t>(v), 0);
  return exact_value(d, unit::ohm, st);
}

}  // namespace

const simulated_band* band_of(const circuit& c, double r1) {
  for (const simulated_band& b : bands) {
    // Each decade holds its lower end, the last its upper end too.
    const bool last = b.r1_max == bands[std::size(bands) - 1].r1_max;
    if (b.kind == c.name && r1 >= b.r1_min && (r1 < b.r1_max || (last && r1 == b.r1_max))) return &b;
  }
  return nullptr;
}

std::string text_of_bands(const circuit& c, const std::vector<designed>& designs, const style& st) {
  const bool ru = st.lang == language::russian;
  const auto groups = rows_by_band(c, designs);
  std::string out = "\n";
  for (const auto& [b, rows] : groups) {
    if (groups.size() > 1) {
      out += rows.size() > 1 ? (ru ? "строки " : "rows ") : (ru ? "строка " : "row ");
      for (std::size_t i = 0; i < rows.size(); ++i) out += (i > 0 ? ", " : "") + std::to_string(rows[i]);
      out += ": ";
    }
    if (b == nullptr) {
      out += ru ? "как на схеме: при R1 вне 1 кОм..1 МОм не моделировалось\n"
                : "as drawn: not simulated for R1 outside 1 kΩ..1 MΩ\n";
      continue;
    }
    out += ru ? "как на схеме, по моделированию (" : "as drawn, simulated (";
    out += models_text(b->models, ru) + ", " + number_text(b->supply_min, st) + ".." + volts_text(b->supply_max, st);
    out += ", R1 " + ohms_text(b->r1_min, st) + ".." + ohms_text(b->r1_max, st) + "): ";
    out += ratio_text(b->low, st, 2) + ".." + ratio_text(b->high, st, 2);
    out += ru ? " от этой частоты" : " times this frequency";
    if (b->failed > 0) {
      out += "; " + std::to_string(b->failed) + (ru ? " из " : " of ") + std::to_string(b->points);
      out += ru ? " точек сетки не колебались или не сошлись" : " points of the grid did not oscillate or settle";
    }
    out += "\n";
  }
  return out;
}

std::string json_of_bands(const circuit& c, const std::vector<designed>& designs) {
  std::string out = "[";
  bool first = true;
  for (const auto& [b, rows] : rows_by_band(c, designs)) {
    if (b == nullptr) continue;
    if (!first) out += ",";
    first = false;
    out += "{\"rows\":[";
    for (std::size_t i = 0; i < rows.size(); ++i) out += (i > 0 ? "," : "") + std::to_string(rows[i]);
    out += "],\"ratio\":[" + json_number(b->low) + "," + json_number(b->high) + "],\"r1_ohms\":[" +
           json_number(b->r1_min) + "," + json_number(b->r1_max) + "],\"supply_v\":[" + json_number(b->supply_min) +
           "," + json_number(b->supply_max) + "],\"models\":" + json_string(b->models) +
           ",\"points\":" + std::to_string(b->points) + ",\"failed\":" + std::to_string(b->failed) + "}";
  }
  return out + "]";
}

std::optional<double> supply_volts(const std::string& utf8) {
  std::string text = utf8;
  for (const std::string_view unit : {std::string_view("V"), std::string_view("В")}) {
    if (text.ends_with(unit)) {
      text.resize(text.size() - unit.size());
      break;
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  for (char& ch : text) {
    if (ch == ',') ch = '.';
  }
  if (text.empty() || text.size() > 20) return std::nullopt;
  for (const char ch : text) {
    if (!((ch >= '0' && ch <= '9') || ch == '.')) return std::nullopt;
  }
  // Digits with at most one point, read whatever the locale.
  double whole = 0, scale = 0;
  for (const char ch : text) {
    if (ch == '.') {
      if (scale != 0) return std::nullopt;
      scale = 1;
    } else {
      whole = whole * 10 + (ch - '0');
      scale *= 10;
    }
  }
  if (text == ".") return std::nullopt;
  return scale > 0 ? whole / scale : whole;
}

std::string simulation_failure_text(const simulation_result& r, language lang) {
  const bool ru = lang == language::russian;
  switch (r.failure) {
    case simulation_failure::no_library:
      return ru ? "для --simulate нужна библиотека ngspice: sudo apt-get install libngspice0"
                : "--simulate needs the ngspice library: sudo apt-get install libngspice0";
    case simulation_failure::no_convergence:
      return ru ? "моделирование не сошлось, частота не измерена"
                : "the simulation did not converge; no frequency measured";
    case simulation_failure::no_oscillation:
      return ru ? "при моделировании генератор не колеблется, частота не измерена"
                : "the simulated circuit does not oscillate; no frequency measured";
    case simulation_failure::none:
      break;
  }
  return "";
}

std::string text_of_simulations(const std::vector<simulated_row>& rows, const std::vector<designed>& designs,
                                double supply, const style& st) {
  const bool ru = st.lang == language::russian;
  std::string out = "\n";
  out += ru ? "моделирование в ngspice, питание " : "simulated in ngspice, supply ";
  out += volts_text(supply, st);
  if (!rows.empty() && rows.front().result.periods > 0) {
    out += ru ? ", периодов: " : ", periods measured: ";
    out += std::to_string(rows.front().result.periods);
  }
  out += ":\n";
  std::vector<std::vector<std::string>> lines;
  lines.push_back({"", ru ? "по формуле" : "formula", ru ? "моделирование" : "simulated", ru ? "отношение" : "ratio",
                   ru ? "заполнение" : "duty", ru ? "разброс периода" : "period spread"});
  for (const simulated_row& s : rows) {
    const designed& d = designs[s.row - 1];
    std::vector<std::string> line = {std::to_string(s.row), rounded_value(d.frequency, unit::hertz, st)};
    if (s.result.failure == simulation_failure::none) {
      line.push_back(rounded_value(s.result.frequency, unit::hertz, st));
      line.push_back(ratio_text(s.result.frequency / d.frequency, st));
      line.push_back(percent(s.result.duty, false, st));
      line.push_back(percent(s.result.spread, false, st));
    } else {
      line.push_back(simulation_failure_text(s.result, st.lang));
    }
    lines.push_back(line);
  }
  return out + table(lines);
}

std::string json_of_simulations(const std::vector<simulated_row>& rows, const std::vector<designed>& designs,
                                double supply) {
  std::string out = "{\"supply_v\":" + json_number(supply) + ",\"rows\":[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const simulated_row& s = rows[i];
    const designed& d = designs[s.row - 1];
    if (i > 0) out += ",";
    out += "{\"row\":" + std::to_string(s.row) + ",\"formula_hz\":" + json_number(d.frequency);
    switch (s.result.failure) {
      case simulation_failure::none:
        out += ",\"frequency_hz\":" + json_number(s.result.frequency) +
               ",\"ratio\":" + json_number(s.result.frequency / d.frequency) +
               ",\"duty\":" + json_number(s.result.duty) + ",\"spread\":" + json_number(s.result.spread) +
               ",\"periods\":" + std::to_string(s.result.periods);
        break;
      case simulation_failure::no_convergence:
        out += ",\"failure\":\"no convergence\"";
        break;
      case simulation_failure::no_oscillation:
        out += ",\"failure\":\"no oscillation\"";
        break;
      case simulation_failure::no_library:
        out += ",\"failure\":\"no library\"";
        break;
    }
    out += "}";
  }
  return out + "]}";
}

void add_json_field(std::string& object, std::string_view key, const std::string& value) {
  const std::size_t close = object.rfind('}');
  std::string field = ",";
  field += json_string(key);
  field += ":";
  field += value;
  object.insert(close, field);
}

}  // namespace zor::design
