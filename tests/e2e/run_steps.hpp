// Steps of a whole run typed into a program on a pseudo-terminal, for the
// runs of a program built for another system beside the one built here.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "landmarks.hpp"
#include "pty_session.hpp"

namespace zor::testing {

// Under emulation the start and each screen take longer than here.
inline constexpr int emulated_limit_ms = 20000;

inline std::string trimmed_row(const pty_session& p, int r) {
  std::string text = p.row(r);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Banner, instructions, main menu, then `menu_keys` into a calculator: false
// if a screen never came.
inline bool open_calculator(pty_session& p, std::string_view menu_keys) {
  if (!p.wait_for_text(banner_text, emulated_limit_ms)) return false;
  p.type(" ");
  if (!p.wait_for_text(instructions_text, emulated_limit_ms)) return false;
  p.type("\r");
  if (!p.wait_for_text(menu_text, emulated_limit_ms)) return false;
  p.type(menu_keys);
  return p.wait_for_text(r1_prompt, emulated_limit_ms);
}

// A calculator opened, R1 and C1 typed: false if a screen never came.
inline bool calculate(pty_session& p, std::string_view menu_keys, std::string_view r1, std::string_view c1) {
  if (!open_calculator(p, menu_keys)) return false;
  p.type(r1);
  p.type("\r");
  if (!p.wait_for_text(c1_prompt, emulated_limit_ms)) return false;
  p.type(c1);
  p.type("\r");
  return p.wait_for_text("Если хотите покинуть программу", emulated_limit_ms) && p.settle(100, emulated_limit_ms);
}

// Q and X in the quit dialog: the exit code, or -1.
inline int leave(pty_session& p) {
  p.type("q");
  if (!p.wait_for_text(quit_text, emulated_limit_ms)) return -1;
  p.type("x");
  return p.wait_exit(emulated_limit_ms).value_or(-1);
}

inline std::string screen_text(const pty_session& p) {
  std::string text;
  for (int r = 1; r <= 25; ++r) text += trimmed_row(p, r) + "\n";
  return text;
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
inline constexpr run_case run_cases[] = {
    {"NAND", "la", "1000", "1", 18, " Частота равна =520.00Hz", " Периуд равен =0.0019секунд"},
    {"NE555", "n", "1.10758220103979111e+04", "6.10344972944777990e-09", 0, "=10680359166.77Hz", nullptr},
};

// The result of `c` on the screen.
inline void expect_result(const pty_session& p, const run_case& c) {
  if (c.result_row > 0) {
    EXPECT_EQ(trimmed_row(p, c.result_row), c.frequency);
    EXPECT_EQ(trimmed_row(p, c.result_row + 1), c.period);
  } else {
    EXPECT_TRUE(p.shows(c.frequency)) << "no " << c.frequency << " on the screen";
  }
}

// Each of the run cases typed into the program built here and into
// `elsewhere` (the program built for another system, as it is started
// here): the result on the screen, then the exit code 0 by the quit dialog,
// the two screens compared by `expect_same` after each.
inline void expect_each_case_as_here(const std::vector<std::string>& elsewhere,
                                     void (*expect_same)(const pty_session& here, const pty_session& there)) {
  for (const run_case& c : run_cases) {
    SCOPED_TRACE(c.what);
    pty_session native(80, 25);
    ASSERT_TRUE(calculate(native, c.menu_keys, c.r1, c.c1)) << screen_text(native);
    pty_session other(elsewhere, 80, 25);
    ASSERT_TRUE(calculate(other, c.menu_keys, c.r1, c.c1)) << screen_text(other);
    expect_result(other, c);
    expect_same(native, other);

    EXPECT_EQ(leave(native), 0);
    EXPECT_EQ(leave(other), 0);
    EXPECT_TRUE(other.shows(quit_text));
    expect_same(native, other);
  }
}

}  // namespace zor::testing
