#include "design/design.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <variant>

#include "design/circuit.hpp"
#include "design/format.hpp"
#include "design/netlist.hpp"
#include "design/netlist_request.hpp"
#include "design/options.hpp"
#include "design/report.hpp"
#include "design/search.hpp"
#include "design/series.hpp"
#include "design/simulation.hpp"
#include "design/values.hpp"
#include "text/message.hpp"
#include "text/shown_argument.hpp"

namespace zor {
namespace {

using namespace design;

struct usage_error {
  std::string option;  // the long name without dashes, or empty
  std::string line;    // UTF-8, without "zor: " and the pointer to the help
};

// An option's value once read: none (a flag, a range, which is read where a
// search uses it, or an option neither given nor with a default), a number, a
// series, a whole number or a text.
using option_value = std::variant<std::monostate, decimal, series, std::size_t, std::string>;

class designer {
 public:
  designer(language lang, encoding e, std::size_t columns, simulator* sim) : lang_(lang), st_{lang, e}, sim_(sim) {
    set_.columns = columns;
  }

  design_outcome run(const std::vector<std::string>& args);

 private:
  std::optional<usage_error> read_words(const std::vector<std::string>& args);
  std::optional<usage_error> read_values();
  std::optional<usage_error> read_request();
  design_outcome fail(const usage_error& e) const;
  // A usage error about `option` (a name, or empty) from `pattern`, in the
  // user's language, with "{option}", "{kinds}" and "{arg}" put in.
  usage_error error(std::string_view option, std::string_view pattern, std::string_view argument = {}) const;
  usage_error error(std::string_view option, const message& w, std::string_view argument = {}) const {
    return error(option, w.in(lang_), argument);
  }
  usage_error error(option o, const message& w, std::string_view argument = {}) const {
    return error(row_of(o).name, w.in(lang_), argument);
  }
  const std::optional<std::string>& text(option o) const { return texts_[index_of(o)]; }
  bool given(option o) const { return text(o).has_value(); }
  std::optional<decimal> number(option o) const;
  usage_error value_refused(const option_row& row, std::string_view text, const value_error& e) const;
  usage_error limit_refused(const option_row& row, std::string_view text) const;
  std::optional<usage_error> range(option o, std::optional<std::pair<decimal, decimal>>& out);

  int missing_parts() const;
  // --freq, or for a one-shot --pulse.
  option wanted_option() const { return set_.c->record->formula->gives_pulse ? option::pulse : option::freq; }
  target wanted() const;
  design_outcome all_given();
  design_outcome one_missing(part_slot missing);
  design_outcome search();
  design_outcome answer(const found& f);
  std::optional<usage_error> read_netlist_request();
  design_outcome with_netlist(design_outcome out);

  language lang_;
  style st_;
  // The request's words: the kind, and each option as the user wrote it.
  std::optional<std::string> kind_;
  std::array<std::optional<std::string>, option_count> texts_;
  // The options' values, given or by default.
  std::array<option_value, option_count> values_;
  setting set_;
  std::optional<decimal> freq_, duty_, r1_, r2_, c1_;
  // The values of a stock file, by kind, in increasing order.
  std::vector<part_value> stock_resistors_, stock_capacitors_;
  std::optional<std::pair<decimal, decimal>> r1_range_, r2_range_;
  std::optional<usage_error> read_stock(const std::string& file);
  choices resistor_choices(const std::optional<std::pair<decimal, decimal>>& own) const;
  std::size_t count_ = 0;
  bool json_ = false;
  simulator* sim_;
  // The result's parts, for the netlist and the simulation.
  std::vector<designed> designs_;
  std::optional<std::size_t> pick_;
  double supply_ = 0;
};

constexpr message see_help{"; see 'zor --design --help'\n", "; справка: zor --design --help\n"};
constexpr message needs_kind{"--design needs KIND ({kinds})", "для --design нужен ВИД ({kinds})"};
constexpr message unknown_kind{"unknown KIND '{arg}' ({kinds})", "неизвестный ВИД '{arg}' ({kinds})"};
constexpr message unknown_option{"unknown option '{arg}' for --design", "неизвестный ключ '{arg}' для --design"};
constexpr message ambiguous_option{"option '{arg}' is ambiguous: {options}", "ключ '{arg}' неоднозначен: {options}"};
constexpr message needs_value{"option '--{option}' needs a value", "ключу '--{option}' нужно значение"};
constexpr message takes_no_value{"option '--{option}' takes no value", "ключ '--{option}' пишется без значения"};
constexpr message given_twice{"--{option} given more than once", "--{option} указан больше одного раза"};
constexpr message long_argument{" ({count} characters)", " ({count} символов)"};
constexpr message unexpected{"unexpected argument '{arg}'", "лишний аргумент '{arg}'"};
constexpr message only_astable{"--{option} applies to ne555-astable and ne555-astable-diode only",
                               "--{option} бывает только у ne555-astable и ne555-astable-diode"};
constexpr message only_oscillator{"--{option} does not apply to ne555-monostable, which takes --pulse",
                                  "--{option} не бывает у ne555-monostable, ему нужен --pulse"};
constexpr message only_one_shot{"--{option} applies to ne555-monostable only",
                                "--{option} бывает только у ne555-monostable"};
constexpr message duty_between{"--duty '{arg}': this circuit gives only a duty above {min} % and below {max} %",
                               "--duty '{arg}': эта схема даёт заполнение только больше {min} % и меньше {max} %"};
constexpr message duty_from_to{"--duty '{arg}': this circuit gives only a duty from {min} % to {max} %",
                               "--duty '{arg}': эта схема даёт заполнение только от {min} % до {max} %"};
constexpr message needs_pulse{"--design needs --pulse unless every part is given",
                              "для --design нужен --pulse, если заданы не все детали"};
constexpr message all_parts_given{"--{option} does not apply when every part is given",
                                  "--{option} не нужен, когда заданы все детали"};
constexpr message only_search{"--{option} applies only to a search, with two or more parts missing",
                              "--{option} нужен только для поиска, когда не заданы две детали или больше"};
constexpr message range_unused{"--{option} applies only when that kind of part is searched for",
                               "--{option} нужен только при поиске деталей этого рода"};
constexpr message needs_freq{"--design needs --freq unless every part is given",
                             "для --design нужна --freq, если заданы не все детали"};
constexpr message bad_series{"--{option} '{arg}': one of {choices}", "--{option} '{arg}': одно из {choices}"};
constexpr message range_form{"--{option} '{arg}': a range is MIN:MAX", "--{option} '{arg}': диапазон пишется МИН:МАКС"};
constexpr message range_order{"--{option} '{arg}': MIN is above MAX", "--{option} '{arg}': МИН больше МАКС"};
constexpr message range_empty{"--{option} '{arg}' holds no value of the series",
                              "--{option} '{arg}': в нём нет ни одного значения ряда"};
constexpr message beyond_calculation{
    "these parts give a time constant outside 1e-36 to 1e36 s, beyond what the calculation holds",
    "у этих деталей постоянная времени вне пределов от 1e-36 до 1e36 с, вычисление её не вмещает"};
constexpr message unreachable{"--{option} '{arg}': no positive {part} gives this {what} with the given parts",
                              "--{option} '{arg}': ни одно положительное {part} не даёт {what} с заданными деталями"};
constexpr message needs_beyond{"--{option} '{arg}': the parts it needs lie beyond what the calculation holds",
                               "--{option} '{arg}': нужные детали вне пределов, которые вмещает вычисление"};
constexpr message too_many_lines{
    "--r-range and --c-range hold too many combinations for a search (more than 500000 of the parts besides R1)",
    "--r-range и --c-range дают слишком много сочетаний для поиска (больше 500000 сочетаний деталей, кроме R1)"};
constexpr message needs_netlist{"--{option} applies only with --netlist or --simulate",
                                "--{option} нужен только вместе с --netlist или --simulate"};
constexpr message pick_unused{"--pick applies only when the designer lists candidates",
                              "--pick нужен только там, где есть список сочетаний"};
constexpr message bad_pick{"--pick '{arg}': a row of the table, from 1 to {rows}",
                           "--pick '{arg}': номер строки таблицы, от 1 до {rows}"};
constexpr message bad_pick_number{"--pick '{arg}': the number of a row of the table",
                                  "--pick '{arg}': нужен номер строки таблицы"};
constexpr message bad_supply{"--supply '{arg}': this circuit takes {min} to {max} V",
                             "--supply '{arg}': этой схеме нужно от {min} до {max} В"};
constexpr message no_netlist{
    "--{option}: this circuit has no netlist yet (nand, nor, not, ne555, multivibrator and ne555-astable have)",
    "--{option}: для этой схемы пока нет описания для SPICE (есть у nand, nor, not, ne555, multivibrator и "
    "ne555-astable)"};
constexpr message no_simulator{"--simulate is not available in this build of zor", "--simulate нет в этой сборке zor"};
constexpr message stock_unreadable{"--{option} '{arg}': cannot be read", "--{option} '{arg}': не читается"};
constexpr message stock_too_long{"--{option} '{arg}': more than 10000 lines or 1 MB",
                                 "--{option} '{arg}': больше 10000 строк или 1 МБ"};
constexpr message stock_line{"--{option} '{file}', line {line}: {problem}",
                             "--{option} '{file}', строка {line}: {problem}"};
constexpr message stock_empty{"--{option} '{arg}' lists no value", "--{option} '{arg}': в нём нет ни одного значения"};
constexpr message combine_too_many{
    "--{option}: more than 150 resistor values to pair; narrow --r-range or take a coarser --series",
    "--{option}: больше 150 значений резисторов для пар; сузьте --r-range или возьмите ряд грубее"};
constexpr message nothing_found{"no combination within the ranges can be calculated",
                                "ни одно сочетание в диапазонах не вычисляется"};

// The problems of a value: "{option}", "{arg}" the value, "{what}" what was
// wanted, "{found}" what its unit measures, "{unit}" the wanted one's unit.
message problem_words(value_problem p) {
  switch (p) {
    case value_problem::empty:
      return {"--{option}: the value is empty", "--{option}: значение пустое"};
    case value_problem::not_a_number:
      return {"--{option} '{arg}': not a number", "--{option} '{arg}': не число"};
    case value_problem::unknown_suffix:
      return {"--{option} '{arg}': unknown suffix", "--{option} '{arg}': неизвестный суффикс"};
    case value_problem::wrong_unit:
      return {"--{option} '{arg}': {found}, not {what}", "--{option} '{arg}': это {found}, а не {what}"};
    case value_problem::zero:
      return {"--{option} '{arg}': must not be zero", "--{option} '{arg}': не может быть нулём"};
    case value_problem::negative:
      return {"--{option} '{arg}': must not be negative", "--{option} '{arg}': не может быть отрицательным"};
    case value_problem::out_of_range:
      return {"--{option} '{arg}': outside 1e-30 to 1e30 {unit}, beyond what the calculation holds",
              "--{option} '{arg}': вне пределов от 1e-30 до 1e30 {unit}, вычисление их не вмещает"};
    case value_problem::ambiguous_comma:
      return {"--{option} '{arg}' is ambiguous: '{point}' or '{thousands}'? Write either without the comma",
              "--{option} '{arg}' неоднозначно: '{point}' или '{thousands}'? Напишите одно из них без запятой"};
    case value_problem::too_many_digits:
      break;
  }
  return {"--{option} '{arg}': more than 40 significant digits", "--{option} '{arg}': больше 40 значащих цифр"};
}

message quantity_words(quantity q) {
  switch (q) {
    case quantity::resistance:
      return {"a resistance", "сопротивление"};
    case quantity::capacitance:
      return {"a capacitance", "ёмкость"};
    case quantity::frequency:
      return {"a frequency", "частота"};
    case quantity::time:
      return {"a time", "время"};
    case quantity::duty:
    case quantity::percent:
      break;
  }
  return {"a duty or a percentage", "заполнение или проценты"};
}

message unit_words(quantity q) {
  switch (q) {
    case quantity::resistance:
      return {"ohms", "Ом"};
    case quantity::capacitance:
      return {"farads", "Ф"};
    case quantity::frequency:
      return {"Hz", "Гц"};
    case quantity::time:
      return {"s", "с"};
    case quantity::duty:
    case quantity::percent:
      break;
  }
  return {"", ""};
}

// The byte where the character number `n` of UTF-8 text starts.
std::size_t character_offset(std::string_view utf8, std::size_t n) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && seen++ == n) return i;
  }
  return utf8.size();
}

usage_error designer::error(std::string_view option, std::string_view pattern, std::string_view argument) const {
  // The user's text arrives here as UTF-8; its control characters and
  // broken bytes are shown escaped, as in every usage error. A long one
  // shows its first and last characters and its length: '1111…1111' (10000
  // characters).
  constexpr std::size_t longest = 64, kept = 4;
  const std::size_t count = width(argument);
  std::string shown = shown_argument(argument);
  std::string with_length(pattern);
  if (count > longest) {
    shown = shown_argument(argument.substr(0, character_offset(argument, kept))) + "\u2026" +
            shown_argument(argument.substr(character_offset(argument, count - kept)));
    const std::string length = "'" + filled(long_argument.in(lang_), {{"count", std::to_string(count)}});
    if (const auto at = with_length.find("'{arg}'"); at != std::string::npos) with_length.replace(at + 6, 1, length);
  }
  return {std::string(option), filled(with_length, {{"option", option}, {"kinds", circuit_names()}, {"arg", shown}})};
}

design_outcome designer::fail(const usage_error& e) const {
  design_outcome out;
  out.exit_code = 2;
  out.bad_option = e.option;
  out.error = encoded("zor: " + e.line + std::string(see_help.in(lang_)), st_.enc);
  // Under --json a program reads the error from standard output too.
  if (json_) {
    out.output = encoded("{\"error\":" + json_string(e.line) + ",\"option\":" + json_string(e.option) + "}\n", st_.enc);
  }
  return out;
}

// The words are read here rather than by getopt_long: the designer is a
// library that the page and the tests call many times in one process, while
// getopt_long keeps its place in globals that each C library resets its own
// way, and works on a C program's argv; the C libraries the program is built
// with differ in how they take a long name's start and what they report for
// it; and the designer's words need none of its short options, every word
// not starting with "--" being the kind (or one too many).
std::optional<usage_error> designer::read_words(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string arg = as_utf8(args[i], st_.enc);
    if (!arg.starts_with("--") || arg == "--") {
      if (kind_) return error("", unexpected, arg);
      kind_ = arg;
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    // A long name or an unambiguous start of one.
    const option_row* chosen = nullptr;
    int matches = 0;
    for (const option_row& row : option_rows) {
      if (row.name == name) {
        chosen = &row;
        matches = 1;
        break;
      }
      if (!name.empty() && row.name.starts_with(name)) {
        chosen = &row;
        ++matches;
      }
    }
    if (matches > 1) {
      // Each option the start could be, in the table's order.
      std::string could_be;
      for (const option_row& row : option_rows) {
        if (row.name.starts_with(name)) could_be += (could_be.empty() ? "--" : ", --") + std::string(row.name);
      }
      return error("", filled(ambiguous_option.in(lang_), {{"options", could_be}}), arg.substr(0, equals));
    }
    if (matches != 1) return error("", unknown_option, arg.substr(0, equals));
    std::optional<std::string>& slot = texts_[index_of(chosen->id)];
    if (slot) return error(chosen->id, given_twice);
    if (chosen->form == value_form::flag) {
      if (equals != std::string::npos) return error(chosen->id, takes_no_value);
      slot = "";
    } else if (chosen->form == value_form::optional_text && equals == std::string::npos) {
      const std::string next = i + 1 < args.size() ? as_utf8(args[i + 1], st_.enc) : "";
      const bool taken = !next.empty() && !next.starts_with("-") && (kind_ || circuit_named(next) == nullptr);
      slot = taken ? next : "";
      i += taken ? 1 : 0;
    } else if (equals != std::string::npos) {
      slot = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      slot = as_utf8(args[++i], st_.enc);
    } else {
      return error(chosen->id, needs_value);
    }
  }
  return std::nullopt;
}

// Every option's value, given or by default, in the table's order, each
// within its limits. A range waits for the search that uses it.
std::optional<usage_error> designer::read_values() {
  for (const option_row& row : option_rows) {
    option_value& value = values_[index_of(row.id)];
    const std::optional<std::string>& given_text = text(row.id);
    if (!given_text && row.follows) {
      // A tolerance that goes with its series.
      value = series_tolerance(std::get<series>(values_[index_of(*row.follows)]));
      continue;
    }
    if (!given_text && row.fallback.empty()) continue;
    const std::string written = given_text ? *given_text : std::string(row.fallback);
    double magnitude = 0;
    switch (row.form) {
      case value_form::flag:
      case value_form::range:
        continue;
      case value_form::text:
      case value_form::optional_text:
        value = written;
        continue;
      case value_form::number: {
        auto parsed = parse_value(written, *row.q);
        if (const auto* e = std::get_if<value_error>(&parsed)) return value_refused(row, written, *e);
        magnitude = std::get<decimal>(parsed).to_double();
        value = std::move(std::get<decimal>(parsed));
        break;
      }
      case value_form::series: {
        const auto s = series_named(written);
        const auto choices = series_choices(*row.q);
        if (!s || std::find(choices.begin(), choices.end(), *s) == choices.end()) {
          std::string names;
          for (const series c : choices) names += (names.empty() ? "" : ", ") + std::string(series_name(c));
          return error(row.name, filled(bad_series.in(lang_), {{"choices", names}}), written);
        }
        value = *s;
        continue;
      }
      case value_form::whole: {
        // Digits only, no more of them than the largest value has.
        const std::size_t most = limit_text(row, row.bounds->max, lang_).size();
        std::size_t v = 0;
        const bool digits = !written.empty() && written.size() <= most &&
                            std::all_of(written.begin(), written.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        for (const char ch : written) v = digits ? v * 10 + static_cast<std::size_t>(ch - '0') : 0;
        if (!digits) return limit_refused(row, written);
        magnitude = static_cast<double>(v);
        value = v;
        break;
      }
    }
    if (row.bounds && !row.bounds->admit(magnitude)) return limit_refused(row, written);
  }
  return std::nullopt;
}

std::optional<decimal> designer::number(option o) const {
  if (const auto* d = std::get_if<decimal>(&values_[index_of(o)])) return *d;
  return std::nullopt;
}

usage_error designer::value_refused(const option_row& row, std::string_view text, const value_error& e) const {
  const quantity q = *row.q;
  // The two readings of an ambiguous comma come from the user's text too,
  // shown as it is.
  const std::string pattern =
      filled(problem_words(e.problem).in(lang_), {{"found", quantity_words(e.unit_found).in(lang_)},
                                                  {"what", quantity_words(q).in(lang_)},
                                                  {"unit", unit_words(q).in(lang_)},
                                                  {"point", shown_argument(e.as_point)},
                                                  {"thousands", shown_argument(e.as_thousands)}});
  return error(row.name, pattern, text);
}

usage_error designer::limit_refused(const option_row& row, std::string_view text) const {
  const limits& b = *row.bounds;
  const std::string pattern =
      filled(b.refused.in(lang_), {{"min", limit_text(row, b.min, lang_)}, {"max", limit_text(row, b.max, lang_)}});
  return error(row.name, pattern, text);
}

std::optional<usage_error> designer::range(option o, std::optional<std::pair<decimal, decimal>>& out) {
  const option_row& row = row_of(o);
  const std::string text_of_range = given(o) ? *text(o) : std::string(row.fallback);
  const std::size_t colon = text_of_range.find(':');
  if (colon == std::string::npos) return error(o, range_form, text_of_range);
  std::array<decimal, 2> ends;
  for (int i = 0; i < 2; ++i) {
    const std::string part = i == 0 ? text_of_range.substr(0, colon) : text_of_range.substr(colon + 1);
    auto parsed = parse_value(part, *row.q);
    if (const auto* e = std::get_if<value_error>(&parsed)) {
      if (e->problem == value_problem::empty) return error(o, range_form, text_of_range);
      // The message names the end that is wrong.
      return value_refused(row, part, *e);
    }
    ends[static_cast<std::size_t>(i)] = std::get<decimal>(parsed);
  }
  const double min = ends[0].to_double(), max = ends[1].to_double();
  if (min > max) return error(o, range_order, text_of_range);
  const series s = row.q == quantity::capacitance ? set_.capacitor_series : set_.resistor_series;
  if (!given(option::stock) && series_values(s, min, max).empty()) return error(o, range_empty, text_of_range);
  out = std::pair{ends[0], ends[1]};
  return std::nullopt;
}

// The values of a stock file: one a line, in any notation the options
// read, "#" and what follows it a comment. A value with a farad unit, or
// one without a unit below 1 m (100n, 2u2), is a capacitor; any other a
// resistor.
std::optional<usage_error> designer::read_stock(const std::string& file) {
  const std::string_view name = row_of(option::stock).name;
  std::ifstream in(file, std::ios::binary);
  if (!in) return error(option::stock, stock_unreadable, file);
  // At most 1 MB, so that no file (a device without an end, say) holds the
  // request up or fills the memory.
  constexpr std::size_t most = 1 << 20;
  std::string all(most + 1, '\0');
  in.read(all.data(), static_cast<std::streamsize>(all.size()));
  all.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return error(option::stock, stock_unreadable, file);
  if (all.size() > most) return error(option::stock, stock_too_long, file);
  std::istringstream lines(all);
  std::string line;
  std::size_t number = 0;
  while (std::getline(lines, line)) {
    if (++number > 10000) return error(option::stock, stock_too_long, file);
    std::string value = as_utf8(line.substr(0, line.find('#')), st_.enc);
    if (!value.empty() && value.back() == '\r') value.pop_back();
    if (value.find_first_not_of(" \t") == std::string::npos) continue;
    auto as_resistor = parse_value(value, quantity::resistance);
    auto as_capacitor = parse_value(value, quantity::capacitance);
    const auto* resistor = std::get_if<decimal>(&as_resistor);
    const auto* capacitor = std::get_if<decimal>(&as_capacitor);
    const auto* resistor_error = std::get_if<value_error>(&as_resistor);
    const bool farads = resistor_error && resistor_error->problem == value_problem::wrong_unit &&
                        resistor_error->unit_found == quantity::capacitance;
    if (resistor && resistor->to_double() >= 1e-3) {
      stock_resistors_.push_back({*resistor, resistor->to_double()});
    } else if (farads && capacitor) {
      stock_capacitors_.push_back({*capacitor, capacitor->to_double()});
    } else if (resistor) {
      // Below 1 mOhm without a unit: the capacitor its prefix names.
      stock_capacitors_.push_back({*resistor, resistor->to_double()});
    } else {
      // The message of the value as a resistor would be, but where the
      // unit says capacitor.
      const value_error& e = farads ? std::get<value_error>(as_capacitor) : *resistor_error;
      const usage_error v = value_refused(row_of(farads ? option::c1 : option::r1), value, e);
      // "--r1 'x': problem" without the option: what follows its value.
      const std::string problem = v.line.substr(v.line.find(": ") + 2);
      return error(name, filled(stock_line.in(lang_), {{"file", shown_argument(file)},
                                                       {"line", std::to_string(number)},
                                                       {"problem", "'" + shown_argument(value) + "': " + problem}}));
    }
  }
  if (stock_resistors_.empty() && stock_capacitors_.empty()) return error(option::stock, stock_empty, file);
  for (auto* list : {&stock_resistors_, &stock_capacitors_}) {
    std::sort(list->begin(), list->end(), [](const part_value& a, const part_value& b) { return a.value < b.value; });
    list->erase(std::unique(list->begin(), list->end(),
                            [](const part_value& a, const part_value& b) { return a.value == b.value; }),
                list->end());
  }
  return std::nullopt;
}

// A searched resistor's values: the stock's, or else the series', within
// its own range or --r-range (a stock's only where a range is given), and
// with --combine every pair of them too.
choices designer::resistor_choices(const std::optional<std::pair<decimal, decimal>>& own) const {
  const auto& r = own ? own : set_.r_range;
  const bool ranged = own || given(option::r_range) || stock_resistors_.empty();
  const double min = ranged ? r->first.to_double() : 0, max = ranged ? r->second.to_double() : HUGE_VAL;
  choices singles;
  if (stock_resistors_.empty()) {
    singles = series_values(set_.resistor_series, min, max);
  } else {
    for (const part_value& v : stock_resistors_) {
      if (v.value >= min && v.value <= max) singles.push_back(v);
    }
  }
  return set_.combine ? with_pairs(singles, min, max) : singles;
}

std::optional<usage_error> designer::read_request() {
  if (!kind_) return error("kind", needs_kind);
  set_.c = circuit_named(*kind_);
  if (set_.c == nullptr) return error("kind", unknown_kind, *kind_);
  const circuit& c = *set_.c;
  for (const option_row& row : option_rows) {
    if (applies(row, c) || !given(row.id)) continue;
    return error(row.id, row.for_kinds == kinds::astable    ? only_astable
                         : row.for_kinds == kinds::one_shot ? only_one_shot
                                                            : only_oscillator);
  }
  if (auto e = read_values()) return e;
  // A one-shot is asked for its pulse: the search takes its inverse.
  const bool one_shot = c.record->formula->gives_pulse;
  freq_ = number(one_shot ? option::pulse : option::freq);
  duty_ = number(option::duty);
  if (duty_) {
    // What this astable gives, its formula's duties.
    const generator_formula& f = *c.record->formula;
    const double d = duty_->to_double();
    const bool inside =
        f.duty_ends_included ? d >= f.lowest_duty && d <= f.highest_duty : d > f.lowest_duty && d < f.highest_duty;
    if (!inside) {
      const auto percent = [&](double x) { return limit_text(row_of(option::duty), x, lang_); };
      const message& pattern = f.duty_ends_included ? duty_from_to : duty_between;
      return error(row_of(option::duty).name,
                   filled(pattern.in(lang_), {{"min", percent(f.lowest_duty)}, {"max", percent(f.highest_duty)}}),
                   *text(option::duty));
    }
  }
  r1_ = number(option::r1);
  r2_ = number(option::r2);
  c1_ = number(option::c1);
  set_.resistor_series = std::get<series>(values_[index_of(option::series)]);
  set_.capacitor_series = std::get<series>(values_[index_of(option::cap_series)]);
  set_.tol.resistors = *number(option::r_tolerance);
  set_.tol.capacitors = *number(option::c_tolerance);
  count_ = std::get<std::size_t>(values_[index_of(option::count)]);
  set_.combine = given(option::combine);
  if (given(option::stock)) {
    if (auto e = read_stock(*text(option::stock))) return e;
    set_.stock_values = stock_resistors_.size() + stock_capacitors_.size();
    set_.stock_resistors = !stock_resistors_.empty();
    set_.stock_capacitors = !stock_capacitors_.empty();
  }
  json_ = given(option::json);

  set_.r1_given = r1_.has_value();
  set_.r2_given = c.astable && r2_.has_value();
  set_.c1_given = c1_.has_value();
  const int missing = missing_parts();
  if (missing == 0) {
    for (const option o : {option::freq, option::duty, option::pulse}) {
      if (given(o)) return error(o, all_parts_given);
    }
  } else if (!freq_) {
    return one_shot ? error(option::pulse, needs_pulse) : error(option::freq, needs_freq);
  }
  if (missing < 2) {
    for (const option o : {option::r_range, option::r1_range, option::r2_range, option::c_range, option::count}) {
      if (given(o)) return error(o, only_search);
    }
  } else {
    const bool resistors_searched = !set_.r1_given || (c.astable && !set_.r2_given);
    if (given(option::r_range) && !resistors_searched) return error(option::r_range, range_unused);
    if (given(option::r1_range) && set_.r1_given) return error(option::r1_range, range_unused);
    if (given(option::r2_range) && set_.r2_given) return error(option::r2_range, range_unused);
    if (given(option::r1_range)) {
      if (auto e = range(option::r1_range, r1_range_)) return e;
    }
    if (given(option::r2_range)) {
      if (auto e = range(option::r2_range, r2_range_)) return e;
    }
    if (given(option::c_range) && set_.c1_given) return error(option::c_range, range_unused);
    if (resistors_searched) {
      if (auto e = range(option::r_range, set_.r_range)) return e;
    }
    if (!set_.c1_given) {
      if (auto e = range(option::c_range, set_.c_range)) return e;
    }
    set_.r1_range = r1_range_;
    set_.r2_range = r2_range_;
    // A stock's values are taken whole but for a range given.
    if (set_.stock_resistors && !given(option::r_range)) set_.r_range.reset();
    if (set_.stock_capacitors && !given(option::c_range)) set_.c_range.reset();
  }
  if (auto e = read_netlist_request()) return e;
  return std::nullopt;
}

design_outcome designer::run(const std::vector<std::string>& args) {
  // Whether the answer, and so an error, is JSON: --json or a start of it,
  // wherever it stands, before the words are read.
  for (const std::string& a : args) {
    if (a.size() > 2 && std::string_view("--json").starts_with(a)) json_ = true;
  }
  if (auto e = read_words(args)) return fail(*e);
  if (given(option::help)) return {0, encoded(help_text(lang_), st_.enc), "", ""};
  if (auto e = read_request()) return fail(*e);
  const int missing = missing_parts();
  if (missing == 0) return with_netlist(all_given());
  if (missing == 1) {
    return with_netlist(one_missing(!set_.r1_given ? part_slot::r1 : !set_.c1_given ? part_slot::c1 : part_slot::r2));
  }
  return with_netlist(search());
}

std::optional<usage_error> designer::read_netlist_request() {
  const bool wanted = given(option::netlist) || given(option::simulate);
  if (wanted && !has_netlist(*set_.c)) {
    return error(given(option::netlist) ? option::netlist : option::simulate, no_netlist);
  }
  for (const option o : {option::pick, option::supply}) {
    if (given(o) && !wanted) return error(o, needs_netlist);
  }
  if (given(option::pick)) {
    if (missing_parts() == 0) return error(option::pick, pick_unused);
    const std::string& n = *text(option::pick);
    std::size_t v = 0;
    const bool digits =
        !n.empty() && n.size() <= 3 && std::all_of(n.begin(), n.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    for (const char ch : n) v = digits ? v * 10 + static_cast<std::size_t>(ch - '0') : 0;
    if (v < 1) return error(option::pick, bad_pick_number, n);
    pick_ = v;
  }
  const supply_limits limits = supply_limits_of(*set_.c);
  supply_ = limits.fallback;
  if (given(option::supply)) {
    const auto v = supply_volts(*text(option::supply));
    if (!v || *v < limits.min || *v > limits.max) {
      const auto shown = [this](double x) {
        std::string t = json_number(x);
        if (lang_ == language::russian) std::replace(t.begin(), t.end(), '.', ',');
        return t;
      };
      const std::string pattern =
          filled(bad_supply.in(lang_), {{"min", shown(limits.min)}, {"max", shown(limits.max)}});
      return error(row_of(option::supply).name, pattern, *text(option::supply));
    }
    supply_ = *v;
  }
  if (given(option::simulate) && sim_ == nullptr) return error(option::simulate, no_simulator);
  return std::nullopt;
}

// The band of the circuit as built added to a result; the netlist of the
// chosen row and the simulations when asked for.
design_outcome designer::with_netlist(design_outcome out) {
  if (out.exit_code != 0) return out;
  const circuit& c = *set_.c;
  if (pick_ && *pick_ > designs_.size()) {
    const std::string pattern = filled(bad_pick.in(lang_), {{"rows", std::to_string(designs_.size())}});
    return fail(error(row_of(option::pick).name, pattern, *text(option::pick)));
  }
  std::string output = as_utf8(out.output, st_.enc);
  if (!has_netlist(c)) return out;
  if (json_) {
    add_json_field(output, "simulated_bands", json_of_bands(c, designs_));
  } else {
    output += text_of_bands(c, designs_, st_);
  }
  const std::size_t row = pick_.value_or(1);
  if (given(option::simulate)) {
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
  if (given(option::netlist)) {
    const designed& d = designs_[row - 1];
    const std::string netlist_text = netlist_of(c, d.p, supply_, d.frequency).text();
    const std::string& file = *text(option::netlist);
    if (!file.empty()) {
      out.file = file;
      out.file_content = netlist_text;
    } else if (json_) {
      add_json_field(output, "netlist", json_string(netlist_text));
    } else {
      output = netlist_text;
    }
  }
  out.output = encoded(output, st_.enc);
  return out;
}

// The parts the request leaves to be found.
int designer::missing_parts() const { return !set_.r1_given + (set_.c->astable && !set_.r2_given) + !set_.c1_given; }

// The frequency and duty asked for, as the search and its ranking take them.
target designer::wanted() const {
  target t{freq_->to_double(), duty_ ? std::optional(duty_->to_double()) : std::nullopt};
  t.wanted_exactly = *freq_;
  // A one-shot's pulse, whose inverse the search aims at.
  if (set_.c->record->formula->gives_pulse) t.frequency = 1 / t.frequency;
  return t;
}

design_outcome designer::answer(const found& f) {
  for (const candidate& k : f.candidates) designs_.push_back({k.p, k.e.nominal.frequency});
  return {0, encoded(json_ ? json_of_found(set_, f, st_) : text_of_found(set_, f, st_), st_.enc), "", ""};
}

design_outcome designer::all_given() {
  const circuit& c = *set_.c;
  const parts p{*r1_, c.astable ? *r2_ : decimal{}, *c1_};
  if (!calculable(c, values_of(p))) return fail(error("", beyond_calculation));
  const evaluation e = evaluate(c, p, set_.tol);
  const std::vector<warning> w = part_warnings(c, p, e.nominal.frequency);
  designs_ = {{p, e.nominal.frequency}};
  return {0, encoded(json_ ? json_of_parts(set_, p, e, w, st_) : text_of_parts(set_, p, e, w, st_), st_.enc), "", ""};
}

design_outcome designer::one_missing(part_slot missing) {
  const circuit& c = *set_.c;
  const target t = wanted();
  parts p{r1_.value_or(decimal{}), r2_.value_or(decimal{}), c1_.value_or(decimal{})};
  const double x = exact_part(c, missing, values_of(p), t.frequency);
  const std::string_view missing_name = missing == part_slot::r1 ? "R1" : missing == part_slot::r2 ? "R2" : "C1";
  if (!(x > 0)) {
    const bool one_shot = c.record->formula->gives_pulse;
    const message what = one_shot ? message{"pulse", "такого импульса"} : message{"frequency", "такой частоты"};
    const std::string pattern = filled(unreachable.in(lang_), {{"part", missing_name}, {"what", what.in(lang_)}});
    return fail(error(row_of(wanted_option()).name, pattern, *text(wanted_option())));
  }
  // Within what a value may be, so that the part reads back as typed.
  if (!(x >= 1e-30 && x <= 1e30)) return fail(error(wanted_option(), needs_beyond, *text(wanted_option())));

  // The nearest series values below and above; one when the exact value is
  // a series value.
  // From the stock where it has values of the kind, else the series; with
  // --combine a resistor may be a pair of them.
  const series s = missing == part_slot::c1 ? set_.capacitor_series : set_.resistor_series;
  const std::vector<part_value>& stock = missing == part_slot::c1 ? stock_capacitors_ : stock_resistors_;
  std::vector<part_value> near;
  for (const part_value& v : stock) {
    if (v.value >= x / 100 && v.value <= x * 100) near.push_back(v);
  }
  if (stock.empty()) near = series_values(s, x / 100, x * 100);
  if (set_.combine && missing != part_slot::c1) {
    // As in a search, pairs of at most 150 values.
    if (near.size() > 150) return fail(error(option::combine, combine_too_many));
    near = with_pairs(near, x / 100, x * 100);
  } else if (!stock.empty()) {
    near = stock;  // its nearest, however far
  }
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
    (missing == part_slot::r2 ? f.candidates.back().r2_pair : f.candidates.back().r1_pair) =
        missing == part_slot::c1 ? std::nullopt : v->pair;
  }
  if (f.candidates.empty()) return fail(error(wanted_option(), needs_beyond, *text(wanted_option())));
  // The part is chosen for the frequency; the duty follows from it, so the
  // frequency's error ranks first.
  std::sort(f.candidates.begin(), f.candidates.end(), [](const candidate& a, const candidate& b) {
    const double ea = std::round(std::fabs(a.error) * 1e10), eb = std::round(std::fabs(b.error) * 1e10);
    return ea != eb ? ea < eb : better(a, b);
  });
  if (c.astable && t.duty) {
    part_values exactly = values_of(p);
    (missing == part_slot::r1 ? exactly.r1 : missing == part_slot::r2 ? exactly.r2 : exactly.c1) = x;
    const double duty = approximate_duty(c, exactly);
    // Off by more than one percentage point.
    if (std::fabs(duty - *t.duty) > 0.01) f.warnings.push_back({warning_kind::duty_not_met, "", duty, {}, *t.duty});
  }
  const std::vector<warning> w = part_warnings(c, f.candidates.front().p, t.frequency);
  f.warnings.insert(f.warnings.end(), w.begin(), w.end());
  return answer(f);
}

design_outcome designer::search() {
  const circuit& c = *set_.c;
  const target t = wanted();
  const auto choices_of = [](const std::optional<decimal>& given, series s,
                             const std::optional<std::pair<decimal, decimal>>& r) {
    if (given) return choices{part_value{*given, given->to_double()}};
    return series_values(s, r->first.to_double(), r->second.to_double());
  };
  if (set_.combine) {
    // Pairs of at most 150 values a resistor: some 23000 choices.
    for (const auto* own : {&r1_range_, &r2_range_}) {
      const bool searched = own == &r1_range_ ? !r1_ : c.astable && !r2_;
      set_.combine = false;
      const std::size_t singles = searched ? resistor_choices(*own).size() : 0;
      set_.combine = true;
      if (singles > 150) return fail(error(option::combine, combine_too_many));
    }
  }
  const auto given_or = [](const std::optional<decimal>& given, choices searched) {
    return given ? choices{part_value{*given, given->to_double()}} : searched;
  };
  const choices r1 = given_or(r1_, r1_ ? choices{} : resistor_choices(r1_range_));
  const choices r2 = c.astable ? given_or(r2_, r2_ ? choices{} : resistor_choices(r2_range_)) : choices{};
  choices capacitors;
  if (!c1_ && !stock_capacitors_.empty()) {
    const bool ranged = given(option::c_range);
    for (const part_value& v : stock_capacitors_) {
      if (!ranged || (v.value >= set_.c_range->first.to_double() && v.value <= set_.c_range->second.to_double())) {
        capacitors.push_back(v);
      }
    }
  }
  const choices c1 =
      stock_capacitors_.empty() || c1_ ? choices_of(c1_, set_.capacitor_series, set_.c_range) : capacitors;
  if (search_lines(c, r1, r2, c1) > max_search_lines) return fail(error(option::r_range, too_many_lines));
  found f;
  f.wanted = t;
  const search_result r = best_combinations(c, r1, r2, c1, t, set_.tol, count_);
  f.candidates = r.candidates;
  if (f.candidates.empty()) return fail(error("", nothing_found));
  if (r.outside) {
    // A one-shot's reach in pulses.
    if (c.record->formula->gives_pulse) {
      f.warnings.push_back({warning_kind::outside_reach, "pulse", 0, {1 / r.reach.max, 1 / r.reach.min}, 0});
    } else {
      f.warnings.push_back({warning_kind::outside_reach, "", 0, r.reach, 0});
    }
  }
  if (t.duty && r.duty_reach && (*t.duty < r.duty_reach->min || *t.duty > r.duty_reach->max)) {
    f.warnings.push_back({warning_kind::duty_unreachable, "", 0, *r.duty_reach, *t.duty});
  }
  const std::vector<warning> w = part_warnings(c, f.candidates.front().p, t.frequency);
  f.warnings.insert(f.warnings.end(), w.begin(), w.end());
  return answer(f);
}

}  // namespace

design_outcome run_design(const std::vector<std::string>& args, language lang, encoding text_encoding,
                          std::size_t columns, simulator* sim) {
  return designer(lang, text_encoding, columns, sim).run(args);
}

std::string design_help(language lang, encoding text_encoding) { return encoded(help_text(lang), text_encoding); }

}  // namespace zor
