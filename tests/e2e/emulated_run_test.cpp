// The program built for another processor, run under its emulator on a
// pseudo-terminal of this machine:
//   zor_emulated_e2e_tests [gtest flags] EMULATOR... PROGRAM
// Each run is typed the same into the program built here too, and the two
// screens must agree cell for cell.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "landmarks.hpp"
#include "pty_session.hpp"

namespace zor::testing {
namespace {

std::vector<std::string> emulated_command;

// Under emulation the start and each screen take longer than here.
constexpr int limit_ms = 20000;

std::string trimmed_row(const pty_session& p, int r) {
  std::string text = p.row(r);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Banner, instructions, main menu, then `menu_keys` into a calculator; R1
// and C1 typed: false if a screen never came.
bool calculate(pty_session& p, std::string_view menu_keys, std::string_view r1, std::string_view c1) {
  if (!p.wait_for_text(banner_text, limit_ms)) return false;
  p.type(" ");
  if (!p.wait_for_text(instructions_text, limit_ms)) return false;
  p.type("\r");
  if (!p.wait_for_text(menu_text, limit_ms)) return false;
  p.type(menu_keys);
  if (!p.wait_for_text(r1_prompt, limit_ms)) return false;
  p.type(r1);
  p.type("\r");
  if (!p.wait_for_text(c1_prompt, limit_ms)) return false;
  p.type(c1);
  p.type("\r");
  return p.wait_for_text("Если хотите покинуть программу", limit_ms) && p.settle(100, limit_ms);
}

// Q and X in the quit dialog: the exit code, or -1.
int leave(pty_session& p) {
  p.type("q");
  if (!p.wait_for_text(quit_text, limit_ms)) return -1;
  p.type("x");
  return p.wait_exit(limit_ms).value_or(-1);
}

std::string screen(const pty_session& p) {
  std::string text;
  for (int r = 1; r <= 25; ++r) text += trimmed_row(p, r) + "\n";
  return text;
}

void expect_same_screen(const pty_session& want, const pty_session& got) {
  int differing = 0;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const shown_cell a = want.terminal().cell(r, c);
      const shown_cell b = got.terminal().cell(r, c);
      if (a.glyph == b.glyph && a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.blink == b.blink) continue;
      if (++differing <= 5) {
        ADD_FAILURE() << "row " << r + 1 << ", column " << c + 1 << ": here U+" << std::hex
                      << static_cast<unsigned>(a.glyph) << " " << std::dec << a.fg << "/" << a.bg << ", emulated U+"
                      << std::hex << static_cast<unsigned>(b.glyph) << " " << std::dec << b.fg << "/" << b.bg;
      }
    }
  }
  EXPECT_EQ(differing, 0) << "cells that differ";
  EXPECT_EQ(want.terminal().cursor_row(), got.terminal().cursor_row());
  EXPECT_EQ(want.terminal().cursor_column(), got.terminal().cursor_column());
}

struct run_case {
  const char* what;
  const char* menu_keys;
  const char* r1;
  const char* c1;
  int result_row;  // where the frequency stands
  const char* frequency;
  const char* period;
};

// The NAND generator of a typical run, and an NE555 whose frequency comes
// out in the last decimal otherwise than with a 128-bit arithmetic.
const run_case run_cases[] = {
    {"NAND", "la", "1000", "1", 18, " Частота равна =520.00Hz", " Периуд равен =0.0019секунд"},
    {"NE555", "n", "1.10758220103979111e+04", "6.10344972944777990e-09", 0, "=10680359166.77Hz", nullptr},
};

TEST(EmulatedProgram, CalculatesAndLeavesWithExitCodeZeroAsHere) {
  ASSERT_FALSE(emulated_command.empty()) << "usage: zor_emulated_e2e_tests EMULATOR... PROGRAM";
  for (const run_case& c : run_cases) {
    SCOPED_TRACE(c.what);
    pty_session native(80, 25);
    ASSERT_TRUE(calculate(native, c.menu_keys, c.r1, c.c1)) << screen(native);
    pty_session emulated(emulated_command, 80, 25);
    ASSERT_TRUE(calculate(emulated, c.menu_keys, c.r1, c.c1)) << screen(emulated);
    if (c.result_row > 0) {
      EXPECT_EQ(trimmed_row(emulated, c.result_row), c.frequency);
      EXPECT_EQ(trimmed_row(emulated, c.result_row + 1), c.period);
    } else {
      EXPECT_TRUE(emulated.shows(c.frequency)) << "no " << c.frequency << " on the screen";
    }
    expect_same_screen(native, emulated);

    EXPECT_EQ(leave(native), 0);
    EXPECT_EQ(leave(emulated), 0);
    EXPECT_TRUE(emulated.shows(quit_text));
    expect_same_screen(native, emulated);
  }
}

}  // namespace
}  // namespace zor::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  zor::testing::emulated_command.assign(argv + 1, argv + argc);
  return RUN_ALL_TESTS();
}
