// What the end-to-end tests look for on the terminal: texts that mark each
// screen, the console's colours as the terminal shows them, and the way from
// the start of a run to the main menu.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pty_session.hpp"

namespace zor::testing {

// Colour indices as the terminal shows them: the console's light colours
// are the terminal's bright ones.
inline constexpr int blue = 4, green = 2;
inline constexpr int light_green = 10, light_red = 9, light_cyan = 14, yellow = 11;
inline constexpr int default_color = -1;

inline constexpr const char* banner_text = "Нажмите любую клавишу...";
inline constexpr const char* instructions_text = "Инструкция";
inline constexpr const char* menu_text = "Выберите одно из действий ниже:";
inline constexpr const char* gate_text = "Генераторы на CMOS (КМОП) логических элементах:";
inline constexpr const char* quit_text = "Вы действительно хотите покинуть программу?";
inline constexpr const char* wrong_key_text = "Не так нажаль!!!";
inline constexpr const char* r1_prompt = "R1(в Омах)= ";
inline constexpr const char* c1_prompt = "C1(в микроФарадах)= ";

// From the main menu into the multivibrator, R1 typed as `r1`, waiting for C1.
inline void open_multivibrator_at_c1(pty_session& p, const char* r1) {
  p.type("s");
  ASSERT_TRUE(p.wait_for_text("R1(в Омах-Om)= "));
  p.type(r1);
  p.type("\r");
  ASSERT_TRUE(p.wait_for_text("C1(в микроФарадах-mkF)= "));
}

// From the start of the run to the main menu: `banner_key` on the banner,
// Enter on the instruction page. Call it inside ASSERT_NO_FATAL_FAILURE.
inline void open_main_menu(pty_session& p, const char* banner_key = " ") {
  ASSERT_TRUE(p.wait_for_text(banner_text));
  p.type(banner_key);
  ASSERT_TRUE(p.wait_for_text(instructions_text));
  p.type("\r");
  ASSERT_TRUE(p.wait_for_text(menu_text));
}

// After the run has handed the terminal back, with `last_row` (from 1) the
// last row it drew: the cursor at the start of the row below, where a long
// line typed wraps as usual, in the terminal's own colours.
inline void expect_shell_line_below(pty_session& p, int last_row) {
  EXPECT_EQ(p.terminal().cursor_row() + 1, last_row + 1);
  EXPECT_EQ(p.terminal().cursor_column(), 0);
  p.draw_over(std::string(100, 'x'));
  EXPECT_EQ(p.row(last_row + 1), std::string(80, 'x'));
  EXPECT_EQ(p.row(last_row + 2), std::string(20, 'x') + std::string(60, ' '));
  const shown_cell typed = p.terminal().cell(last_row, 0);
  EXPECT_EQ(typed.fg, default_color);
  EXPECT_EQ(typed.bg, default_color);
  EXPECT_FALSE(typed.bold);
}

}  // namespace zor::testing
