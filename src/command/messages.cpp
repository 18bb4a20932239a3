#include "command/messages.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "calc/generators.hpp"
#include "command/version.hpp"
#include "platform/platform.hpp"
#include "design/design.hpp"
#include "text/cp866.hpp"
#include "text/encoding.hpp"
#include "text/shown_argument.hpp"

namespace zor {
namespace {

// clang-format off

constexpr std::string_view help_english =
    "Usage: zor\n"
    "  or:  zor --calc KIND R1 C1\n"
    "  or:  zor --design KIND [OPTIONS]\n"
    "  or:  zor --help | --version\n"
    "Frequency and period of square-wave generators. Without arguments zor shows\n"
    "its interactive screens on the terminal; with --calc it prints the two result\n"
    "lines of one calculation and needs no terminal.\n"
    "\n"
    "  -c, --calc KIND R1 C1  generator KIND with R1 in ohms and C1 in microfarads:\n"
    "                         the frequency and the period, one a line, as the\n"
    "                         result screen shows them\n"
    "  -h, --help             show this help and exit\n"
    "  -V, --version          show the version and exit\n"
    "\n"
    "KIND is one of:\n";

constexpr std::string_view help_english_end =
    "\n"
    "Numbers: digits with an optional sign, point and exponent (1000, .5, 4.7e-3).\n"
    "A negative R1 or C1 is written as it is: zor --calc nand -1000 1\n"
    "\n"
    "Exit status: 0 done; 1 no terminal, or the output could not be written;\n"
    "2 usage error; 106 an entry that is not a number; 200 division by zero;\n"
    "205 a value too large; 255 user break (Ctrl-\\).\n"
    "Full documentation: man zor\n";

constexpr auto help_russian =
    "Запуск: zor\n"
    "   или: zor --calc ВИД R1 C1\n"
    "   или: zor --design ВИД [КЛЮЧИ]\n"
    "   или: zor --help | --version\n"
    "Частота и период генераторов прямоугольных импульсов. Без аргументов zor\n"
    "показывает свои экраны на терминале; с --calc печатает две строки результата\n"
    "одного расчёта, и терминал ему не нужен.\n"
    "\n"
    "  -c, --calc ВИД R1 C1   генератор ВИД с R1 в омах и C1 в микрофарадах:\n"
    "                         частота и период, по одному в строке, как на\n"
    "                         экране результата\n"
    "  -h, --help             показать эту справку и выйти\n"
    "  -V, --version          показать версию и выйти\n"
    "\n"
    "ВИД:\n"_cp866;

constexpr auto help_russian_end =
    "\n"
    "Числа: цифры с необязательными знаком, точкой и порядком (1000, .5, 4.7e-3).\n"
    "Отрицательное R1 или C1 пишется как есть: zor --calc nand -1000 1\n"
    "\n"
    "Код возврата: 0 готово; 1 нет терминала или вывод не записан; 2 ошибка\n"
    "в аргументах; 106 введено не число; 200 деление на ноль; 205 слишком\n"
    "большое значение; 255 прерывание (Ctrl-\\).\n"
    "Подробно: man zor\n"_cp866;

constexpr auto see_help_russian = "; справка: zor --help\n"_cp866;

constexpr auto unknown_option_ru = "неизвестный ключ '{}'"_cp866;
constexpr auto unknown_option_negative_ru = "неизвестный ключ '{}' (R1 и C1 пишутся после --calc ВИД)"_cp866;
constexpr auto needs_kind_ru = "ключу '{}' нужен ВИД"_cp866;
constexpr auto takes_no_value_ru = "ключ '{}' пишется без значения"_cp866;
constexpr auto unknown_kind_ru = "неизвестный ВИД '{}' ({})"_cp866;
constexpr auto needs_r1_and_c1_ru = "для --calc нужны R1 и C1"_cp866;
constexpr auto needs_c1_ru = "для --calc нужно C1 после R1"_cp866;
constexpr auto unexpected_argument_ru = "лишний аргумент '{}'"_cp866;
constexpr auto calc_twice_ru = "--calc указан больше одного раза"_cp866;
constexpr auto r1_blank_ru = "значение R1 пустое"_cp866;
constexpr auto c1_blank_ru = "значение C1 пустое"_cp866;
constexpr auto cannot_write_ru = "zor: вывод не записан: {}\n"_cp866;
constexpr auto no_terminal_ru = "zor: нет терминала: {}\n"_cp866;
constexpr auto cannot_place_cursor_ru = "zor: терминал '{}' не умеет ставить курсор в любое место экрана, а экранам zor это нужно\n"_cp866;

// clang-format on

bool is_c_locale(std::string_view name) { return name == "C" || name == "POSIX" || name.starts_with("C."); }

// The program's language that a locale or LANGUAGE entry names ("ru",
// "ru_UA.UTF-8", "en_GB", "C"), or none.
std::optional<language> language_of(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (is_c_locale(name)) return language::english;
  const std::string_view code = name.substr(0, name.find_first_of("_.@"));
  if (code == "ru") return language::russian;
  if (code == "en") return language::english;
  return std::nullopt;
}

const char* set_variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// `m` in the user's language with each "{}" in turn replaced by one of
// `arguments`.
std::string localized_with(const message& m, std::span<const std::string_view> arguments) {
  std::string out;
  if (message_language() == language::russian) {
    append_text(out, m.russian, locale_encoding());
  } else {
    out = m.english;
  }
  std::size_t from = 0;
  for (std::string_view argument : arguments) {
    const std::size_t at = out.find("{}", from);
    if (at == std::string::npos) break;
    out.replace(at, 2, argument);
    from = at + argument.size();
  }
  return out;
}

}  // namespace

language message_language() {
  const char* locale = set_variable("LC_ALL");
  if (locale == nullptr) locale = set_variable("LC_MESSAGES");
  if (locale == nullptr) locale = set_variable("LANG");
  if (locale == nullptr) return platform::user_interface_russian() ? language::russian : language::english;
  if (is_c_locale(locale)) return language::english;
  const char* list = set_variable("LANGUAGE");
  if (list == nullptr) return language_of(locale).value_or(language::english);
  // The first language of the list that the program has; none of them
  // leaves the messages untranslated.
  std::string_view rest = list;
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    if (const auto l = language_of(rest.substr(0, colon))) return *l;
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
  }
  return language::english;
}

std::string localized(const message& m, std::initializer_list<std::string_view> arguments) {
  return localized_with(m, arguments);
}

std::string localized(const message& m, std::string_view argument) { return localized(m, {argument}); }

std::string help_text() {
  std::size_t width = 0;
  for (const generator_record& g : generators) width = std::max(width, g.name.size());
  std::string english(help_english), russian(help_russian);
  for (const generator_record& g : generators) {
    const std::string name = "  " + std::string(g.name) + std::string(width + 2 - g.name.size(), ' ');
    english += name + std::string(g.help_english) + '\n';
    russian += name + std::string(g.help_russian) + '\n';
  }
  english += help_english_end;
  russian += help_russian_end;
  return localized({english, russian}) + design_help(message_language(), locale_encoding());
}

std::string kind_names() {
  std::string names;
  for (const generator_record& g : generators) {
    if (!names.empty()) names += ", ";
    names += g.name;
  }
  return names;
}

std::string version_text() {
  std::string out = "zor ";
  out += program_version;
  out += '\n';
  return out;
}

std::string usage_error_line(const message& what, std::initializer_list<std::string_view> arguments) {
  std::vector<std::string> shown;
  for (std::string_view a : arguments) shown.push_back(shown_argument(a, locale_encoding()));
  const std::vector<std::string_view> views(shown.begin(), shown.end());
  const std::string line = "zor: " + localized_with(what, views);
  return line + localized({"; see 'zor --help'\n", see_help_russian});
}

namespace messages {

const message unknown_option{"unknown option '{}'", unknown_option_ru};
const message unknown_option_negative{"unknown option '{}' (R1 and C1 go after --calc KIND)",
                                      unknown_option_negative_ru};
const message needs_kind{"option '{}' needs KIND", needs_kind_ru};
const message takes_no_value{"option '{}' takes no value", takes_no_value_ru};
const message unknown_kind{"unknown KIND '{}' ({})", unknown_kind_ru};
const message needs_r1_and_c1{"--calc needs R1 and C1", needs_r1_and_c1_ru};
const message needs_c1{"--calc needs C1 after R1", needs_c1_ru};
const message unexpected_argument{"unexpected argument '{}'", unexpected_argument_ru};
const message calc_twice{"--calc given more than once", calc_twice_ru};
const message r1_blank{"R1 is blank", r1_blank_ru};
const message c1_blank{"C1 is blank", c1_blank_ru};
const message cannot_write{"zor: cannot write the output: {}\n", cannot_write_ru};
const message no_terminal{"zor: no terminal: {}\n", no_terminal_ru};
const message cannot_place_cursor{
    "zor: terminal '{}' cannot place the cursor anywhere on the screen, as zor's screens need\n",
    cannot_place_cursor_ru};

}  // namespace messages

}  // namespace zor
