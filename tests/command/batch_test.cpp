// The batch calculation against the interactive run: the same entries typed
// into the real program on a pseudo-terminal and given on the command line
// give the same result rows, or the same run-time error and exit code.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "calc/generators.hpp"
#include "landmarks.hpp"
#include "pty_session.hpp"
#include "run_program.hpp"
#include "support/pictures.hpp"
#include "text/encoding.hpp"

namespace zor::testing {
namespace {

struct entry_case {
  const char* name;
  const char* kind;
  const char* r1;
  const char* c1;
  int exit_code;
};

void PrintTo(const entry_case& c, std::ostream* os) { *os << c.kind << " [" << c.r1 << "] [" << c.c1 << "]"; }

// The keys from the main menu to the calculator, and its two prompts in
// UTF-8, from its record: the first of its keys, after L on the gate menu.
struct way_in {
  std::string keys;
  std::string r1_prompt;
  std::string c1_prompt;
};

std::string utf8_of(std::string_view cp866_bytes) {
  std::string out;
  for (const char b : cp866_bytes) out += utf8_glyphs[static_cast<unsigned char>(b)].view();
  return out;
}

way_in way_into(std::string_view kind) {
  const generator_record& g = *generator_named(kind);
  const std::string key(1, g.choice.keys.front());
  return {g.choice.on == menu::gates ? "l" + key : key, utf8_of(g.screen.r1_prompt), utf8_of(g.screen.c1_prompt)};
}

// The first row (from 1) that starts with `prefix`, without its trailing
// blanks; empty when there is none.
std::string row_starting(const pty_session& p, std::string_view prefix) {
  for (int r = 1; r <= p.terminal().rows(); ++r) {
    const std::string text = without_trailing_blanks(p.row(r));
    if (text.starts_with(prefix)) return text;
  }
  return {};
}

// Types the case into the interactive program; gives its exit code, or 0
// for a run that shows its results, and the rows that matter: the two
// result rows, or the message row.
std::vector<std::string> interactive_rows(const entry_case& c, int& exit_code) {
  pty_session p;
  open_main_menu(p);
  if (::testing::Test::HasFatalFailure()) return {};
  const way_in way = way_into(c.kind);
  const std::string& keys = way.keys;
  p.type(keys.substr(0, 1));
  if (keys.size() > 1) {
    EXPECT_TRUE(p.wait_for_text(gate_text));
    p.type(keys.substr(1));
  }
  EXPECT_TRUE(p.wait_for_text(way.r1_prompt));
  p.type(c.r1);
  p.type("\r");
  const bool r1_taken = p.wait_for_text(way.c1_prompt, 1500);
  if (r1_taken) {
    p.type(c.c1);
    p.type("\r");
  }
  const bool results = p.wait_for_text("секунд", 1500);
  if (results) {
    EXPECT_TRUE(p.settle());
    exit_code = 0;
    const std::vector<std::string> rows{row_starting(p, " Частота равна ="), row_starting(p, " Периуд равен =")};
    p.type("\x1c");
    p.wait_exit();
    return rows;
  }
  exit_code = p.wait_exit().value_or(-1);
  return {row_starting(p, "Ошибка выполнения")};
}

std::vector<std::string> lines_of(const std::string& text, std::string_view line_end) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(line_end, start)) != std::string::npos; start = end + line_end.size()) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "the output ends with its last line's break";
  return lines;
}

class BatchAgainstScreen : public ::testing::TestWithParam<entry_case> {};

TEST_P(BatchAgainstScreen, SameRowsSameExitCode) {
  const entry_case& c = GetParam();
  int screen_exit = -1;
  std::vector<std::string> screen;
  ASSERT_NO_FATAL_FAILURE(screen = interactive_rows(c, screen_exit));
  EXPECT_EQ(screen_exit, c.exit_code);

  const program_run batch = run_program({"--calc", c.kind, "--", c.r1, c.c1});
  EXPECT_EQ(batch.exit_code, c.exit_code);
  EXPECT_EQ(batch.err, "");
  // Result lines and the run-time error message end as lines of a file do.
  EXPECT_EQ(lines_of(batch.out, "\n"), screen);
  EXPECT_EQ(batch.out.find('\r'), std::string::npos);
  for (const std::string& row : screen) EXPECT_FALSE(row.empty());
}

// clang-format off
const entry_case cases[] = {
    {"nand_one_leading_blank", "nand", "10000", "1", 0},
    {"nand_tiny_period", "nand", "1", "1", 0},
    {"nand_negative", "nand", "-1000", "1", 0},
    {"ne555_both_negative", "ne555", "-10000", "-1", 0},
    {"multivibrator_two_blanks", "multivibrator", "10000", "10", 0},
    {"inverter_exponents", "not", "4.7e3", "1e$FFFFFFFF", 0},
    {"nor_blanks_and_second_word", "nor", "  2200  ", "0.47 uF", 0},
    {"nand_point_only_mantissas", "nand", "5.", ".5", 0},
    {"multivibrator_long_frequency", "multivibrator", "1e-19", "1e-10", 0},
    {"nand_exponent_form", "nand", "1e-17", "1e-15", 0},
    {"nand_huge_frequency", "nand", "1e-15", "1e-15", 0},
    // Keys and line editing, as typed: pictures of control bytes, Tab,
    // Backspace, recall of the last line.
    {"nand_pictures_of_control_bytes", "nand", "1♪0⌂00", "1", 0},
    {"nor_tab_and_backspace", "nor", "1\t02\b00", "1", 0},
    {"ne555_c1_recalled", "ne555", "1000", "\x06", 0},
    {"not_a_number_r1", "nand", "1,5", "1", 106},
    {"not_a_number_c1", "multivibrator", "1000", "1000Ом", 106},
    {"exponent_out_of_range", "not", "1e4999", "1", 106},
    {"zero_r1", "nand", "0", "1", 200},
    {"zero_c1", "ne555", "1000", "0", 200},
    {"zero_period", "multivibrator", "0", "1", 200},
    {"frequency_stored_as_zero", "nor", "1e30", "1e20", 200},
    {"r1_too_large", "nand", "1e39", "1", 205},
    {"c1_of_64_digits", "ne555", "1", "10000000000000000000000000000000000000000000000000000000000000000000000", 205},
    {"frequency_too_large", "nand", "1e-20", "1e-20", 205},
    {"multivibrator_frequency_too_large", "multivibrator", "1e-20", "2.2e-13", 205},
};
// clang-format on

// Every generator of the table, the way the menus lead to it.
std::vector<entry_case> every_generator() {
  std::vector<entry_case> out;
  for (const generator_record& g : generators) out.push_back({g.name.data(), g.name.data(), "1000", "1", 0});
  return out;
}

std::string name_of(const ::testing::TestParamInfo<entry_case>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Generators, BatchAgainstScreen, ::testing::ValuesIn(every_generator()), name_of);
INSTANTIATE_TEST_SUITE_P(Entries, BatchAgainstScreen, ::testing::ValuesIn(cases), name_of);

}  // namespace
}  // namespace zor::testing
