// The program built for another processor, run under its emulator on a
// pseudo-terminal of this machine:
//   zor_emulated_e2e_tests [gtest flags] EMULATOR... PROGRAM
// Each run is typed the same into the program built here too, and the two
// screens must agree cell for cell.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "run_steps.hpp"

namespace zor::testing {
namespace {

std::vector<std::string> emulated_command;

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

TEST(EmulatedProgram, CalculatesAndLeavesWithExitCodeZeroAsHere) {
  ASSERT_FALSE(emulated_command.empty()) << "usage: zor_emulated_e2e_tests EMULATOR... PROGRAM";
  expect_each_case_as_here(emulated_command, expect_same_screen);
}

}  // namespace
}  // namespace zor::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  zor::testing::emulated_command.assign(argv + 1, argv + argc);
  return RUN_ALL_TESTS();
}
