// The Windows program under wine on a pseudo-terminal of this machine:
//   zor_wine_e2e_tests [gtest flags] WINE... PROGRAM CELLS
// Each run is typed the same into the program built here too. wine turns the
// Windows console into the terminal's text and drops the background colours
// on the way, so the screens are compared glyph for glyph here and the
// colours through CELLS, a Windows program that starts PROGRAM in its console
// and writes out the console's cells, attributes and all, when it ends.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_steps.hpp"

namespace zor::testing {
namespace {

std::vector<std::string> wine;  // the emulator's command
std::string program;            // zor.exe
std::string cells_helper;       // zor_console_cells.exe

std::vector<std::string> command(std::vector<std::string> args) {
  std::vector<std::string> full = wine;
  full.insert(full.end(), args.begin(), args.end());
  return full;
}

void expect_same_glyphs(const pty_session& want, const pty_session& got) {
  int differing = 0;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const char32_t a = want.terminal().cell(r, c).glyph;
      const char32_t b = got.terminal().cell(r, c).glyph;
      if (a == b) continue;
      if (++differing <= 5) {
        ADD_FAILURE() << "row " << r + 1 << ", column " << c + 1 << ": here U+" << std::hex << static_cast<unsigned>(a)
                      << ", under wine U+" << static_cast<unsigned>(b);
      }
    }
  }
  EXPECT_EQ(differing, 0) << "cells that differ\nhere:\n" << screen_text(want) << "under wine:\n" << screen_text(got);
  EXPECT_EQ(want.terminal().cursor_row(), got.terminal().cursor_row());
  EXPECT_EQ(want.terminal().cursor_column(), got.terminal().cursor_column());
}

TEST(WineProgram, CalculatesAndLeavesWithExitCodeZeroAsHere) {
  for (const run_case& c : run_cases) {
    SCOPED_TRACE(c.what);
    pty_session native(80, 25);
    ASSERT_TRUE(calculate(native, c.menu_keys, c.r1, c.c1)) << screen_text(native);
    pty_session windows(command({program}), 80, 25);
    ASSERT_TRUE(calculate(windows, c.menu_keys, c.r1, c.c1)) << screen_text(windows);
    expect_result(windows, c);
    expect_same_glyphs(native, windows);

    EXPECT_EQ(leave(native), 0);
    EXPECT_EQ(leave(windows), 0);
    EXPECT_TRUE(windows.shows(quit_text));
    expect_same_glyphs(native, windows);
  }
}

// A run-time error: the message below the entry, in the console's place.
TEST(WineProgram, AnEntryWithACommaEndsWith106AsHere) {
  pty_session native(80, 25);
  pty_session windows(command({program}), 80, 25);
  for (pty_session* p : {&native, &windows}) {
    ASSERT_TRUE(open_calculator(*p, "la")) << screen_text(*p);
    p->type("1,5\r");
    EXPECT_EQ(p->wait_exit(emulated_limit_ms), 106);
  }
  EXPECT_EQ(trimmed_row(windows, 17), "Ошибка выполнения 106 по адресу 0001:0040.");
  expect_same_glyphs(native, windows);
}

// The user break at a key wait: "^C" and exit code 255. wine may end the
// process itself (with exit code 0) on a typed Ctrl-\ before the program
// reads it, so the break comes as the console's own Ctrl-C event, which
// wine makes of an interrupt signal.
TEST(WineProgram, TheUserBreakEndsTheRunWith255AsHere) {
  pty_session native(80, 25);
  pty_session windows(command({program}), 80, 25);
  ASSERT_TRUE(open_calculator(native, "la"));
  ASSERT_TRUE(open_calculator(windows, "la")) << screen_text(windows);
  native.type("\x1c");
  windows.send_signal(SIGINT);
  EXPECT_EQ(native.wait_exit(emulated_limit_ms), 255);
  EXPECT_EQ(windows.wait_exit(emulated_limit_ms), 255);
  EXPECT_TRUE(windows.shows("^C"));
  expect_same_glyphs(native, windows);
}

// The console attribute a cell of the native program's terminal stands
// for: the terminal's colour numbers back in the PC's order, the default
// colours those of attribute 0x07.
int attribute_shown(const shown_cell& c) {
  // Red and blue, yellow and cyan change places between the two orders.
  static constexpr int pc_order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const auto pc = [](int ansi) { return pc_order[ansi & 7] | (ansi & 8); };
  const int fg = c.fg < 0 ? 7 : pc(c.fg) | (c.bold ? 8 : 0);
  const int bg = c.bg < 0 ? 0 : pc(c.bg) & 7;
  return bg << 4 | fg;
}

TEST(WineProgram, TheConsoleHoldsTheColoursOfTheScreenHere) {
  const std::string cells_file = ::testing::TempDir() + "zor_console_cells.txt";
  std::remove(cells_file.c_str());
  pty_session native(80, 25);
  pty_session windows(command({cells_helper, cells_file, program}), 80, 25);
  for (pty_session* p : {&native, &windows}) {
    ASSERT_TRUE(calculate(*p, "la", "1000", "1")) << screen_text(*p);
    EXPECT_EQ(leave(*p), 0);
  }
  std::ifstream in(cells_file);
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 25u) << "the helper wrote no cells";
  int differing = 0;
  for (int r = 0; r < 25; ++r) {
    ASSERT_EQ(rows[r].size(), 160u) << "row " << r + 1;
    for (int c = 0; c < 80; ++c) {
      const int got = std::stoi(rows[r].substr(static_cast<std::size_t>(2 * c), 2), nullptr, 16);
      const int want = attribute_shown(native.terminal().cell(r, c));
      if (got == want) continue;
      if (++differing <= 5) {
        ADD_FAILURE() << "row " << r + 1 << ", column " << c + 1 << ": here " << std::hex << want
                      << ", in the Windows console " << got;
      }
    }
  }
  EXPECT_EQ(differing, 0) << "cells whose colours differ";
}

}  // namespace
}  // namespace zor::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: zor_wine_e2e_tests WINE... PROGRAM CELLS\n");
    return 2;
  }
  zor::testing::wine.assign(argv + 1, argv + argc - 2);
  zor::testing::program = argv[argc - 2];
  zor::testing::cells_helper = argv[argc - 1];
  return RUN_ALL_TESTS();
}
