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
    "trigger and C1 to ground; high time 0.693 (R1 + R2) C1, low time 0.693 R2 C1.\n"
    "  --freq F            the frequency wanted\n"
    "  --duty D            the duty wanted, 60% or 0.6 (ne555-astable only; this\n"
    "                      circuit gives only more than 50 % and less than 100 %)\n"
    "  --r1 R, --r2 R, --c1 C  parts that are given (--r2: ne555-astable only)\n"
    "  --series E6|E12|E24|E48|E96|E192  series of the resistors (default E24)\n"
    "  --cap-series E3|E6|E12|E24        series of the capacitors (default E6)\n"
    "  --r-range MIN:MAX   where a search looks for resistors (default 1k:1M)\n"
    "  --c-range MIN:MAX   where it looks for capacitors (default 100p:1000u)\n"
    "  --r-tolerance PCT   of the resistors (default from the series: E6 20,\n"
    "                      E12 10, E24 5, E48 2, E96 1, E192 0.5)\n"
    "  --c-tolerance PCT   of the capacitors (default 10)\n"
    "  --count N           combinations a search shows (default 5, at most 100)\n"
    "  --json              one JSON object; numbers in ohms, farads, hertz, seconds\n"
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
    "импульс 0,693 (R1 + R2) C1, пауза 0,693 R2 C1.\n"
    "  --freq F            нужная частота\n"
    "  --duty D            нужный коэффициент заполнения, 60% или 0,6 (только\n"
    "                      ne555-astable; схема даёт больше 50 % и меньше 100 %)\n"
    "  --r1 R, --r2 R, --c1 C  заданные детали (--r2: только ne555-astable)\n"
    "  --series E6|E12|E24|E48|E96|E192  ряд резисторов (обычно E24)\n"
    "  --cap-series E3|E6|E12|E24        ряд конденсаторов (обычно E6)\n"
    "  --r-range МИН:МАКС  где искать резисторы (обычно 1k:1M)\n"
    "  --c-range МИН:МАКС  где искать конденсаторы (обычно 100p:1000u)\n"
    "  --r-tolerance ПРОЦ  допуск резисторов (обычно по ряду: E6 20, E12 10,\n"
    "                      E24 5, E48 2, E96 1, E192 0,5)\n"
    "  --c-tolerance ПРОЦ  допуск конденсаторов (обычно 10)\n"
    "  --count N           сколько сочетаний показать (обычно 5, от 1 до 100)\n"
    "  --json              один объект JSON; числа в омах, фарадах, герцах, секундах\n"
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

}  // namespace

std::string help_text(language lang) { return std::string(lang == language::russian ? help_russian : help_english); }

}  // namespace zor::design
