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
  pulse,
  r1,
  r2,
  c1,
  series,
  cap_series,
  r_range,
  r1_range,
  r2_range,
  c_range,
  r_tolerance,
  c_tolerance,
  count,
  combine,
  stock,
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
  // Alone, or with a text ("--netlist", "--netlist FILE", "--netlist=FILE"):
  // the next word is its text unless it is empty, starts with "-", or names
  // a kind where none has come yet.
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
enum class kinds {
  every,
  astable,     // with R2 and a duty
  oscillator,  // every circuit that gives a frequency
  one_shot,    // a circuit that gives a pulse
};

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
               .for_kinds = kinds::oscillator, .value_name = {"F", "F"},
               .help = {"the frequency wanted", "нужная частота"}},
    option_row{.id = option::duty, .name = "duty", .form = value_form::number, .q = quantity::duty,
               .for_kinds = kinds::astable, .value_name = {"D", "D"},
               .help = {"the duty wanted, 60%, 60 or 0.6 (the astables only:\n"
                        "ne555-astable gives more than 50 % and less than 100 %,\n"
                        "ne555-astable-diode 5 % to 95 %)",
                        "нужный коэффициент заполнения, 60%, 60 или 0,6 (только\n"
                        "мультивибраторы: ne555-astable даёт больше 50 % и\n"
                        "меньше 100 %, ne555-astable-diode от 5 % до 95 %)"}},
    option_row{.id = option::pulse, .name = "pulse", .form = value_form::number, .q = quantity::time,
               .for_kinds = kinds::one_shot, .value_name = {"T", "T"},
               .help = {"the pulse wanted, 1ms (ne555-monostable only)",
                        "нужный импульс, 1ms (только ne555-monostable)"}},
    option_row{.id = option::r1, .name = "r1", .form = value_form::number, .q = quantity::resistance,
               .value_name = {"R", "R"},
               .help = {"parts that are given (--r2: the astables only)",
                        "заданные детали (--r2: только мультивибраторы)"}},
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
    option_row{.id = option::r1_range, .name = "r1-range", .form = value_form::range, .q = quantity::resistance,
               .value_name = {"MIN:MAX", "МИН:МАКС"},
               .help = {"where it looks for R1 (default --r-range); R1 of 1k or\n"
                        "more spares the astables' discharge pin",
                        "где искать R1 (обычно как --r-range); R1 от 1k\n"
                        "бережёт вывод разряда мультивибраторов"}},
    option_row{.id = option::r2_range, .name = "r2-range", .form = value_form::range, .q = quantity::resistance,
               .for_kinds = kinds::astable, .value_name = {"MIN:MAX", "МИН:МАКС"},
               .help = {"where it looks for R2 (default --r-range)", "где искать R2 (обычно как --r-range)"}},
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
    option_row{.id = option::combine, .name = "combine", .form = value_form::flag,
               .help = {"each resistor may be two of the series in series or in\n"
                        "parallel (from at most 150 values a range)",
                        "каждый резистор может быть парой значений ряда,\n"
                        "последовательно или параллельно (не более 150\n"
                        "значений на диапазон)"}},
    option_row{.id = option::stock, .name = "stock", .form = value_form::text, .value_name = {"FILE", "ФАЙЛ"},
               .help = {"only the values in FILE, one a line, # comments; one with\n"
                        "F, or below 1 m without a unit (100n), is a capacitor",
                        "только значения из ФАЙЛА, по строке на значение,\n"
                        "# - примечание; с F или без единиц меньше 1 m\n"
                        "(100n) - конденсатор"}},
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
//   {"kinds":[{"name":"nand","description":"…","options":["freq","r1",…]},…,
//             {"name":"ne555-astable",…,"duty_limits":{"min":0.5,"max":1,
//              "min_included":false,"max_included":false}},…],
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
// "help" one line. A kind's "description" is the line the help gives it,
// with a second line where there is more to say (what the multivibrator's R1
// and C1 stand for); its "options" are those it takes; an astable's
// "duty_limits" the duties --duty takes for it. "follows" names the series
// whose tolerance is the default.
std::string describe(language l);

}  // namespace zor::design
