#include "console/console.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/pictures.hpp"
#include "support/scripted_terminal.hpp"
#include "text/cp866.hpp"

namespace zor {
namespace {

using namespace testing;

constexpr std::uint8_t grey = attr(7, 0);

TEST(Console, StartsOnTheWholeScreenInTheColorUnderTheCursor) {
  scripted_terminal t;
  run_scripted(t, [] {
    EXPECT_EQ(current_attribute(), grey);
    write_text("ab");
  });
  const screen& s = console_screen();
  EXPECT_EQ(describe_differences(expected_screen(grey).text(1, 1, grey, "ab").cursor(3, 1).picture(), s), "");
}

TEST(Console, ByteRules) {
  scripted_terminal t;
  run_scripted(t, [] {
    move_cursor(5, 3);
    write_text("abc\x08\x08X");  // 8 moves left without erasing
    write_text("\x07");          // 7 rings and draws nothing
    write_text("\n1");           // 10 goes down in the same column
    write_text("\r2");           // 13 goes to the left edge
    move_cursor(2, 6);
    write_text(std::string_view("\x00\x09\x10\x1e\x1f\xfd", 6));  // drawn as glyphs
    move_cursor(1, 10);
    write_text("\x08\x08z");  // not past the left edge
  });
  EXPECT_EQ(t.bells, 1);
  const auto want = expected_screen(grey)
                        .text(5, 3, grey, "aXc")
                        .text(1, 4, grey, "2")
                        .text(2, 6, grey, std::string_view("\x00\x09\x10\x1e\x1f\xfd", 6))
                        .text(7, 4, grey, "1")
                        .text(1, 10, grey, "z")
                        .cursor(2, 10);
  EXPECT_EQ(describe_differences(want.picture(), console_screen()), "");
}

TEST(Console, WrappingAndScrolling) {
  scripted_terminal t;
  run_scripted(t, [] {
    // A row filling the window exactly, then a line break: an empty row.
    write_line(std::string(80, 'r'));
    write_text("next");
    // The last column wraps to the left edge of the next row.
    move_cursor(79, 5);
    write_text("wxy");
  });
  auto want = expected_screen(grey)
                  .text(1, 1, grey, std::string(80, 'r'))
                  .text(1, 3, grey, "next")
                  .text(79, 5, grey, "wx")
                  .text(1, 6, grey, "y")
                  .cursor(2, 6);
  EXPECT_EQ(describe_differences(want.picture(), console_screen()), "");

  // A glyph in the bottom-right cell scrolls the screen up at once; the new
  // row is blanked in the current colours.
  scripted_terminal u;
  run_scripted(u, [] {
    write_text("top");
    move_cursor(1, 2);
    write_text("second");
    set_back_color(1);
    move_cursor(80, 25);
    write_text("Z");
  });
  want = expected_screen(grey).text(1, 1, grey, "second").text(80, 24, attr(7, 1), "Z").cursor(1, 25);
  screen expected = want.picture();
  for (cell& c : expected.cells[24]) c = {' ', attr(7, 1)};
  EXPECT_EQ(describe_differences(expected, console_screen()), "");
}

TEST(Console, WindowRulesAndClearing) {
  scripted_terminal t;
  run_scripted(t, [] {
    write_text("outside");
    // Beside the window, on the rows it covers: its scrolling leaves these.
    move_cursor(1, 7);
    write_text("left of it");
    move_cursor(26, 8);
    write_text("right next to it");
    move_cursor(70, 9);
    write_text("far right");
    set_window(20, 7, 25, 9);
    EXPECT_EQ(console_screen().cursor_column, 20);
    EXPECT_EQ(console_screen().cursor_row, 7);
    set_back_color(2);
    set_text_color(12);
    clear_window();
    write_text("abcdefgh");  // wraps inside the window
    move_cursor(7, 1);       // outside the window: ignored
    move_cursor(6, 3);
    // The bottom-right cell of the window scrolls the window only, and the
    // line break once more.
    write_line("Q");
    // Invalid rectangles leave window and cursor alone.
    for (const auto& r : {std::array<std::uint8_t, 4>{0, 1, 80, 25},
                          {1, 0, 80, 25},
                          {2, 1, 1, 25},
                          {1, 2, 80, 1},
                          {1, 1, 81, 25},
                          {1, 1, 80, 26}}) {
      set_window(r[0], r[1], r[2], r[3]);
    }
    write_text("k");
  });
  const std::uint8_t box = attr(12, 2);
  screen want = expected_screen(grey)
                    .text(1, 1, grey, "outside")
                    .text(1, 7, grey, "left of it")
                    .text(26, 8, grey, "right next to it")
                    .text(70, 9, grey, "far right")
                    .picture();
  const char* rows[] = {"     Q", "      ", "k     "};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 6; ++column) {
      want.cells[6 + row][19 + column] = {static_cast<std::uint8_t>(rows[row][column]), box};
    }
  }
  want.cursor_column = 21;
  want.cursor_row = 9;
  EXPECT_EQ(describe_differences(want, console_screen()), "");

  // The whole screen again: the cursor goes home, the colours stay.
  scripted_terminal u;
  run_scripted(u, [] {
    set_window(10, 10, 20, 20);
    set_text_color(14);
    move_cursor(3, 3);
    set_window(1, 1, 80, 25);
    EXPECT_EQ(console_screen().cursor_column, 1);
    EXPECT_EQ(console_screen().cursor_row, 1);
    EXPECT_EQ(current_attribute(), attr(14, 0));
  });
}

TEST(Console, Colors) {
  struct {
    std::uint8_t text, back, attribute;
  } const cases[] = {
      {12, 1, 0x1C}, {14, 2, 0x2E}, {16 + 3, 0, 0x83}, {31, 7, 0xFF}, {255, 255, 0xFF}, {0, 9, 0x10}, {10, 8, 0x0A},
  };
  for (const auto& c : cases) {
    scripted_terminal t;
    run_scripted(t, [&] {
      set_text_color(14);
      set_back_color(c.back);
      set_text_color(c.text);
      EXPECT_EQ(current_attribute(), c.attribute) << int(c.text) << " on " << int(c.back);
      set_text_color(1);  // blink goes again, the background stays
      EXPECT_EQ(current_attribute(), (c.attribute & 0x70) | 1);
    });
  }
}

TEST(Console, KeysWithoutACharacterCodeGiveZeroThenTheScanCode) {
  scripted_terminal t;
  t.press_scan_code(83);
  t.type("\x03");
  std::string codes;
  const outcome o = run_scripted(t, [&] {
    for (;;) codes += std::to_string(read_key()) + " ";
  });
  EXPECT_TRUE(o.waiting);
  EXPECT_EQ(codes, "0 83 3 ");
  EXPECT_EQ(t.shows, 3) << "shown before each wait; the scan code needs none";
}

TEST(Console, UserBreakDuringAKeyWait) {
  scripted_terminal t;
  t.type("a");
  t.press_user_break();
  t.type("bc");
  std::string codes;
  const outcome o = run_scripted(t, [&] {
    write_text("xy");
    for (;;) codes += std::to_string(read_key()) + " ";
  });
  ASSERT_TRUE(o.ended);
  EXPECT_EQ(o.ended->exit_code, 255);
  EXPECT_EQ(o.ended->message, "");
  EXPECT_EQ(codes, "97 ");
  EXPECT_EQ(t.discards, 1);
  EXPECT_TRUE(t.keys.empty());
  EXPECT_TRUE(t.finished);
  EXPECT_FALSE(t.finished_with_message);
  const auto want = expected_screen(grey).text(1, 1, grey, "xy^C").cursor(1, 2);
  EXPECT_EQ(describe_differences(want.picture(), t.shown), "") << "shown at the end";
}

TEST(Console, UserBreakNoticedAtTheEndOfAWriteOrRead) {
  scripted_terminal t;
  t.type("zz");
  const outcome o = run_scripted(t, [&t] {
    move_cursor(1, 25);
    t.raise_user_break();
    write_line("last");  // written whole, then the break
    ADD_FAILURE() << "the run went on";
  });
  ASSERT_TRUE(o.ended);
  EXPECT_EQ(o.ended->exit_code, 255);
  EXPECT_TRUE(t.keys.empty()) << "type-ahead dropped";
  // "last", its line break scrolling, then "^C" and another.
  const auto want = expected_screen(grey).text(1, 23, grey, "last").text(1, 24, grey, "^C").cursor(1, 25);
  EXPECT_EQ(describe_differences(want.picture(), console_screen()), "");

  // Between the 0 and the scan code: a break from a signal, or the break key
  // come in behind the key.
  for (const bool as_a_key : {false, true}) {
    scripted_terminal u;
    u.press_scan_code(59);
    if (as_a_key) u.press_user_break();
    const outcome p = run_scripted(u, [&u, as_a_key] {
      EXPECT_EQ(read_key(), 0);
      if (!as_a_key) u.raise_user_break();
      read_key();  // the pending scan code is not returned
      ADD_FAILURE() << "the run went on";
    });
    ASSERT_TRUE(p.ended);
    EXPECT_EQ(p.ended->exit_code, 255);
  }
}

TEST(Console, HangUpEndsTheRunWithoutAKey) {
  scripted_terminal t;
  t.hang_up();
  const outcome o = run_scripted(t, [] {
    read_key();
    ADD_FAILURE() << "the run went on";
  });
  ASSERT_TRUE(o.ended);
  EXPECT_EQ(o.ended->exit_code, 255);
  EXPECT_TRUE(t.finished);
}

}  // namespace
}  // namespace zor
