#include <algorithm>
#include <string>
#include <vector>

#include "design/options.hpp"
#include "design/report.hpp"
#include "text/message.hpp"

namespace zor::design {
namespace {

// clang-format off

constexpr message help{
    // English
    "\n"
    "Designing a generator:\n"
    "  zor --design KIND [OPTIONS]   (or -d KIND)\n"
    "KIND is one of:\n"
    "{kinds}"
    "ne555-astable has R1 from the supply to the discharge pin, R2 from there to\n"
    "threshold and trigger and C1 to ground; high time 0.693 (R1 + R2) C1, low\n"
    "time 0.693 R2 C1. ne555-astable-diode has a diode across R2, so that C1\n"
    "charges through R1 alone: high time 0.693 R1 C1, low time 0.693 R2 C1, any\n"
    "duty from 5 % to 95 %; the diode's drop is taken as none, while a real\n"
    "one (about 0.6 V) makes the high time longer, by about 35 % at a 5 V\n"
    "supply and 10 % at 15 V. ne555-monostable gives a pulse of 1.1 R1 C1 per\n"
    "trigger: --pulse in place of --freq. multivibrator's R1 stands for both\n"
    "base resistors (R2 = R3 of the screen), its C1 for both capacitors.\n"
    "{options}"
    "Every part given: the frequency and the period (ne555-astable: also the high\n"
    "and low time and the duty), each with its smallest and largest value over the\n"
    "parts' tolerances. --freq and every part but one: the exact value of the\n"
    "missing part, then the series values below and above it. --freq (and --duty)\n"
    "with two or more parts missing: the best combinations of series values within\n"
    "the ranges, by the size of the error (with --duty the larger of the\n"
    "frequency's relative error and the duty's in percentage points, the duty\n"
    "taken as the nearest the ranges reach); at equal error the smaller\n"
    "frequency error, then C1 from 1 nF to 10 uF with resistors from 10 kOhm to\n"
    "1 MOhm, then the smaller C1, R1, R2. Copies scaled by powers of ten (the\n"
    "resistors x k, C1 / k) fold into one row: \"also x10\". A target beyond what\n"
    "the ranges reach gets the nearest combination and a warning with the span.\n"
    "Warnings also for a duty the parts cannot reach, resistors below 1 kOhm or\n"
    "above 10 MOhm, C1 below 100 pF (above 100 uF for the gates), and more than\n"
    "about 1 MHz for the gates (4000 series at 5 V) or 100 kHz for the NE555.\n"
    "A search skips parts whose time constant (R1 x C1, or (R1 + 2 R2) x C1) lies\n"
    "outside 1e-36 to 1e36 s, which the calculation does not hold; given parts\n"
    "like that are a usage error.\n"
    "The frequency and the period of the five equal those of --calc for the parts.\n"
    "Values: 4700, 4 700, 4.7e3, 4,7k, 4k7, 4к7, 1M5, 2n2, 1R5, R47, 470R, 100n,\n"
    "0.1u, 1meg; prefixes f p n u m k M G T and meg, in either case but M mega\n"
    "and m milli; units ohm, R, F, Hz, %, in Russian Ом, Ф, Гц with their\n"
    "prefixes (кОм, мкФ, кГц), in either case, with or without blanks. A\n"
    "bare capacitance is in microfarads, as on the screens (1 is 1 uF, 1F one\n"
    "farad); a bare duty above 1 is in per cent. 4,700 is refused as\n"
    "either 4.7 or 4700. After a Russian unit the comma is decimal (1,106 кГц).\n"
    "Examples:\n"
    "  zor --design nand --r1 4k7 --c1 100n\n"
    "  zor --design ne555 --freq 1k --c1 10n\n"
    "  zor --design ne555-astable --freq 1kHz --duty 60% --series E96 --json\n",
    // Russian
    "\n"
    "Расчёт генератора:\n"
    "  zor --design ВИД [КЛЮЧИ]   (или -d ВИД)\n"
    "ВИД - один из:\n"
    "{kinds}"
    "У ne555-astable R1 от питания к выводу разряда, R2 от него к порогу и\n"
    "запуску, C1 на общий; импульс 0,693 (R1 + R2) C1, пауза 0,693 R2 C1.\n"
    "У ne555-astable-diode параллельно R2 диод, C1 заряжается только через R1:\n"
    "импульс 0,693 R1 C1, пауза 0,693 R2 C1, заполнение от 5 % до 95 %; падение\n"
    "на диоде считается нулевым, а настоящее (около 0,6 В) удлиняет импульс\n"
    "примерно на 35 % при питании 5 В и на 10 % при 15 В. ne555-monostable даёт\n"
    "на запуск один импульс 1,1 R1 C1: --pulse вместо --freq. У multivibrator\n"
    "R1 означает оба базовых резистора (R2 = R3 на экране), C1 - оба\n"
    "конденсатора.\n"
    "{options}"
    "Заданы все детали: частота и период (у ne555-astable также импульс, пауза и\n"
    "заполнение), у каждого наименьшее и наибольшее значение при допусках деталей.\n"
    "--freq и все детали, кроме одной: точное значение недостающей детали, затем\n"
    "значения ряда ниже и выше него. --freq (и --duty), когда не заданы две детали\n"
    "или больше: лучшие сочетания значений рядов в диапазонах по величине ошибки\n"
    "(с --duty по большей из относительной ошибки частоты и ошибки заполнения в\n"
    "процентных пунктах, заполнение - ближайшее достижимое); при равной ошибке\n"
    "сначала меньшая откл. частоты, затем C1 от 1 нФ до 10 мкФ с резисторами\n"
    "от 10 кОм до 1 МОм, затем меньшее C1, R1, R2. Копии, отличные степенью\n"
    "десяти (резисторы x k, C1 / k), идут одной строкой: \"также x10\". Цель вне\n"
    "достижимого в диапазонах: ближайшее сочетание и предупреждение с пределами.\n"
    "Предупреждения и для недостижимого заполнения, резисторов меньше 1 кОм или\n"
    "больше 10 МОм, C1 меньше 100 пФ (больше 100 мкФ у логики) и частоты выше\n"
    "примерно 1 МГц у логики (серия 4000 при 5 В) или 100 кГц у NE555.\n"
    "Поиск пропускает детали с постоянной времени (R1 x C1 или (R1 + 2 R2) x C1)\n"
    "вне пределов от 1e-36 до 1e36 с, которые вычисление не вмещает; такие\n"
    "заданные детали - ошибка в аргументах.\n"
    "Частота и период пяти генераторов те же, что у --calc для этих деталей.\n"
    "Значения: 4700, 4 700, 4.7e3, 4,7k, 4k7, 4к7, 1M5, 2n2, 1R5, R47, 470R,\n"
    "100n, 0.1u, 1meg; приставки f p n u m k M G T и meg в любом регистре, но\n"
    "M мега, m милли; единицы ohm, R, F, Hz, %, по-русски Ом, Ф, Гц с\n"
    "приставками (кОм, мкФ, кГц) в любом регистре, слитно или через пробел.\n"
    "Ёмкость без единиц - в микрофарадах, как на экранах (1 - это 1 мкФ, 1F -\n"
    "фарада); заполнение больше 1 без % - в процентах. 4,700 не принимается:\n"
    "это 4,7 или 4700. После русской единицы запятая - десятичная (1,106 кГц).\n"
    "Примеры:\n"
    "  zor --design nand --r1 4,7кОм --c1 \"0,1 мкФ\"\n"
    "  zor --design ne555 --freq \"1 кГц\" --c1 10n\n"
    "  zor --design ne555-astable --freq 1кГц --duty 60% --series E96 --json\n"};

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
    } else if (row.form == value_form::optional_text) {
      start += " [" + std::string(row.value_name.in(lang)) + "]";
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
  std::string kinds;
  std::size_t longest = 0;
  for (const circuit& c : all_circuits()) longest = std::max(longest, c.name.size());
  for (const circuit& c : all_circuits()) {
    const std::string description = circuit_description(c, ru);
    std::string name = "  " + std::string(c.name);
    name.resize(longest + 4, ' ');
    kinds += name + description.substr(0, description.find('\n')) + "\n";
  }
  return filled(help.in(lang), {{"kinds", kinds}, {"options", option_lines(lang)}});
}

}  // namespace zor::design
