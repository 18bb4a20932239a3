#include "design/options.hpp"

#include <cmath>
#include <cstdio>

#include "design/circuit.hpp"
#include "design/format.hpp"
#include "text/message.hpp"

namespace zor::design {
namespace {

// The table is in the enumerators' order, so that an option is its row's
// index; an option's default follows only a series above it, read before
// it; a whole number has its limits, a value its quantity.
constexpr bool rows_in_order() {
  for (std::size_t i = 0; i < option_count; ++i) {
    const option_row& row = option_rows[i];
    if (index_of(row.id) != i) return false;
    if (row.follows && (index_of(*row.follows) >= i || row_of(*row.follows).form != value_form::series)) return false;
    if (row.place == help_place::beside_above && i == 0) return false;
    // A whole number is read up to its largest value's digits.
    if (row.form == value_form::whole && !row.bounds) return false;
    if ((row.form == value_form::number || row.form == value_form::range || row.form == value_form::series) && !row.q) {
      return false;
    }
  }
  return true;
}
static_assert(rows_in_order(), "option_rows: out of order, or a row lacks what its form needs");

constexpr std::array resistor_series = {series::e6, series::e12, series::e24, series::e48, series::e96, series::e192};
constexpr std::array capacitor_series = {series::e3, series::e6, series::e12, series::e24};
constexpr std::array all_series = {series::e3,  series::e6,  series::e12, series::e24,
                                   series::e48, series::e96, series::e192};

std::string_view form_name(value_form f) {
  switch (f) {
    case value_form::flag:
      return "flag";
    case value_form::number:
      return "number";
    case value_form::range:
      return "range";
    case value_form::series:
      return "series";
    case value_form::whole:
      return "whole";
    case value_form::text:
      return "text";
    case value_form::optional_text:
      break;
  }
  return "optional_text";
}

std::string_view quantity_name(quantity q) {
  switch (q) {
    case quantity::resistance:
      return "resistance";
    case quantity::capacitance:
      return "capacitance";
    case quantity::frequency:
      return "frequency";
    case quantity::duty:
      return "duty";
    case quantity::time:
      return "time";
    case quantity::percent:
      break;
  }
  return "percent";
}

}  // namespace

bool applies(const option_row& row, const circuit& c) {
  const bool one_shot = c.record->formula->gives_pulse;
  switch (row.for_kinds) {
    case kinds::every:
      return true;
    case kinds::astable:
      return c.astable;
    case kinds::oscillator:
      return !one_shot;
    case kinds::one_shot:
      break;
  }
  return one_shot;
}

std::span<const series> series_choices(quantity q) {
  if (q == quantity::capacitance) return capacitor_series;
  return resistor_series;
}

std::string limit_text(const option_row& row, double limit, language l) {
  // A duty reads as a fraction and is shown in per cent.
  const double shown = row.q == quantity::duty ? limit * 100 : limit;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", shown);
  std::string out = buf;
  if (l == language::russian) {
    for (char& ch : out) {
      if (ch == '.') ch = ',';
    }
  }
  return out;
}

std::string option_help(const option_row& row, language l) {
  const std::string min = row.bounds ? limit_text(row, row.bounds->min, l) : "";
  const std::string max = row.bounds ? limit_text(row, row.bounds->max, l) : "";
  return filled(row.help.in(l), {{"default", row.fallback}, {"min", min}, {"max", max}});
}

std::string describe(language l) {
  std::string out = "{\"kinds\":[";
  for (const circuit& c : all_circuits()) {
    if (&c != all_circuits().data()) out += ',';
    out += "{\"name\":" + json_string(c.name);
    out += ",\"description\":" + json_string(circuit_description(c, l == language::russian));
    out += ",\"options\":[";
    bool first = true;
    for (const option_row& row : option_rows) {
      if (!applies(row, c)) continue;
      if (!first) out += ',';
      out += json_string(row.name);
      first = false;
    }
    out += "]";
    // An astable's duties, which --duty takes for it.
    const generator_formula& f = *c.record->formula;
    if (c.astable) {
      const std::string included = f.duty_ends_included ? "true" : "false";
      out += ",\"duty_limits\":{\"min\":" + json_number(f.lowest_duty) + ",\"max\":" + json_number(f.highest_duty) +
             ",\"min_included\":" + included + ",\"max_included\":" + included + "}";
    }
    out += "}";
  }
  out += "],\"options\":[";
  // An entry beside the one above shares its help.
  std::string help;
  for (const option_row& row : option_rows) {
    if (row.place != help_place::beside_above) help = option_help(row, l);
    for (char& ch : help) {
      if (ch == '\n') ch = ' ';
    }
    if (row.id != option_rows.front().id) out += ',';
    out += "{\"name\":" + json_string(row.name);
    out += ",\"value\":" + json_string(form_name(row.form));
    if (row.q) out += ",\"quantity\":" + json_string(quantity_name(*row.q));
    if (!row.fallback.empty()) out += ",\"default\":" + json_string(row.fallback);
    if (row.follows) out += ",\"follows\":" + json_string(row_of(*row.follows).name);
    if (row.bounds) {
      const limits& b = *row.bounds;
      out += ",\"limits\":{\"min\":" + json_number(b.min) + ",\"max\":" + json_number(b.max);
      out += std::string(",\"min_included\":") + (b.min_included ? "true" : "false");
      out += std::string(",\"max_included\":") + (b.max_included ? "true" : "false") + "}";
    }
    if (row.form == value_form::series) {
      out += ",\"choices\":[";
      for (const series s : series_choices(*row.q)) {
        if (s != series_choices(*row.q).front()) out += ',';
        out += json_string(series_name(s));
      }
      out += "]";
    }
    if (!row.value_name.in(l).empty()) out += ",\"value_name\":" + json_string(row.value_name.in(l));
    out += ",\"help\":" + json_string(help) + "}";
  }
  out += "],\"series\":[";
  for (const series s : all_series) {
    if (s != all_series.front()) out += ',';
    out += "{\"name\":" + json_string(series_name(s));
    out += ",\"tolerance\":" + json_number(series_tolerance(s).to_double()) + "}";
  }
  return out + "]}";
}

}  // namespace zor::design
