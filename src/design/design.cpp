#include "design/design.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "design/circuit.hpp"
#include "design/format.hpp"
#include "design/netlist.hpp"
#include "design/netlist_request.hpp"
#include "design/report.hpp"
#include "design/search.hpp"
#include "design/series.hpp"
#include "design/simulation.hpp"
#include "design/values.hpp"
#include "text/shown_argument.hpp"

namespace zor {
namespace {

using namespace design;

// A message in both languages, UTF-8; "{}" stands for the option, "{arg}"
// for what the user wrote.
struct words {
  std::string_view english;
  std::string_view russian;
};

struct usage_error {
  std::string option;  // the long name without dashes, or empty
  std::string line;    // UTF-8, without "zor: " and the pointer to the help
};

// The pattern with the option and then the user's text put in, so that
// nothing in the user's text is taken for a placeholder.
std::string filled(std::string_view pattern, std::string_view option, std::string_view argument) {
  std::string out(pattern);
  for (std::size_t at; (at = out.find("{}")) != std::string::npos;) out.replace(at, 2, option);
  // The user's text arrives here as UTF-8; its control characters and
  // broken bytes are shown escaped, as in every usage error.
  if (const auto at = out.find("{arg}"); at != std::string::npos) {
    out.replace(at, 5, shown_argument(argument, encoding::utf8));
  }
  return out;
}

struct option_form {
  std::string_view name;
  bool takes_value;
};

constexpr std::array<option_form, 18> options = {{
    {"freq", true},
    {"duty", true},
    {"r1", true},
    {"r2", true},
    {"c1", true},
    {"series", true},
    {"cap-series", true},
    {"r-range", true},
    {"c-range", true},
    {"r-tolerance", true},
    {"c-tolerance", true},
    {"count", true},
    {"json", false},
    {"help", false},
    // The netlist and its simulation; --netlist takes a file only as the
    // next word, or after "=".
    {"netlist", false},
    {"pick", true},
    {"supply", true},
    {"simulate", false},
}};

constexpr std::size_t max_count = 100;

// The words of the request, each option's value as the user wrote it.
struct request_words {
  std::string kind;
  bool kind_given = false;
  std::array<std::optional<std::string>, options.size()> values;
};

class designer {
 public:
  designer(language lang, encoding e, simulator* sim) : lang_(lang), st_{lang, e}, sim_(sim) {}

  design_outcome run(const std::vector<std::string>& args);

 private:
  std::optional<usage_error> read_words(const std::vector<std::string>& args);
  std::optional<usage_error> read_request();
  design_outcome fail(const usage_error& e) const;
  usage_error error(std::string_view option, const words& w, std::string_view argument = {}) const;
  std::optional<std::string>& word(std::string_view name);
  bool given(std::string_view name) { return word(name).has_value(); }
  std::optional<usage_error> value(std::string_view name, quantity q, std::optional<decimal>& out);
  usage_error value_refused(std::string_view name, quantity q, std::string_view text, const value_error& e) const;
  std::optional<usage_error> range(std::string_view name, quantity q, series s,
                                   std::optional<std::pair<decimal, decimal>>& out, std::string_view fallback);
  std::optional<usage_error> tolerance(std::string_view name, decimal fallback, decimal& out);
  std::optional<usage_error> series_option(std::string_view name, bool capacitors, series& out);

  int missing_parts() const;
  target wanted() const;
  design_outcome all_given();
  design_outcome one_missing(part_slot missing);
  design_outcome search();
  std::optional<usage_error> read_netlist_request();
  design_outcome with_netlist(design_outcome out);

  language lang_;
  style st_;
  request_words words_;
  setting set_;
  std::optional<decimal> freq_, duty_, r1_, r2_, c1_;
  std::size_t count_ = 5;
  bool json_ = false;
  simulator* sim_;
  // The result's parts, for the netlist and the simulation.
  std::vector<designed> designs_;
  std::optional<std::size_t> pick_;
  double supply_ = 0;
};

constexpr words needs_kind{"--design needs KIND ({kinds})", "для --design нужен ВИД ({kinds})"};
constexpr words unknown_kind{"unknown KIND '{arg}' ({kinds})", "неизвестный ВИД '{arg}' ({kinds})"};
constexpr words unknown_option{"unknown option '{arg}' for --design", "неизвестный ключ '{arg}' для --design"};
constexpr words needs_value{"option '--{}' needs a value", "ключу '--{}' нужно значение"};
constexpr words takes_no_value{"option '--{}' takes no value", "ключ '--{}' пишется без значения"};
constexpr words given_twice{"--{} given more than once", "--{} указан больше одного раза"};
constexpr words unexpected{"unexpected argument '{arg}'", "лишний аргумент '{arg}'"};
constexpr words only_astable{"--{} applies to ne555-astable only", "--{} бывает только у ne555-astable"};
constexpr words all_parts_given{"--{} does not apply when every part is given",
                                "--{} не нужен, когда заданы все детали"};
constexpr words only_search{"--{} applies only to a search, with two or more parts missing",
                            "--{} нужен только для поиска, когда не заданы две детали или больше"};
constexpr words range_unused{"--{} applies only when that kind of part is searched for",
                             "--{} нужен только при поиске деталей этого рода"};
constexpr words needs_freq{"--design needs --freq unless every part is given",
                           "для --design нужна --freq, если заданы не все детали"};
constexpr words duty_range{"--duty '{arg}': this circuit gives only a duty above 50 % and below 100 %",
                           "--duty '{arg}': эта схема даёт заполнение только больше 50 % и меньше 100 %"};
constexpr words tolerance_range{"--{} '{arg}': a tolerance from 0 to below 100 %",
                                "--{} '{arg}': допуск от 0 до менее чем 100 %"};
constexpr words bad_count{"--count '{arg}': a whole number from 1 to 100", "--count '{arg}': целое число от 1 до 100"};
constexpr words bad_resistor_series{"--{} '{arg}': one of E6, E12, E24, E48, E96, E192",
                                    "--{} '{arg}': одно из E6, E12, E24, E48, E96, E192"};
constexpr words bad_capacitor_series{"--{} '{arg}': one of E3, E6, E12, E24", "--{} '{arg}': одно из E3, E6, E12, E24"};
constexpr words range_form{"--{} '{arg}': a range is MIN:MAX", "--{} '{arg}': диапазон пишется МИН:МАКС"};
constexpr words range_order{"--{} '{arg}': MIN is above MAX", "--{} '{arg}': МИН больше МАКС"};
constexpr words range_empty{"--{} '{arg}' holds no value of the series",
                            "--{} '{arg}': в нём нет ни одного значения ряда"};
constexpr words beyond_calculation{
    "these parts give a time constant outside 1e-36 to 1e36 s, beyond what the calculation holds",
    "у этих деталей постоянная времени вне пределов от 1e-36 до 1e36 с, вычисление её не вмещает"};
constexpr words unreachable{"--freq '{arg}': no positive {part} gives this frequency with the given parts",
                            "--freq '{arg}': ни одно положительное {part} не даёт такой частоты с заданными деталями"};
constexpr words needs_beyond{"--freq '{arg}': the parts it needs lie beyond what the calculation holds",
                             "--freq '{arg}': нужные детали вне пределов, которые вмещает вычисление"};
constexpr words too_many_lines{
    "--r-range and --c-range hold too many combinations for a search (more than 1000000 of the parts besides R1)",
    "--r-range и --c-range дают слишком много сочетаний для поиска (больше 1000000 сочетаний деталей, кроме R1)"};
constexpr words needs_netlist{"--{} applies only with --netlist or --simulate",
                              "--{} нужен только вместе с --netlist или --simulate"};
constexpr words pick_unused{"--pick applies only when the designer lists candidates",
                            "--pick нужен только там, где есть список сочетаний"};
constexpr words bad_pick{"--pick '{arg}': a row of the table, from 1 to {rows}",
                         "--pick '{arg}': номер строки таблицы, от 1 до {rows}"};
constexpr words bad_pick_number{"--pick '{arg}': the number of a row of the table",
                                "--pick '{arg}': нужен номер строки таблицы"};
constexpr words bad_supply{"--supply '{arg}': this circuit takes {min} to {max} V",
                           "--supply '{arg}': этой схеме нужно от {min} до {max} В"};
constexpr words no_simulator{"--simulate is not available in this build of zor", "--simulate нет в этой сборке zor"};
constexpr words nothing_found{"no combination within the ranges can be calculated",
                              "ни одно сочетание в диапазонах не вычисляется"};

// The problems of a value: "{}" the option, "{arg}" the value, "{what}"
// what was wanted.
words problem_words(value_problem p) {
  switch (p) {
    case value_problem::empty:
      return {"--{}: the value is empty", "--{}: значение пустое"};
    case value_problem::not_a_number:
      return {"--{} '{arg}': not a number", "--{} '{arg}': не число"};
    case value_problem::unknown_suffix:
      return {"--{} '{arg}': unknown suffix", "--{} '{arg}': неизвестный суффикс"};
    case value_problem::wrong_unit:
      return {"--{} '{arg}': {found}, not {what}", "--{} '{arg}': это {found}, а не {what}"};
    case value_problem::zero:
      return {"--{} '{arg}': must not be zero", "--{} '{arg}': не может быть нулём"};
    case value_problem::negative:
      return {"--{} '{arg}': must not be negative", "--{} '{arg}': не может быть отрицательным"};
    case value_problem::out_of_range:
      return {"--{} '{arg}': outside 1e-30 to 1e30 {unit}, beyond what the calculation holds",
              "--{} '{arg}': вне пределов от 1e-30 до 1e30 {unit}, вычисление их не вмещает"};
    case value_problem::too_many_digits:
      break;
  }
  return {"--{} '{arg}': more than 40 significant digits", "--{} '{arg}': больше 40 значащих цифр"};
}

words quantity_words(quantity q) {
  switch (q) {
    case quantity::resistance:
      return {"a resistance", "сопротивление"};
    case quantity::capacitance:
      return {"a capacitance", "ёмкость"};
    case quantity::frequency:
      return {"a frequency", "частота"};
    case quantity::duty:
    case quantity::percent:
      break;
  }
  return {"a duty or a percentage", "заполнение или проценты"};
}

words unit_words(quantity q) {
  switch (q) {
    case quantity::resistance:
      return {"ohms", "Ом"};
    case quantity::capacitance:
      return {"farads", "Ф"};
    case quantity::frequency:
      return {"Hz", "Гц"};
    case quantity::duty:
    case quantity::percent:
      break;
  }
  return {"", ""};
}

std::optional<std::string>& designer::word(std::string_view name) {
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (options[i].name == name) return words_.values[i];
  }
  return words_.values.back();
}

usage_error designer::error(std::string_view option, const words& w, std::string_view argument) const {
  const std::string_view pattern = lang_ == language::russian ? w.russian : w.english;
  std::string with_kinds(pattern);
  if (const auto at = with_kinds.find("{kinds}"); at != std::string::npos) with_kinds.replace(at, 7, circuit_names());
  return {std::string(option), filled(with_kinds, option, argument)};
}

design_outcome designer::fail(const usage_error& e) const {
  design_outcome out;
  out.exit_code = 2;
  out.bad_option = e.option;
  const std::string_view help =
      lang_ == language::russian ? "; справка: zor --design --help\n" : "; see 'zor --design --help'\n";
  std::string line = "zor: ";
  line += e.line;
  line += help;
  out.error = encoded(line, st_.enc);
  return out;
}

std::optional<usage_error> designer::read_words(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string arg = as_utf8(args[i], st_.enc);
    if (!arg.starts_with("--") || arg == "--") {
      if (words_.kind_given) return error("", unexpected, arg);
      words_.kind = arg;
      words_.kind_given = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    // A long name or an unambiguous start of one.
    const option_form* chosen = nullptr;
    int matches = 0;
    for (const option_form& o : options) {
      if (o.name == name) {
        chosen = &o;
        matches = 1;
        break;
      }
      if (!name.empty() && o.name.starts_with(name)) {
        chosen = &o;
        ++matches;
      }
    }
    if (matches != 1) return error("", unknown_option, arg.substr(0, equals));
    const std::string_view long_name = chosen->name;
    std::optional<std::string>& slot = word(long_name);
    if (slot) return error(long_name, given_twice);
    if (long_name == "netlist") {
      slot = netlist_file_word(arg, equals, args, i, words_.kind_given, st_.enc);
    } else if (!chosen->takes_value) {
      if (equals != std::string::npos) return error(long_name, takes_no_value);
      slot = "";
    } else if (equals != std::string::npos) {
      slot = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      slot = as_utf8(args[++i], st_.enc);
    } else {
      return error(long_name, needs_value);
    }
  }
  return std::nullopt;
}

std::optional<usage_error> designer::value(std::string_view name, quantity q, std::optional<decimal>& out) {
  const std::optional<std::string>& text = word(name);
  if (!text) return std::nullopt;
  auto parsed = parse_value(*text, q);
  if (const auto* e = std::get_if<value_error>(&parsed)) return value_refused(name, q, *text, *e);
  out = std::move(std::get<decimal>(parsed));
  return std::nullopt;
}

usage_error designer::value_refused(std::string_view name, quantity q, std::string_view text,
                                    const value_error& e) const {
  const bool ru = lang_ == language::russian;
  const words w = problem_words(e.problem);
  std::string pattern(ru ? w.russian : w.english);
  const words found = quantity_words(e.unit_found), wanted = quantity_words(q), u = unit_words(q);
  for (const auto& [key, value] : {std::pair{std::string_view("{found}"), ru ? found.russian : found.english},
                                   {"{what}", ru ? wanted.russian : wanted.english},
                                   {"{unit}", ru ? u.russian : u.english}}) {
    if (const auto at = pattern.find(key); at != std::string::npos) pattern.replace(at, key.size(), value);
  }
  return {std::string(name), filled(pattern, name, text)};
}

std::optional<usage_error> designer::series_option(std::string_view name, bool capacitors, series& out) {
  const std::optional<std::string>& text = word(name);
  if (!text) return std::nullopt;
  const auto s = series_named(*text);
  const bool allowed = s && (capacitors ? *s <= series::e24 : *s >= series::e6);
  if (!allowed) return error(name, capacitors ? bad_capacitor_series : bad_resistor_series, *text);
  out = *s;
  return std::nullopt;
}

std::optional<usage_error> designer::range(std::string_view name, quantity q, series s,
                                           std::optional<std::pair<decimal, decimal>>& out, std::string_view fallback) {
  const std::optional<std::string>& given_text = word(name);
  const std::string text = given_text ? *given_text : std::string(fallback);
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return error(name, range_form, text);
  std::array<decimal, 2> ends;
  for (int i = 0; i < 2; ++i) {
    const std::string part = i == 0 ? text.substr(0, colon) : text.substr(colon + 1);
    auto parsed = parse_value(part, q);
    if (const auto* e = std::get_if<value_error>(&parsed)) {
      if (e->problem == value_problem::empty) return error(name, range_form, text);
      // The message names the end that is wrong.
      return value_refused(name, q, part, *e);
    }
    ends[static_cast<std::size_t>(i)] = std::get<decimal>(parsed);
  }
  const double min = ends[0].to_double(), max = ends[1].to_double();
  if (min > max) return error(name, range_order, text);
  if (series_values(s, min, max).empty()) return error(name, range_empty, text);
  out = std::pair{ends[0], ends[1]};
  return std::nullopt;
}

std::optional<usage_error> designer::tolerance(std::string_view name, decimal fallback, decimal& out) {
  std::optional<decimal> d;
  if (auto e = value(name, quantity::percent, d)) return e;
  if (!d) {
    out = std::move(fallback);
    return std::nullopt;
  }
  if (d->to_double() >= 100) return error(name, tolerance_range, *word(name));
  out = std::move(*d);
  return std::nullopt;
}

std::optional<usage_error> designer::read_request() {
  if (!words_.kind_given) return error("kind", needs_kind);
  set_.c = circuit_named(words_.kind);
  if (set_.c == nullptr) return error("kind", unknown_kind, words_.kind);
  const circuit& c = *set_.c;
  for (std::string_view name : {"duty", "r2"}) {
    if (!c.astable && given(name)) return error(name, only_astable);
  }
  if (auto e = value("freq", quantity::frequency, freq_)) return e;
  if (auto e = value("duty", quantity::duty, duty_)) return e;
  if (duty_ && !(duty_->to_double() > 0.5 && duty_->to_double() < 1)) return error("duty", duty_range, *word("duty"));
  if (auto e = value("r1", quantity::resistance, r1_)) return e;
  if (auto e = value("r2", quantity::resistance, r2_)) return e;
  if (auto e = value("c1", quantity::capacitance, c1_)) return e;
  if (auto e = series_option("series", false, set_.resistor_series)) return e;
  if (auto e = series_option("cap-series", true, set_.capacitor_series)) return e;
  if (auto e = tolerance("r-tolerance", series_tolerance(set_.resistor_series), set_.tol.resistors)) return e;
  if (auto e = tolerance("c-tolerance", decimal::of(10, 0), set_.tol.capacitors)) return e;
  if (const auto& n = word("count")) {
    std::size_t v = 0;
    bool digits = !n->empty() && n->size() <= 3;
    for (const char ch : *n) {
      digits = digits && ch >= '0' && ch <= '9';
      if (digits) v = v * 10 + static_cast<std::size_t>(ch - '0');
    }
    if (!digits || v < 1 || v > max_count) return error("count", bad_count, *n);
    count_ = v;
  }
  json_ = given("json");

  set_.r1_given = r1_.has_value();
  set_.r2_given = c.astable && r2_.has_value();
  set_.c1_given = c1_.has_value();
  const int missing = missing_parts();
  if (missing == 0) {
    for (std::string_view name : {"freq", "duty"}) {
      if (given(name)) return error(name, all_parts_given);
    }
  } else if (!freq_) {
    return error("freq", needs_freq);
  }
  if (missing < 2) {
    for (std::string_view name : {"r-range", "c-range", "count"}) {
      if (given(name)) return error(name, only_search);
    }
  } else {
    const bool resistors_searched = !set_.r1_given || (c.astable && !set_.r2_given);
    if (given("r-range") && !resistors_searched) return error("r-range", range_unused);
    if (given("c-range") && set_.c1_given) return error("c-range", range_unused);
    if (resistors_searched) {
      if (auto e = range("r-range", quantity::resistance, set_.resistor_series, set_.r_range, "1k:1M")) return e;
    }
    if (!set_.c1_given) {
      if (auto e = range("c-range", quantity::capacitance, set_.capacitor_series, set_.c_range, "100p:1000u")) {
        return e;
      }
    }
  }
  if (auto e = read_netlist_request()) return e;
  return std::nullopt;
}

design_outcome designer::run(const std::vector<std::string>& args) {
  if (auto e = read_words(args)) return fail(*e);
  if (given("help")) return {0, encoded(help_text(lang_), st_.enc), "", ""};
  if (auto e = read_request()) return fail(*e);
  const int missing = missing_parts();
  if (missing == 0) return with_netlist(all_given());
  if (missing == 1) {
    return with_netlist(one_missing(!set_.r1_given ? part_slot::r1 : !set_.c1_given ? part_slot::c1 : part_slot::r2));
  }
  return with_netlist(search());
}

std::optional<usage_error> designer::read_netlist_request() {
  const bool wanted = given("netlist") || given("simulate");
  for (std::string_view name : {"pick", "supply"}) {
    if (given(name) && !wanted) return error(name, needs_netlist);
  }
  if (given("pick") && missing_parts() == 0) return error("pick", pick_unused);
  if (const auto& n = word("pick")) {
    std::size_t v = 0;
    bool digits = !n->empty() && n->size() <= 3;
    for (const char ch : *n) {
      digits = digits && ch >= '0' && ch <= '9';
      if (digits) v = v * 10 + static_cast<std::size_t>(ch - '0');
    }
    if (!digits || v < 1) return error("pick", bad_pick_number, *n);
    pick_ = v;
  }
  const supply_limits limits = supply_limits_of(*set_.c);
  supply_ = limits.fallback;
  if (const auto& text = word("supply")) {
    const auto v = supply_volts(*text);
    if (!v || *v < limits.min || *v > limits.max) {
      usage_error e = error("supply", bad_supply, *text);
      for (const auto& [key, value] : {std::pair{std::string_view("{min}"), limits.min}, {"{max}", limits.max}}) {
        std::string shown = json_number(value);
        if (lang_ == language::russian) std::replace(shown.begin(), shown.end(), '.', ',');
        e.line.replace(e.line.find(key), key.size(), shown);
      }
      return e;
    }
    supply_ = *v;
  }
  if (given("simulate") && sim_ == nullptr) return error("simulate", no_simulator);
  return std::nullopt;
}

// The band of the circuit as built added to a result; the netlist of the
// chosen row and the simulations when asked for.
design_outcome designer::with_netlist(design_outcome out) {
  if (out.exit_code != 0) return out;
  const circuit& c = *set_.c;
  if (pick_ && *pick_ > designs_.size()) {
    usage_error e = error("pick", bad_pick, *word("pick"));
    e.line.replace(e.line.find("{rows}"), 6, std::to_string(designs_.size()));
    return fail(e);
  }
  std::string output = as_utf8(out.output, st_.enc);
  if (json_) {
    add_json_field(output, "simulated_bands", json_of_bands(c, designs_));
  } else {
    output += text_of_bands(c, designs_, st_);
  }
  const std::size_t row = pick_.value_or(1);
  if (given("simulate")) {
    // The picked row, or every listed one.
    std::vector<simulated_row> rows;
    for (std::size_t i = 0; i < designs_.size(); ++i) {
      if (pick_ && i + 1 != row) continue;
      rows.push_back({i + 1, simulate_converged(*sim_, c, designs_[i].p, supply_, designs_[i].frequency)});
    }
    for (const simulated_row& r : rows) {
      if (r.result.failure == simulation_failure::no_library) {
        return {1, "", encoded("zor: " + simulation_failure_text(r.result, lang_) + "\n", st_.enc), "", "", ""};
      }
      if (r.result.failure != simulation_failure::none) out.exit_code = 1;
    }
    if (json_) {
      add_json_field(output, "simulation", json_of_simulations(rows, designs_, supply_));
    } else {
      output += text_of_simulations(rows, designs_, supply_, st_);
    }
  }
  if (given("netlist")) {
    const designed& d = designs_[row - 1];
    const std::string text = netlist_of(c, d.p, supply_, d.frequency).text();
    const std::string& file = *word("netlist");
    if (!file.empty()) {
      out.file = file;
      out.file_content = text;
    } else if (json_) {
      add_json_field(output, "netlist", json_string(text));
    } else {
      output = text;
    }
  }
  out.output = encoded(output, st_.enc);
  return out;
}

// The parts the request leaves to be found.
int designer::missing_parts() const { return !set_.r1_given + (set_.c->astable && !set_.r2_given) + !set_.c1_given; }

// The frequency and duty asked for, as the search and its ranking take them.
target designer::wanted() const {
  return {freq_->to_double(), duty_ ? std::optional(duty_->to_double()) : std::nullopt};
}

design_outcome designer::all_given() {
  const circuit& c = *set_.c;
  const parts p{*r1_, c.astable ? *r2_ : decimal{}, *c1_};
  if (!calculable(c, values_of(p))) return fail(error("", beyond_calculation));
  const evaluation e = evaluate(c, p, set_.tol);
  designs_ = {{p, e.nominal.frequency}};
  return {0, json_ ? json_of_parts(c, p, e) : encoded(text_of_parts(set_, p, e, st_), st_.enc), "", ""};
}

design_outcome designer::one_missing(part_slot missing) {
  const circuit& c = *set_.c;
  const target t = wanted();
  parts p{r1_.value_or(decimal{}), r2_.value_or(decimal{}), c1_.value_or(decimal{})};
  const double x = exact_part(c, missing, values_of(p), t.frequency);
  const std::string_view missing_name = missing == part_slot::r1 ? "R1" : missing == part_slot::r2 ? "R2" : "C1";
  if (!(x > 0)) {
    const words& w = unreachable;
    std::string pattern(lang_ == language::russian ? w.russian : w.english);
    pattern.replace(pattern.find("{part}"), 6, missing_name);
    return fail(error("freq", {pattern, pattern}, *word("freq")));
  }
  if (!(x >= 1e-40 && x <= 1e40)) return fail(error("freq", needs_beyond, *word("freq")));

  // The nearest series values below and above; one when the exact value is
  // a series value.
  const series s = missing == part_slot::c1 ? set_.capacitor_series : set_.resistor_series;
  const std::vector<part_value> near = series_values(s, x / 100, x * 100);
  std::vector<const part_value*> picks;
  const part_value* below = nullptr;
  const part_value* above = nullptr;
  for (const part_value& v : near) {
    if (v.value <= x * (1 + 1e-12)) below = &v;
    if (v.value >= x * (1 - 1e-12) && above == nullptr) above = &v;
  }
  for (const part_value* v : {below, above}) {
    if (v != nullptr && (picks.empty() || picks.front() != v)) picks.push_back(v);
  }
  found f;
  f.wanted = t;
  f.missing = missing;
  f.exact = x;
  for (const part_value* v : picks) {
    parts with = p;
    (missing == part_slot::r1 ? with.r1 : missing == part_slot::r2 ? with.r2 : with.c1) = v->exact;
    if (!calculable(c, values_of(with))) continue;
    f.candidates.push_back(assess(c, with, t, set_.tol));
  }
  if (f.candidates.empty()) return fail(error("freq", needs_beyond, *word("freq")));
  std::sort(f.candidates.begin(), f.candidates.end(), better);
  for (const candidate& k : f.candidates) designs_.push_back({k.p, k.e.nominal.frequency});
  return {0, json_ ? json_of_found(c, f) : encoded(text_of_found(set_, f, st_), st_.enc), "", ""};
}

design_outcome designer::search() {
  const circuit& c = *set_.c;
  const target t = wanted();
  const auto choices_of = [](const std::optional<decimal>& given, series s,
                             const std::optional<std::pair<decimal, decimal>>& r) {
    if (given) return choices{part_value{*given, given->to_double()}};
    return series_values(s, r->first.to_double(), r->second.to_double());
  };
  const choices r1 = choices_of(r1_, set_.resistor_series, set_.r_range);
  const choices r2 = c.astable ? choices_of(r2_, set_.resistor_series, set_.r_range) : choices{};
  const choices c1 = choices_of(c1_, set_.capacitor_series, set_.c_range);
  if (search_lines(c, r1, r2, c1) > max_search_lines) return fail(error("r-range", too_many_lines));
  found f;
  f.wanted = t;
  f.candidates = best_combinations(c, r1, r2, c1, t, set_.tol, count_);
  if (f.candidates.empty()) return fail(error("", nothing_found));
  for (const candidate& k : f.candidates) designs_.push_back({k.p, k.e.nominal.frequency});
  return {0, json_ ? json_of_found(c, f) : encoded(text_of_found(set_, f, st_), st_.enc), "", ""};
}

}  // namespace

design_outcome run_design(const std::vector<std::string>& args, language lang, encoding text_encoding, simulator* sim) {
  return designer(lang, text_encoding, sim).run(args);
}

std::string design_help(language lang, encoding text_encoding) { return encoded(help_text(lang), text_encoding); }

}  // namespace zor
