#include "calc/calculators.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/generators.hpp"
#include "calc/quantities.hpp"
#include "calc/shared_texts.hpp"
#include "console/console.hpp"
#include "support/calculation_run.hpp"
#include "support/golden.hpp"
#include "support/pictures.hpp"
#include "support/scripted_terminal.hpp"
#include "text/cp866.hpp"

namespace zor {
namespace {

using namespace testing;

std::string S(std::string_view cp866_bytes) { return std::string(cp866_bytes); }

const std::string prefix = S(prompt_prefix);
const std::string r1_prompt = prefix + S("R1(в Омах)= "_cp866);
const std::string r1_prompt_om = prefix + S("R1(в Омах-Om)= "_cp866);

struct calc_run {
  outcome result;
  screen shown;
  std::uint8_t attribute_after = 0;
};

// A calculator called the way the flow calls it, on a blue background.
calc_run run_calc(generator calc, std::string_view keys) {
  scripted_terminal t;
  t.type(keys);
  calc_run run;
  run.result = run_scripted(t, [&] {
    set_back_color(1);
    run_calculator(calc);
    run.attribute_after = current_attribute();
  });
  run.shown = console_screen();
  return run;
}

// ---------------------------------------------------------------------------
// Results

struct worked_value {
  const char* name;
  generator calc;
  std::string_view keys;
  int frequency_row;  // as left on the screen at the return
  std::string_view frequency;
  std::string_view period;
};

TEST(Calculators, WorkedValues) {
  const worked_value cases[] = {
      {"nand", generator::nand, "1000\r1\r", 18, "520.00", "0.0019"},
      {"nor", generator::nor, "1000\r1\r", 18, "440.00", "0.0023"},
      {"not", generator::inverter, "1000\r1\r", 17, "480.00", "0.0021"},
      {"nand", generator::nand, "10000\r1\r", 18, " 52.00", "0.0192"},
      {"nand", generator::nand, "1\r1\r", 18, "520000.00", "0.0000"},
      {"nand", generator::nand, "-1000\r1\r", 18, "-520.00", "-0.0019"},
      {"nand", generator::nand, "-1000\r-1\r", 18, "520.00", "0.0019"},
      {"nor", generator::nor, "1000\r-1\r", 18, "-440.00", "-0.0023"},
      {"ne555", generator::ne555, "1000\r1\r", 19, "722.00", "0.0014"},
      {"ne555", generator::ne555, "10000\r1\r", 19, " 72.20", "0.0139"},
      {"ne555", generator::ne555, "1\r1\r", 19, "722000.00", "0.0000"},
      {"multivibrator", generator::multivibrator, "1000\r1\r", 19, "721.50", "0.0014"},
      {"multivibrator", generator::multivibrator, "10000\r1\r", 19, " 72.15", "0.0139"},
      {"multivibrator", generator::multivibrator, "10000\r10\r", 19, "  7.22", "0.1386"},
      {"multivibrator", generator::multivibrator, "-10000\r10\r", 19, " -7.22", "-0.1386"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::string(c.keys));
    const calc_run run = run_calc(c.calc, c.keys);
    ASSERT_FALSE(run.result.ended.has_value()) << run.result.ended->message;
    ASSERT_FALSE(run.result.waiting);
    EXPECT_EQ(row_bytes(run.shown, c.frequency_row), frequency_line_of(c.frequency));
    EXPECT_EQ(row_bytes(run.shown, c.frequency_row + 1), period_line_of(c.period));
  }
}

// Each step reads the rounded value of the step before it. These entries are
// ones where skipping a store (keeping c1_farads unrounded, or dividing by the
// unrounded frequency or period) changes the stored bytes; the expected bytes
// come from exact rational arithmetic with the two formats' roundings.
TEST(Calculators, EveryStepReadsTheStoredValueBack) {
  struct {
    const char* name;
    generator calc;
    std::string_view keys;
    Real6 c1_farads, frequency_hz, period_s;
  } const cases[] = {
      {"nand",
       generator::nand,
       "1000\r3.3\r",
       {{0x6E, 0x94, 0x7C, 0x91, 0x75, 0x5D}},
       {{0x88, 0x37, 0xD9, 0x64, 0x93, 0x1D}},
       {{0x79, 0xBF, 0x9C, 0x65, 0xF3, 0x4F}}},
      {"nor",
       generator::nor,
       "2200\r4.7\r",
       {{0x6F, 0x14, 0x4D, 0xB1, 0xB4, 0x1D}},
       {{0x86, 0x6E, 0xD4, 0x77, 0x36, 0x2A}},
       {{0x7B, 0x96, 0x6E, 0x12, 0x83, 0x40}}},
      {"not",
       generator::inverter,
       "2200\r47\r",
       {{0x72, 0x5A, 0xA0, 0xDD, 0x21, 0x45}},
       {{0x83, 0xEA, 0x6E, 0xA0, 0x8C, 0x14}},
       {{0x7E, 0x64, 0xC9, 0x2F, 0x96, 0x5C}}},
      {"ne555",
       generator::ne555,
       "1000\r10\r",
       {{0x70, 0x1B, 0x47, 0xAC, 0xC5, 0x27}},
       {{0x87, 0x67, 0x66, 0x66, 0x66, 0x10}},
       {{0x7A, 0x5E, 0x6A, 0xDA, 0xEC, 0x62}}},
      {"multivibrator",
       generator::multivibrator,
       "1000\r4.7\r",
       {{0x6F, 0x14, 0x4D, 0xB1, 0xB4, 0x1D}},
       {{0x88, 0x81, 0x40, 0xC3, 0x82, 0x19}},
       {{0x79, 0xD4, 0xFA, 0x11, 0x75, 0x55}}},
      {"multivibrator",
       generator::multivibrator,
       "1000\r2.2\r",
       {{0x6E, 0x0E, 0x53, 0xB6, 0xA3, 0x13}},
       {{0x89, 0xB9, 0x4A, 0x39, 0xFA, 0x23}},
       {{0x78, 0x6A, 0x47, 0x16, 0xD5, 0x47}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::string(c.keys));
    const calc_run run = run_calc(c.calc, c.keys);
    ASSERT_FALSE(run.result.ended.has_value()) << run.result.ended->message;
    EXPECT_EQ(c1_farads, c.c1_farads);
    EXPECT_EQ(frequency_hz, c.frequency_hz);
    EXPECT_EQ(period_s, c.period_s);
  }
}

// ---------------------------------------------------------------------------
// Screens

constexpr std::uint8_t blue = 1;

golden calculator_golden(const char* name) { return load_golden(std::string(ZOR_GOLDEN_DIR) + "/" + name + ".txt"); }

// Every generator's screen, its golden picture named as the generator.
class CalculatorScreen : public ::testing::TestWithParam<generator_record> {};

// The whole screen after R1 1000 and C1 1, every cell, the cursor and the
// attribute left in force. The NE555 and the multivibrator write more lines
// than the screen has rows: both end with the drawing from row 1 and the
// closing lines at the bottom.
TEST_P(CalculatorScreen, MatchesItsGoldenPicture) {
  const calc_run run = run_calc(GetParam().kind, "1000\r1\r");
  ASSERT_FALSE(run.result.ended.has_value()) << run.result.ended->message;
  const golden want = calculator_golden(std::string(GetParam().name).c_str());
  EXPECT_EQ(describe_differences(want.picture, run.shown), "");
  EXPECT_EQ(run.attribute_after, want.attribute);
  EXPECT_EQ(want.attribute, attr(12, blue));
}

INSTANTIATE_TEST_SUITE_P(Screens, CalculatorScreen, ::testing::ValuesIn(generators),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Calculators, TitleAndPromptAreShownBeforeTheFirstKey) {
  struct {
    generator calc;
    std::string title;
    int row;
    std::string prompt;
  } const cases[] = {
      {generator::nand, S("            Вы выбрали генератор на лог. элементе 2И-НЕ"_cp866), 16, r1_prompt},
      {generator::inverter, S("            Вы выбрали генератор на лог. элементе НЕ"_cp866), 15, r1_prompt_om},
      {generator::ne555, S("                   Генетатор на 555 таймере:"_cp866), 20, r1_prompt},
      {generator::multivibrator, S("                   Рассчет симметричного мультивибратора."_cp866), 21,
       r1_prompt_om},
  };
  for (const auto& c : cases) {
    scripted_terminal t;
    const outcome result = run_scripted(t, [&] { run_calculator(c.calc); });
    EXPECT_TRUE(result.waiting);
    EXPECT_EQ(row_bytes(t.shown, 2), c.title);
    EXPECT_EQ(row_bytes(t.shown, c.row) + ' ', c.prompt);
    EXPECT_EQ(t.shown.cursor_row, c.row);
    EXPECT_EQ(t.shown.cursor_column, static_cast<int>(c.prompt.size()) + 1);
  }
}

// Entries that take more rows push everything below them down, and once the
// bottom is reached each further line break scrolls.
TEST(Calculators, LongerEntriesPushLaterRowsDown) {
  const std::string wrapped_r1 = std::string(45, ' ') + "1000\r";
  const std::string nand_title = S("            Вы выбрали генератор на лог. элементе 2И-НЕ"_cp866);
  // The second rows of the scrolled screens: the first that stays when one
  // more line scrolls.
  const std::string ne555_second_row = row_bytes(calculator_golden("ne555").picture, 2);
  const std::string multivibrator_second_row = row_bytes(calculator_golden("multivibrator").picture, 2);
  struct {
    const char* name;
    generator calc;
    std::string keys;
    std::string row_1;  // trailing blanks dropped
    int frequency_row;
  } const cases[] = {
      {"nand, empty line first", generator::nand, "\r1000\r1\r", "", 19},
      {"nand, wrapped entry", generator::nand, wrapped_r1 + "1\r", "", 19},
      {"nand, two empty lines", generator::nand, "\r\r1000\r1\r", nand_title, 19},
      {"nand, blanks line before C1", generator::nand, "1000\r   \r1\r", "", 19},
      {"not, two empty lines", generator::inverter, "\r\r1000\r1\r", "", 19},
      {"not, one empty line", generator::inverter, "1000\r\r1\r", "", 18},
      {"ne555, empty line first", generator::ne555, "\r1000\r1\r", ne555_second_row, 19},
      {"multivibrator, wrapped entry", generator::multivibrator, wrapped_r1 + "1\r", multivibrator_second_row, 19},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const calc_run run = run_calc(c.calc, c.keys);
    ASSERT_FALSE(run.result.ended.has_value()) << run.result.ended->message;
    EXPECT_EQ(row_bytes(run.shown, 1), without_trailing_blanks(c.row_1));
    EXPECT_EQ(row_bytes(run.shown, c.frequency_row).substr(0, freq_label.view().size()), S(freq_label));
    EXPECT_EQ(row_bytes(run.shown, c.frequency_row + 1).substr(0, period_label.view().size()), S(period_label));
    EXPECT_NE(row_bytes(run.shown, c.frequency_row + 5).find(S("покинуть программу"_cp866)), std::string::npos);
    EXPECT_EQ(run.shown.cursor_row, c.frequency_row + 6);
    EXPECT_EQ(run.shown.cursor_column, 1);
  }
}

// ---------------------------------------------------------------------------
// Failures

struct failure {
  const char* name;
  generator calc;
  std::string_view keys;
  int code;
  std::string_view location;
  int cursor_row;  // the row below the last entry; it and all below stay empty
};

TEST(Calculators, FailuresEndTheRunAtTheirPlaceBeforeAnyResult) {
  const failure cases[] = {
      {"comma in R1", generator::nand, "1,5\r", 106, "0001:0040", 17},
      {"comma in C1", generator::inverter, "1\r1,5\r", 106, "0001:0040", 17},
      {"R1 too large", generator::nand, "1e39\r", 205, "0002:0010", 17},
      {"C1 too large", generator::nand, "1\r1e39\r", 205, "0002:0020", 18},
      {"R1 zero", generator::nand, "0\r1\r", 200, "0003:0030", 18},
      {"C1 zero", generator::nor, "1000\r0\r", 200, "0003:0030", 18},
      {"C1 in farads below Real6", generator::nand, "1\r1e-35\r", 200, "0003:0030", 18},
      {"frequency too large", generator::nand, "1e-20\r1e-20\r", 205, "0002:0040", 18},
      {"frequency below Real6", generator::nand, "1e38\r1e10\r", 200, "0003:0040", 18},
      {"period too large", generator::nand, "1e38\r1.73e6\r", 205, "0002:0050", 18},
      {"ne555 R1 zero", generator::ne555, "0\r1\r", 200, "0003:0030", 22},
      {"ne555 frequency too large", generator::ne555, "1e-20\r1e-20\r", 205, "0002:0040", 22},
      {"multivibrator R1 zero", generator::multivibrator, "0\r1\r", 200, "0003:0070", 23},
      {"multivibrator C1 zero", generator::multivibrator, "1\r0\r", 200, "0003:0070", 23},
      {"multivibrator period below Real6", generator::multivibrator, "1e-20\r1e-20\r", 200, "0003:0070", 23},
      {"multivibrator period too large", generator::multivibrator, "1e38\r2e6\r", 205, "0002:0050", 23},
      {"multivibrator frequency too large", generator::multivibrator, "1e-3\r3e-30\r", 205, "0002:0040", 23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const calc_run run = run_calc(c.calc, c.keys);
    ASSERT_TRUE(run.result.ended.has_value());
    EXPECT_EQ(run.result.ended->exit_code, c.code);
    EXPECT_EQ(run.result.ended->message,
              "Ошибка выполнения " + std::to_string(c.code) + " по адресу " + std::string(c.location) + ".\r\n");
    EXPECT_EQ(run.shown.cursor_row, c.cursor_row);
    EXPECT_EQ(run.shown.cursor_column, 1);
    for (int row = c.cursor_row; row <= screen_rows; ++row) EXPECT_EQ(row_bytes(run.shown, row), "");
  }
}

}  // namespace
}  // namespace zor
