#include "command/messages.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "calc/generators.hpp"
#include "command/version.hpp"
#include "design/design.hpp"
#include "text/encoding.hpp"
#include "text/shown_argument.hpp"

namespace zor {
namespace {

// clang-format off

constexpr message usage{
    // English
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
    "KIND is one of:\n"
    "{kinds}"
    "\n"
    "Numbers: digits with an optional sign, point and exponent (1000, .5, 4.7e-3).\n"
    "A negative R1 or C1 is written as it is: zor --calc nand -1000 1\n"
    "\n"
    "Exit status: 0 done; 1 no terminal, or the output could not be written;\n"
    "2 usage error; 106 an entry that is not a number; 200 division by zero;\n"
    "205 a value too large; 255 user break (Ctrl-\\).\n"
    "Full documentation: man zor\n",
    // Russian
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
    "ВИД:\n"
    "{kinds}"
    "\n"
    "Числа: цифры с необязательными знаком, точкой и порядком (1000, .5, 4.7e-3).\n"
    "Отрицательное R1 или C1 пишется как есть: zor --calc nand -1000 1\n"
    "\n"
    "Код возврата: 0 готово; 1 нет терминала или вывод не записан; 2 ошибка\n"
    "в аргументах; 106 введено не число; 200 деление на ноль; 205 слишком\n"
    "большое значение; 255 прерывание (Ctrl-\\).\n"
    "Подробно: man zor\n"};

constexpr message see_help{"; see 'zor --help'\n", "; справка: zor --help\n"};

// clang-format on

}  // namespace

std::string help_text() {
  std::size_t width = 0;
  for (const generator_record& g : generators) width = std::max(width, g.name.size());
  const language l = message_language();
  std::string kinds;
  for (const generator_record& g : generators) {
    kinds += "  " + std::string(g.name) + std::string(width + 2 - g.name.size(), ' ');
    // The generators' Russian lines are the screens' code-page-866 texts.
    kinds += l == language::russian ? as_utf8(g.help_russian, encoding::cp866) : std::string(g.help_english);
    kinds += '\n';
  }
  return encoded(filled(usage.in(l), {{"kinds", kinds}}) + design_help(l, encoding::utf8), locale_encoding());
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

std::string usage_error_line(const message& what, std::initializer_list<filling> arguments) {
  // The arguments, in the locale's encoding, as UTF-8 and shown escaped.
  const encoding e = locale_encoding();
  std::vector<std::string> shown;
  shown.reserve(arguments.size());
  std::vector<filling> fillings;
  for (const filling& a : arguments)
    fillings.push_back({a.name, shown.emplace_back(shown_argument(as_utf8(a.text, e)))});
  const language l = message_language();
  return encoded("zor: " + filled(what.in(l), fillings) + std::string(see_help.in(l)), e);
}

}  // namespace zor
