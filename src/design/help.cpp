#include <algorithm>
#include <string>
#include <vector>

#include "design/options.hpp"
#include "design/report.hpp"

namespace zor::design {
namespace {

// clang-format off

constexpr std::string_view help_english =
    "\n"
    "Designing a generator:\n"
    "  zor --design KIND [OPTIONS]   (or -d KIND)\n"
    "KIND is one of the five above or ne555-astable: the NE555 astable with R1\n"
    "from the supply to the discharge pin, R2 from there to threshold and\n"
    "trigger and C1 to ground; high time 0.693 (R1 + R2) C1, low time 0.693 R2 C1.\n";

constexpr std::string_view help_english_end =
    "Every part given: the frequency and the period (ne555-astable: also the high\n"
    "and low time and the duty), each with its smallest and largest value over the\n"
    "parts' tolerances. --freq and every part but one: the exact value of the\n"
    "missing part, then the series values below and above it. --freq (and --duty)\n"
    "with two or more parts missing: the best combinations of series values within\n"
    "the ranges, by the size of the error (with --duty the larger of the\n"
    "frequency's and the duty's); at equal error the smaller C1 first, then the\n"
    "smaller R1, then the smaller R2. A search skips parts whose time constant\n"
    "(R1 x C1, or (R1 + 2 R2) x C1) lies outside 1e-36 to 1e36 s, which the\n"
    "calculation does not hold; given parts like that are a usage error.\n"
    "The frequency and the period of the five equal those of --calc for the parts.\n"
    "Values: 4700, 4.7e3, 4,7k, 4k7, 1M5, 2n2, 1R5, R47, 100n, 0.1u, 1meg; prefixes\n"
    "p n u m k M G and meg (M mega, m milli); units ohm, F, Hz, %, in Russian\n"
    "Ом, Ф, Гц with their prefixes (кОм, мкФ, кГц), with or without a blank.\n"
    "Examples:\n"
    "  zor --design nand --r1 4k7 --c1 100n\n"
    "  zor --design ne555 --freq 1k --c1 10n\n"
    "  zor --design ne555-astable --freq 1kHz --duty 60% --series E96 --json\n";

constexpr std::string_view help_russian =
    "\n"
    "Расчёт генератора:\n"
    "  zor --design ВИД [КЛЮЧИ]   (или -d ВИД)\n"
    "ВИД: один из пяти выше или ne555-astable: мультивибратор на таймере NE555,\n"
    "R1 от питания к выводу разряда, R2 от него к порогу и запуску, C1 на общий;\n"
    "импульс 0,693 (R1 + R2) C1, пауза 0,693 R2 C1.\n";

constexpr std::string_view help_russian_end =
    "Заданы все детали: частота и период (у ne555-astable также импульс, пауза и\n"
    "заполнение), у каждого наименьшее и наибольшее значение при допусках деталей.\n"
    "--freq и все детали, кроме одной: точное значение недостающей детали, затем\n"
    "значения ряда ниже и выше него. --freq (и --duty), когда не заданы две детали\n"
    "или больше: лучшие сочетания значений рядов в диапазонах по величине ошибки\n"
    "(с --duty по большей из ошибок частоты и заполнения); при равной ошибке\n"
    "сначала меньшее C1, затем меньшее R1, затем меньшее R2. Поиск пропускает\n"
    "детали с постоянной времени (R1 x C1 или (R1 + 2 R2) x C1) вне пределов от\n"
    "1e-36 до 1e36 с, которые вычисление не вмещает; такие заданные детали -\n"
    "ошибка в аргументах.\n"
    "Частота и период пяти генераторов те же, что у --calc для этих деталей.\n"
    "Значения: 4700, 4.7e3, 4,7k, 4k7, 1M5, 2n2, 1R5, R47, 100n, 0.1u, 1meg;\n"
    "приставки p n u m k M G и meg (M мега, m милли); единицы ohm, F, Hz, %,\n"
    "по-русски Ом, Ф, Гц с приставками (кОм, мкФ, кГц), слитно или через пробел.\n"
    "Примеры:\n"
    "  zor --design nand --r1 4,7кОм --c1 \"0,1 мкФ\"\n"
    "  zor --design ne555 --freq \"1 кГц\" --c1 10n\n"
    "  zor --design ne555-astable --freq 1кГц --duty 60% --series E96 --json\n";

// clang-format on

// The options' lines: "  --NAME VALUE" and the option's help from the
// help's column on, or two blanks after a longer start; the lines that list
// a series' choices line their help up with each other.
std::string option_lines(language lang) {
  constexpr std::size_t column = 22;
  struct entry {
    std::string start;
    const option_row* row;
  };
  std::vector<entry> entries;
  for (const option_row& row : option_rows) {
    if (row.place == help_place::absent) continue;
    std::string start = "--" + std::string(row.name);
    if (row.form == value_form::series) {
      for (const series s : series_choices(*row.q)) {
        start += s == series_choices(*row.q).front() ? " " : "|";
        start += series_name(s);
      }
    } else if (row.form != value_form::flag) {
      start += " " + std::string(row.value_name.in(lang));
    }
    if (row.place == help_place::beside_above) {
      entries.back().start += ", " + start;
    } else {
      entries.push_back({"  " + start, &row});
    }
  }
  // Each run of entries, a run of those that list choices or an entry
  // alone, has its help in one column.
  const auto lists_choices = [&](std::size_t i) { return entries[i].row->form == value_form::series; };
  std::string out;
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t end = i + 1;
    while (lists_choices(i) && end < entries.size() && lists_choices(end)) ++end;
    std::size_t at = column;
    for (std::size_t j = i; j < end; ++j) at = std::max(at, width(entries[j].start) + 2);
    for (; i < end; ++i) {
      out += entries[i].start + std::string(at - width(entries[i].start), ' ');
      for (const char ch : option_help(*entries[i].row, lang)) {
        out += ch;
        if (ch == '\n') out += std::string(at, ' ');
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace

std::string help_text(language lang) {
  const bool ru = lang == language::russian;
  return std::string(ru ? help_russian : help_english) + option_lines(lang) +
         std::string(ru ? help_russian_end : help_english_end);
}

}  // namespace zor::design
