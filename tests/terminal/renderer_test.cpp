#include "terminal/renderer.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/cp866.hpp"
#include "vterm_model.hpp"

namespace zor {
namespace {

using namespace testing;

// Compares every cell the model terminal shows with what `target` asks for
// through `view`; cells beyond the screen must stay in default colours.
std::string compare(const vterm_model& vt, const screen& target, view_origin view, terminal_traits traits) {
  std::string problems;
  const int columns = std::min(vt.columns(), screen_columns);
  const int rows = std::min(vt.rows(), screen_rows);
  for (int row = 0; row < vt.rows() && problems.size() < 2000; ++row) {
    for (int column = 0; column < vt.columns(); ++column) {
      const shown_cell got = vt.cell(row, column);
      shown_cell want;
      if (row < rows && column < columns) {
        const cell c = target.cells[view.row + row][view.column + column];
        const int fg = foreground_of(c.attr);
        want.glyph = cp866::glyphs[c.ch];
        want.bg = terminal_color(background_of(c.attr));
        want.blink = blinks(c.attr);
        if (traits.bright_colors) {
          want.fg = terminal_color(fg) + (fg >= 8 ? 8 : 0);
        } else {
          want.fg = terminal_color(fg);
          want.bold = fg >= 8;
        }
      }
      if (got.glyph != want.glyph || got.fg != want.fg || got.bg != want.bg || got.bold != want.bold ||
          got.blink != want.blink) {
        problems += "row " + std::to_string(row) + " column " + std::to_string(column) + ": glyph " +
                    std::to_string(got.glyph) + " fg " + std::to_string(got.fg) + " bg " + std::to_string(got.bg) +
                    " bold " + std::to_string(got.bold) + " blink " + std::to_string(got.blink) + ", want glyph " +
                    std::to_string(want.glyph) + " fg " + std::to_string(want.fg) + " bg " + std::to_string(want.bg) +
                    " bold " + std::to_string(want.bold) + " blink " + std::to_string(want.blink) + "\n";
      }
    }
  }
  const int want_row = target.cursor_row - 1 - view.row;
  const int want_column = target.cursor_column - 1 - view.column;
  if (vt.cursor_row() != want_row || vt.cursor_column() != want_column) {
    problems += "cursor at row " + std::to_string(vt.cursor_row()) + " column " + std::to_string(vt.cursor_column()) +
                ", want row " + std::to_string(want_row) + " column " + std::to_string(want_column) + "\n";
  }
  return problems;
}

std::size_t cup_size(int column, int row) {
  return std::to_string(row + 1).size() + std::to_string(column + 1).size() + 4;
}

std::size_t sgr_size(std::uint8_t attr, bool bright) {
  std::size_t n = 2 + 2 + 1 + 2 + 1;  // ESC [ fg ; bg m
  if (!bright && foreground_of(attr) >= 8) n += 2;
  if (blinks(attr)) n += 2;
  return n;
}

// The least a frame can cost: the glyphs of the changed cells, one colour
// change per run of one colour and one cursor move per run of changed cells
// (in the order they are drawn), and the move to the console's cursor.
// `last_attr` is the colour in force, -1 for the terminal's defaults.
std::size_t floor_bytes(const screen& before, bool before_known, const screen& after, view_origin before_view,
                        view_origin view, int columns, int rows, bool bright, int& last_attr) {
  std::size_t total = 0;
  for (int row = 0; row < rows; ++row) {
    bool in_run = false;
    for (int column = 0; column < columns; ++column) {
      const cell want = after.cells[view.row + row][view.column + column];
      const bool changed = !before_known || before.cells[before_view.row + row][before_view.column + column] != want;
      if (!changed) {
        in_run = false;
        continue;
      }
      if (!in_run) total += cup_size(column, row);
      in_run = true;
      if (want.attr != last_attr) {
        // Blinking or bold stops best with a reset, which costs its "0;".
        const auto last = static_cast<std::uint8_t>(last_attr);
        const bool stop = last_attr >= 0 && ((blinks(last) && !blinks(want.attr)) ||
                                             (!bright && foreground_of(last) >= 8 && foreground_of(want.attr) < 8));
        total += sgr_size(want.attr, bright) + (stop ? 2 : 0);
      }
      last_attr = want.attr;
      total += utf8_glyphs[want.ch].size;
    }
  }
  return total + cup_size(after.cursor_column - 1 - view.column, after.cursor_row - 1 - view.row);
}

class screen_maker {
 public:
  explicit screen_maker(unsigned seed) : random_(seed) {}

  std::uint8_t any_attr() {
    // A few attributes, so that runs of one colour happen, and now and then
    // any attribute at all.
    static constexpr std::uint8_t common[] = {0x1B, 0x1C, 0x1E, 0x2C, 0x1A, 0x07, 0x9D};
    if (pick(5) == 0) return static_cast<std::uint8_t>(pick(256));
    return common[pick(std::size(common))];
  }
  std::uint8_t any_byte() {
    if (pick(3) == 0) return ' ';
    return static_cast<std::uint8_t>(pick(256));
  }
  void scribble(screen& s) {
    const int kind = static_cast<int>(pick(5));
    if (kind == 0) {  // everything new
      const std::uint8_t attr = any_attr();
      for (auto& row : s.cells) row.fill({' ', attr});
    }
    const int strokes = kind == 1 ? 1 : static_cast<int>(pick(12));
    for (int i = 0; i < strokes; ++i) {
      const int row = static_cast<int>(pick(screen_rows));
      int column = static_cast<int>(pick(screen_columns));
      const int length = static_cast<int>(pick(40));
      const std::uint8_t attr = any_attr();
      for (int k = 0; k < length && column < screen_columns; ++k, ++column) {
        s.cells[row][column] = {any_byte(), pick(8) == 0 ? any_attr() : attr};
      }
    }
    if (kind == 2) {  // a scroll by one row, as the console does it
      for (int row = 0; row + 1 < screen_rows; ++row) s.cells[row] = s.cells[row + 1];
      s.cells[screen_rows - 1].fill({' ', any_attr()});
    }
    s.cursor_column = 1 + static_cast<int>(pick(screen_columns));
    s.cursor_row = 1 + static_cast<int>(pick(screen_rows));
  }
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

 private:
  std::mt19937 random_;
};

struct terminal_case {
  terminal_size size;
  terminal_traits traits;
};

TEST(Renderer, EveryFrameShowsTheTargetExactlyAndCostsNoMoreThanTheFloor) {
  const terminal_case cases[] = {
      {{80, 25}, {encoding::utf8, true}},
      {{80, 25}, {encoding::utf8, false}},
      {{80, 24}, {encoding::utf8, true}},
      {{100, 30}, {encoding::utf8, true}},
      {{81, 26}, {encoding::utf8, false}},
      {{60, 20}, {encoding::utf8, true}},
      {{79, 25}, {encoding::utf8, true}},
      {{1, 1}, {encoding::utf8, true}},
      // Terminals that erase in the colours in force.
      {{80, 25}, {encoding::utf8, true, true}},
      {{80, 25}, {encoding::utf8, false, true}},
      {{80, 24}, {encoding::utf8, true, true}},
      {{100, 30}, {encoding::utf8, true, true}},
      {{80, 30}, {encoding::utf8, true, true}},
      {{60, 20}, {encoding::utf8, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows) +
                 (c.traits.bright_colors ? " bright" : " bold") + (c.traits.erase_in_color ? " erase" : ""));
    screen_maker maker(static_cast<unsigned>(c.size.columns * 100 + c.size.rows));
    vterm_model vt(c.size.rows, c.size.columns);
    renderer r(c.traits, c.size);
    screen before;
    bool before_known = false;
    view_origin view;
    screen s;
    int pen = -1;
    for (int frame = 0; frame < 150; ++frame) {
      maker.scribble(s);
      const view_origin before_view = view;
      view = follow_cursor(view, s, c.size);
      std::string out;
      r.render(s, view, out);
      vt.feed(out);
      const std::string problems = compare(vt, s, view, c.traits);
      ASSERT_EQ(problems, "") << "frame " << frame;
      const int columns = std::min(c.size.columns, screen_columns);
      const int rows = std::min(c.size.rows, screen_rows);
      std::size_t floor = floor_bytes(before, before_known && before_view == view, s, before_view, view, columns, rows,
                                      c.traits.bright_colors, pen);
      if (!before_known) floor += std::string_view("\x1b[0m\x1b[H\x1b[2J").size();
      ASSERT_LE(out.size(), floor) << "frame " << frame << ": " << ::testing::PrintToString(out);
      before = s;
      before_known = true;
      if (frame % 50 == 49) {
        r.invalidate();  // as after the program is continued
        before_known = false;
        pen = -1;
      }
    }
  }
}

TEST(Renderer, NothingChangedSendsNothing) {
  renderer r({encoding::utf8, true});
  screen s;
  s.cells[3][4] = {0x80, 0x1E};
  s.cursor_column = 10;
  s.cursor_row = 5;
  std::string out;
  r.render(s, {}, out);
  out.clear();
  r.render(s, {}, out);
  EXPECT_EQ(out, "");
  s.cells[4][9] = {'x', 0x1E};
  r.render(s, {}, out);
  EXPECT_EQ(out, "\x1b[93;44mx\b") << "the cursor stood on the changed cell and goes back";
}

TEST(Renderer, ChosenTransitionsSendTheExpectedBytes) {
  renderer r({encoding::utf8, true});
  r.assume_blank();
  screen s;
  for (auto& row : s.cells) row.fill({' ', 0x1B});
  std::string out;
  r.render(s, {}, out);
  EXPECT_EQ(out.substr(0, 8), "\x1b[96;44m") << "light cyan on blue, in the terminal's numbering";
  EXPECT_EQ(out.size(), 8u + 2000u + 24u * 2u + 3u)
      << "blanks all along in one colour, CR LF between rows, the move home";

  out.clear();
  s.cells[9][19] = {0x82, 0x1C};  // "В" in light red
  s.cells[9][20] = {'a', 0x1C};
  s.cells[9][24] = {'b', 0x1C};
  s.cursor_column = 1;
  s.cursor_row = 11;
  r.render(s, {}, out);
  EXPECT_EQ(out,
            "\x1b[10;20H\x1b[91m\xd0\x92"
            "a\x1b[3Cb\r\n");

  renderer bold({encoding::utf8, false});
  bold.assume_blank();
  out.clear();
  screen t;
  for (auto& row : t.cells) row.fill({' ', 0x07});
  bold.render(t, {}, out);
  out.clear();
  t.cells[0][0] = {'1', 0x1C};
  t.cells[0][1] = {'2', 0x14};
  t.cells[0][2] = {'3', 0xAA};
  t.cursor_column = 4;
  t.cursor_row = 1;
  bold.render(t, {}, out);
  EXPECT_EQ(out, "\x1b[31;1;44m1\x1b[22m2\x1b[32;1;42;5m3");
}

TEST(Renderer, BlanksAreErasedWhereThatKeepsTheColors) {
  const terminal_traits traits{encoding::utf8, true, true};
  renderer r(traits);
  vterm_model vt(25, 80);
  r.assume_blank();
  screen s;
  for (auto& row : s.cells) row.fill({' ', 0x1B});
  std::string out;
  r.render(s, {}, out);
  vt.feed(out);
  EXPECT_EQ(out, "\x1b[96;44m\x1b[J") << "the whole screen erased in light cyan on blue";
  EXPECT_EQ(compare(vt, s, {}, traits), "");

  // Text with blanks after it: the blanks left by the longer old text go
  // with one erase; a blinking blank cannot be erased and is written.
  for (int column = 0; column < 60; ++column) s.cells[3][column] = {'x', 0x1B};
  out.clear();
  r.render(s, {}, out);
  vt.feed(out);
  for (int column = 0; column < 60; ++column) s.cells[3][column] = {' ', 0x1B};
  s.cells[3][0] = {'y', 0x1C};
  s.cells[3][79] = {' ', 0x9B};
  out.clear();
  r.render(s, {}, out);
  vt.feed(out);
  EXPECT_EQ(compare(vt, s, {}, traits), "");
  EXPECT_LT(out.size(), 50u) << ::testing::PrintToString(out);
}

TEST(Renderer, CodePage866TerminalGetsTheBytesThemselves) {
  renderer r({encoding::cp866, true});
  r.assume_blank();
  screen s;
  static constexpr auto text = "Жук ║►"_cp866;
  const std::string_view word = text;
  for (auto& row : s.cells) row.fill({' ', 0x07});
  std::string out;
  r.render(s, {}, out);
  out.clear();
  for (std::size_t i = 0; i < word.size(); ++i) {
    s.cells[0][i] = {static_cast<std::uint8_t>(word[i]), 0x07};
  }
  s.cursor_column = 7;
  r.render(s, {}, out);
  EXPECT_EQ(out, "\x86\xe3\xaa \xba>");
}

TEST(Renderer, ViewFollowsTheCursorMovingAsLittleAsNeeded) {
  struct {
    view_origin from;
    int cursor_column, cursor_row;
    terminal_size size;
    view_origin to;
  } const cases[] = {
      {{0, 0}, 1, 24, {80, 24}, {0, 0}},   {{0, 0}, 1, 25, {80, 24}, {0, 1}},    {{0, 1}, 1, 1, {80, 24}, {0, 0}},
      {{0, 1}, 1, 19, {80, 24}, {0, 1}},   {{0, 1}, 1, 2, {80, 24}, {0, 1}},     {{0, 1}, 1, 19, {80, 25}, {0, 0}},
      {{0, 0}, 80, 1, {60, 20}, {20, 0}},  {{20, 5}, 30, 10, {60, 20}, {20, 5}}, {{20, 5}, 10, 25, {60, 20}, {9, 5}},
      {{0, 0}, 40, 13, {100, 40}, {0, 0}}, {{3, 3}, 1, 1, {1, 1}, {0, 0}},
  };
  for (const auto& c : cases) {
    screen s;
    s.cursor_column = c.cursor_column;
    s.cursor_row = c.cursor_row;
    const view_origin v = follow_cursor(c.from, s, c.size);
    EXPECT_EQ(v, c.to) << "cursor " << c.cursor_column << "," << c.cursor_row << " on " << c.size.columns << "x"
                       << c.size.rows << ": got " << v.column << "," << v.row;
  }
}

TEST(Renderer, PromptGoesBelowTheLowestDrawnRowNeverAboveTheCursor) {
  struct {
    const char* name;
    int glyph_column, glyph_row;  // from 1; row 0 for none
    std::uint8_t glyph;
    int cursor_row;
    terminal_size size;
    view_origin view;
    int prompt;  // terminal row from 0
  } const cases[] = {
      {"below the drawing", 4, 22, 'x', 1, {80, 25}, {}, 22},
      {"the cursor below the drawing", 4, 5, 'x', 9, {80, 25}, {}, 8},
      {"nothing drawn", 4, 0, 'x', 1, {80, 25}, {}, 0},
      {"blanks, NUL and no-break space show nothing", 4, 12, 0xFF, 3, {80, 25}, {}, 2},
      {"drawn on the bottom row: one past it", 4, 25, '-', 1, {80, 25}, {}, 25},
      {"bottom row of a taller terminal", 4, 25, '-', 1, {80, 40}, {}, 25},
      {"view moved down", 4, 25, '-', 25, {80, 24}, {0, 1}, 24},
      {"drawn beyond a narrow view shows nothing", 71, 10, 'x', 1, {60, 25}, {0, 0}, 0},
  };
  for (const auto& c : cases) {
    screen s;
    if (c.glyph_row > 0) s.cells[c.glyph_row - 1][c.glyph_column - 1].ch = c.glyph;
    s.cells[0][0].attr = 0x1C;  // colour alone shows nothing
    s.cursor_row = c.cursor_row;
    EXPECT_EQ(prompt_row(s, c.view, c.size), c.prompt) << c.name;
  }
}

}  // namespace
}  // namespace zor
