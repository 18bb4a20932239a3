// The designer's options, one row each: its name, whether it takes a value
// and what the value is, its default, its limits and its help in both
// languages. The reading of the words after --design, the help, the page's
// fields (through `describe`) and the fuzz target's list all come from here,
// so that a new option is one row (and its enumerator).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "design/series.hpp"
#include "design/values.hpp"
#include "text/language.hpp"
#include "text/message.hpp"

namespace zor::design {

// The options, in the order of the table (and of the help).
enum class option {
  freq,
  duty,
  r1,
  r2,
  c1,
  series,
  cap_series,
  r_range,
  c_range,
  r_tolerance,
  c_tolerance,
  count,
  json,
  netlist,
  pick,
  supply,
  simulate,
  help,
};

// What an option's value is.
enum class value_form {
  flag,    // none: the option alone
  number,  // a value of the row's quantity
  range,   // MIN:MAX, two values of the row's quantity
  series,  // a series' name: of resistors (quantity resistance) or capacitors (capacitance)
  whole,   // a whole number
  text,    // any text, as it stands (a file's name, say)
  // Alone, or with a text after "=" ("--netlist", "--netlist=FILE"): only
  // an attached value, as the next word may be the kind.
  optional_text,
};

// The values an option takes, in the unit it reads them in (a duty as a
// fraction), and the message that refuses one outside them: "{option}",
// "{arg}" the value as written, "{min}" and "{max}" the limits as the help
// shows them (a duty in per cent).
struct limits {
  double min = 0, max = 0;
  bool min_included = true, max_included = true;
  message refused;
  constexpr bool admit(double v) const {
    return (min_included ? v >= min : v > min) && (max_included ? v <= max : v < max);
  }
};

inline constexpr limits duty_limits{
    .min = 0.5,
    .max = 1,
    .min_included = false,
    .max_included = false,
    .refused = {"--{option} '{arg}': this circuit gives only a duty above {min} % and below {max} %",
                "--{option} '{arg}': эта схема даёт заполнение только больше {min} % и меньше {max} %"}};
inline constexpr limits tolerance_limits{.min = 0,
                                         .max = 100,
                                         .max_included = false,
                                         .refused = {"--{option} '{arg}': a tolerance from {min} to below {max} %",
                                                     "--{option} '{arg}': допуск от {min} до менее чем {max} %"}};
inline constexpr limits count_limits{.min = 1,
                                     .max = 100,
                                     .refused = {"--{option} '{arg}': a whole number from {min} to {max}",
                                                 "--{option} '{arg}': целое число от {min} до {max}"}};

// The kinds of circuit an option is for.
enum class kinds { every, astable };

// Where the option stands in the help.
enum class help_place {
  own_line,      // a line of its own: "  --freq F", its help beside
  beside_above,  // after the entry above, on its line: "--r1 R, --r2 R"
  absent,        // not listed (--help itself)
};

struct option_row {
  option id;
  std::string_view name;  // the long name, without "--"
  value_form form;
  std::optional<quantity> q = std::nullopt;  // for a number, a range or a series
  // The default as a user would write it (read as a given value would be),
  // or empty; or the option whose value it follows (a tolerance the
  // series'), or none.
  std::string_view fallback = {};
  std::optional<option> follows = std::nullopt;
  std::optional<limits> bounds = std::nullopt;
  kinds for_kinds = kinds::every;
  // The value's name in the help ("F", "MIN:MAX"); empty for a series, whose
  // help lists its choices.
  message value_name = {};
  // The help beside the option, with "{default}", "{min}" and "{max}"; a
  // line break goes on in the help's column.
  message help = {};
  help_place place = help_place::own_line;
};

// clang-format off
inline constexpr std::array option_rows = {
    option_row{.id = option::freq, .name = "freq", .form = value_form::number, .q = quantity::frequency,
               .value_name = {"F", "F"}, .help = {"the frequency wanted", "нужная частота"}},
    option_row{.id = option::duty, .name = "duty", .form = value_form::number, .q = quantity::duty,
               .bounds = duty_limits, .for_kinds = kinds::astable, .value_name = {"D", "D"},
               .help = {"the duty wanted, 60% or 0.6 (ne555-astable only; this\n"
                        "circuit gives only more than {min} % and less than {max} %)",
                        "нужный коэффициент заполнения, 60% или 0,6 (только\n"
                        "ne555-astable; схема даёт больше {min} % и меньше {max} %)"}},
    option_row{.id = option::r1, .name = "r1", .form = value_form::number, .q = quantity::resistance,
               .value_name = {"R", "R"},
               .help = {"parts that are given (--r2: ne555-astable only)",
                        "заданные детали (--r2: только ne555-astable)"}},
    option_row{.id = option::r2, .name = "r2", .form = value_form::number, .q = quantity::resistance,
               .for_kinds = kinds::astable, .value_name = {"R", "R"}, .place = help_place::beside_above},
    option_row{.id = option::c1, .name = "c1", .form = value_form::number, .q = quantity::capacitance,
               .value_name = {"C", "C"}, .place = help_place::beside_above},
    option_row{.id = option::series, .name = "series", .form = value_form::series, .q = quantity::resistance,
               .fallback = "E24",
               .help = {"series of the resistors (default {default})", "ряд резисторов (обычно {default})"}},
    option_row{.id = option::cap_series, .name = "cap-series", .form = value_form::series, .q = quantity::capacitance,
               .fallback = "E6",
               .help = {"series of the capacitors (default {default})", "ряд конденсаторов (обычно {default})"}},
    option_row{.id = option::r_range, .name = "r-range", .form = value_form::range, .q = quantity::resistance,
               .fallback = "1k:1M", .value_name = {"MIN:MAX", "МИН:МАКС"},
               .help = {"where a search looks for resistors (default {default})",
                        "где искать резисторы (обычно {default})"}},
    option_row{.id = option::c_range, .name = "c-range", .form = value_form::range, .q = quantity::capacitance,
               .fallback = "100p:1000u", .value_name = {"MIN:MAX", "МИН:МАКС"},
               .help = {"where it looks for capacitors (default {default})",
                        "где искать конденсаторы (обычно {default})"}},
    option_row{.id = option::r_tolerance, .name = "r-tolerance", .form = value_form::number, .q = quantity::percent,
               .follows = option::series, .bounds = tolerance_limits, .value_name = {"PCT", "ПРОЦ"},
               .help = {"of the resistors (default from the series: E6 20,\n"
                        "E12 10, E24 5, E48 2, E96 1, E192 0.5)",
                        "допуск резисторов (обычно по ряду: E6 20, E12 10,\n"
                        "E24 5, E48 2, E96 1, E192 0,5)"}},
    option_row{.id = option::c_tolerance, .name = "c-tolerance", .form = value_form::number, .q = quantity::percent,
               .follows = option::cap_series, .bounds = tolerance_limits, .value_name = {"PCT", "ПРОЦ"},
               .help = {"of the capacitors (default from their series: E3 and\n"
                        "E6 20, E12 10, E24 5)",
                        "допуск конденсаторов (обычно по ряду: E3 и E6 20,\n"
                        "E12 10, E24 5)"}},
    option_row{.id = option::count, .name = "count", .form = value_form::whole, .fallback = "5",
               .bounds = count_limits, .value_name = {"N", "N"},
               .help = {"combinations a search shows (default {default}, at most {max})",
                        "сколько сочетаний показать (обычно {default}, от {min} до {max})"}},
    option_row{.id = option::json, .name = "json", .form = value_form::flag,
               .help = {"one JSON object; numbers in ohms, farads, hertz, seconds",
                        "один объект JSON; числа в омах, фарадах, герцах, секундах"}},
    option_row{.id = option::netlist, .name = "netlist", .form = value_form::optional_text,
               .value_name = {"FILE", "ФАЙЛ"},
               .help = {"the SPICE netlist of the circuit as its screen draws it,\n"
                        "with the parts (of --pick's row, else the first), for\n"
                        "ngspice -b: to FILE, else instead of the table",
                        "схема для SPICE, как её рисует экран, с деталями (строки\n"
                        "--pick, иначе первой), для ngspice -b: в ФАЙЛ, иначе\n"
                        "вместо таблицы"}},
    option_row{.id = option::pick, .name = "pick", .form = value_form::text, .value_name = {"N", "N"},
               .help = {"the row that --netlist and --simulate take", "строка для --netlist и --simulate"}},
    option_row{.id = option::supply, .name = "supply", .form = value_form::text, .value_name = {"VOLTS", "ВОЛЬТ"},
               .help = {"the netlist's supply: gates 3 to 15 (default 5), NE555\n"
                        "4.5 to 16, multivibrator 3 to 15 (default 9)",
                        "питание схемы: элементы от 3 до 15 (обычно 5), NE555\n"
                        "от 4,5 до 16, мультивибратор от 3 до 15 (обычно 9)"}},
    option_row{.id = option::simulate, .name = "simulate", .form = value_form::flag,
               .help = {"simulates the rows in ngspice's library (libngspice0):\n"
                        "the measured frequency, duty and spread of the period",
                        "моделирует строки библиотекой ngspice (libngspice0):\n"
                        "измеренные частота, заполнение и разброс периода"}},
    option_row{.id = option::help, .name = "help", .form = value_form::flag,
               .help = {"show this help", "показать эту справку"}, .place = help_place::absent},
};
// clang-format on

inline constexpr std::size_t option_count = option_rows.size();

constexpr const option_row& row_of(option o) { return option_rows[static_cast<std::size_t>(o)]; }
constexpr std::size_t index_of(option o) { return static_cast<std::size_t>(o); }

struct circuit;
// Whether the option is one of the circuit's.
bool applies(const option_row& row, const circuit& c);

// The series an option of form series takes: E6 to E192 for resistors, E3
// to E24 for capacitors.
std::span<const series> series_choices(quantity q);

// A limit as the help and the messages show it, in the language's notation.
std::string limit_text(const option_row& row, double limit, language l);

// The option's help with its default and limits put in (UTF-8, its line
// breaks kept).
std::string option_help(const option_row& row, language l);

// What the page builds its fields from: the kinds, the options and the
// series, as one JSON object (UTF-8) in the language `l`:
//   {"kinds":[{"name":"nand","description":"…","options":["freq","r1",…]},…],
//    "options":[{"name":"freq","value":"number","quantity":"frequency",
//                "value_name":"F","help":"…"},
//               {"name":"series","value":"series","quantity":"resistance",
//                "default":"E24","choices":["E6",…],"help":"…"},
//               {"name":"r-tolerance",…,"follows":"series",
//                "limits":{"min":0,"max":100,"min_included":true,
//                          "max_included":false}},…],
//    "series":[{"name":"E3","tolerance":20},…]}
// "value" is one of flag, number, range, series, whole, text, optional_text;
// "quantity" (for a number, a range or a series) one of resistance,
// capacitance, frequency, duty, time, percent; "default", "follows",
// "limits", "choices" and "value_name" only where the option has them;
// "help" one line. A kind's "options" are those it takes; "follows" names
// the series whose tolerance is the default.
std::string describe(language l);

}  // namespace zor::design
