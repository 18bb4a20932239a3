#include "terminal/hand_back.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zor {
namespace {

const std::string resets = "\x1b[0m\x1b[?7h\x1b[?25h";

TEST(HandBack, TheResetsThenTheCursorMovedAbsolutely) {
  EXPECT_EQ(hand_back{}.bytes(), resets);
  EXPECT_EQ(hand_back({0, 0, false}).bytes(), resets + "\x1b[1;1H");
  EXPECT_EQ(hand_back({79, 24, true}).bytes(), resets + "\x1b[25;80H\r\n");
  // Rows and columns of a huge terminal fit too.
  EXPECT_EQ(hand_back({9998, 65534, true}).bytes(), resets + "\x1b[65535;9999H\r\n");
}

// A screen with text in column 51 of rows 1 to `last` (from 1), and the cursor at
// column `column`, row `row`.
screen drawn(int last, int column, int row) {
  screen s;
  for (int r = 0; r < last; ++r) s.cells[static_cast<std::size_t>(r)][50].ch = 'x';
  s.cursor_column = column;
  s.cursor_row = row;
  return s;
}

TEST(HandBack, ThePromptGoesBelowTheTextAndTheMessageAtTheCursor) {
  const terminal_size full{80, 25};
  EXPECT_EQ(prompt_place(drawn(3, 1, 1), {}, full), (hand_back_place{0, 3, false}));
  // Never above the cursor.
  EXPECT_EQ(prompt_place(drawn(3, 1, 10), {}, full), (hand_back_place{0, 9, false}));
  // Text down to the last row: the terminal scrolls for the prompt.
  EXPECT_EQ(prompt_place(drawn(25, 1, 1), {}, full), (hand_back_place{0, 24, true}));
  EXPECT_EQ(message_place(drawn(3, 12, 7), {}, full), (hand_back_place{11, 6, false}));
  // On a terminal smaller than the screen, as seen through the view.
  const terminal_size small{40, 10};
  EXPECT_EQ(message_place(drawn(3, 60, 20), {40, 15}, small), (hand_back_place{19, 4, false}));
  EXPECT_EQ(prompt_place(drawn(25, 60, 20), {40, 15}, small), (hand_back_place{0, 9, true}));
}

}  // namespace
}  // namespace zor
