#include "console/renderer.hpp"

#include <algorithm>

namespace zor {
namespace {

void append_number(std::string& out, int n) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (count > 0) out += digits[--count];
}

void append_parameters(std::string& out, const int* params, int count) {
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ';';
    append_number(out, params[i]);
  }
}

// The cheapest of the ways to move from a known position to another.
std::string cursor_move(int from_column, int from_row, int column, int row) {
  std::string best = "\x1b[";
  if (row > 0 || column > 0) append_number(best, row + 1);
  if (column > 0) {
    best += ';';
    append_number(best, column + 1);
  }
  best += 'H';
  if (from_row < 0) return best;
  auto consider = [&best](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  if (from_row == row) {
    if (column == 0) consider("\r");
    const int distance = column - from_column;
    if (distance == -1) consider("\b");
    std::string relative = "\x1b[";
    if (distance > 1 || distance < -1) append_number(relative, distance > 0 ? distance : -distance);
    relative += distance > 0 ? 'C' : 'D';
    consider(relative);
  } else if (row == from_row + 1 && column == 0) {
    consider("\r\n");
  }
  return best;
}

}  // namespace

view_origin follow_cursor(view_origin v, const screen& s, terminal_size size) {
  const int columns = std::clamp(size.columns, 1, screen_columns);
  const int rows = std::clamp(size.rows, 1, screen_rows);
  const int cx = s.cursor_column - 1;
  const int cy = s.cursor_row - 1;
  if (cx < v.column) v.column = cx;
  if (cx >= v.column + columns) v.column = cx - columns + 1;
  if (cy < v.row) v.row = cy;
  if (cy >= v.row + rows) v.row = cy - rows + 1;
  v.column = std::clamp(v.column, 0, screen_columns - columns);
  v.row = std::clamp(v.row, 0, screen_rows - rows);
  return v;
}

int prompt_row(const screen& s, view_origin v, terminal_size size) {
  const int columns = std::clamp(size.columns, 1, screen_columns);
  const int rows = std::clamp(size.rows, 1, screen_rows);
  auto blank = [](cell c) { return c.ch == ' ' || c.ch == 0x00 || c.ch == 0xFF; };
  int below = 0;
  for (int row = 0; row < rows; ++row) {
    const auto& cells = s.cells[static_cast<std::size_t>(v.row + row)];
    const auto first = cells.begin() + v.column;
    if (!std::all_of(first, first + columns, blank)) below = row + 1;
  }
  return std::max(below, std::clamp(s.cursor_row - 1 - v.row, 0, rows - 1));
}

renderer::renderer(terminal_traits traits, terminal_size size) : traits_(traits) { resize(size); }

int renderer::visible_columns() const { return std::clamp(size_.columns, 1, screen_columns); }
int renderer::visible_rows() const { return std::clamp(size_.rows, 1, screen_rows); }

void renderer::assume_blank() {
  clear_first_ = false;
  std::fill(shown_.begin(), shown_.end(), std::nullopt);
  pen_ = {true, true, 0};
  cursor_column_ = 0;
  cursor_row_ = 0;
}

void renderer::invalidate() {
  clear_first_ = true;
  pen_ = {};
  cursor_column_ = -1;
  cursor_row_ = -1;
}

void renderer::resize(terminal_size size) {
  size_ = {std::max(size.columns, 1), std::max(size.rows, 1)};
  shown_.assign(static_cast<std::size_t>(visible_columns() * visible_rows()), std::nullopt);
  invalidate();
}

std::size_t renderer::glyph_size(std::uint8_t ch) const {
  return traits_.glyphs == encoding::utf8 ? utf8_glyphs[ch].size : 1;
}

void renderer::put_glyph(std::uint8_t ch, std::string& out) {
  if (traits_.glyphs == encoding::utf8) {
    out += utf8_glyphs[ch].view();
  } else {
    out += cp866_terminal_byte(ch);
  }
  // With autowrap off the cursor stays in the last column.
  if (cursor_column_ < size_.columns - 1) ++cursor_column_;
}

void renderer::set_pen(std::uint8_t attr, std::string& out) {
  if (pen_.known && !pen_.defaults && pen_.attr == attr) return;
  const int fg = foreground_of(attr);
  const int bg = background_of(attr);
  const bool blink = blinks(attr);
  const bool bright = traits_.bright_colours;

  // Everything, from the default colours.
  int full[5];
  int full_count = 0;
  if (bright) {
    full[full_count++] = (fg >= 8 ? 90 : 30) + terminal_colour(fg);
  } else {
    full[full_count++] = 30 + terminal_colour(fg);
    if (fg >= 8) full[full_count++] = 1;
  }
  full[full_count++] = 40 + terminal_colour(bg);
  if (blink) full[full_count++] = 5;

  std::string best = "\x1b[0;";
  append_parameters(best, full, full_count);
  best += 'm';
  if (pen_.known && pen_.defaults) {
    best = "\x1b[";
    append_parameters(best, full, full_count);
    best += 'm';
  } else if (pen_.known) {
    // Only what changed.
    const int old_fg = foreground_of(pen_.attr);
    int delta[4];
    int count = 0;
    if (bright) {
      if (fg != old_fg) delta[count++] = (fg >= 8 ? 90 : 30) + terminal_colour(fg);
    } else {
      if ((fg & 7) != (old_fg & 7)) delta[count++] = 30 + terminal_colour(fg);
      if ((fg >= 8) != (old_fg >= 8)) delta[count++] = fg >= 8 ? 1 : 22;
    }
    if (bg != background_of(pen_.attr)) delta[count++] = 40 + terminal_colour(bg);
    if (blink != blinks(pen_.attr)) delta[count++] = blink ? 5 : 25;
    std::string changes = "\x1b[";
    append_parameters(changes, delta, count);
    changes += 'm';
    if (changes.size() < best.size()) best = std::move(changes);
  }
  out += best;
  pen_ = {true, false, attr};
}

void renderer::reset_colours(std::string& out) {
  out += "\x1b[0m";
  pen_ = {true, true, 0};
}

void renderer::move_to(int column, int row, std::string& out) {
  if (column == cursor_column_ && row == cursor_row_) return;
  const int columns = visible_columns();
  // Rewriting the cells in between is cheaper than a move when they are
  // few and in the colour in force.
  if (row == cursor_row_ && cursor_column_ < column && column <= columns && row < visible_rows() && pen_.known &&
      !pen_.defaults) {
    std::size_t bytes = 0;
    bool same_pen = true;
    for (int c = cursor_column_; c < column && same_pen; ++c) {
      const auto& shown = shown_[static_cast<std::size_t>(row * columns + c)];
      same_pen = shown.has_value() && shown->attr == pen_.attr;
      if (same_pen) bytes += glyph_size(shown->ch);
    }
    const std::string move = cursor_move(cursor_column_, cursor_row_, column, row);
    if (same_pen && bytes <= move.size()) {
      for (int c = cursor_column_; c < column; ++c) {
        put_glyph(shown_[static_cast<std::size_t>(row * columns + c)]->ch, out);
      }
      return;
    }
  }
  out += cursor_move(cursor_column_, cursor_row_, column, row);
  cursor_column_ = column;
  cursor_row_ = row;
}

void renderer::render(const screen& target, view_origin view, std::string& out) {
  const int columns = visible_columns();
  const int rows = visible_rows();
  view.column = std::clamp(view.column, 0, screen_columns - columns);
  view.row = std::clamp(view.row, 0, screen_rows - rows);
  if (clear_first_) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    clear_first_ = false;
    std::fill(shown_.begin(), shown_.end(), std::nullopt);
    pen_ = {true, true, 0};
    cursor_column_ = 0;
    cursor_row_ = 0;
  }
  for (int row = 0; row < rows; ++row) {
    const auto& source = target.cells[static_cast<std::size_t>(view.row + row)];
    for (int column = 0; column < columns; ++column) {
      const cell want = source[static_cast<std::size_t>(view.column + column)];
      auto& shown = shown_[static_cast<std::size_t>(row * columns + column)];
      if (shown == want) continue;
      move_to(column, row, out);
      set_pen(want.attr, out);
      put_glyph(want.ch, out);
      shown = want;
    }
  }
  move_to(std::clamp(target.cursor_column - 1 - view.column, 0, columns - 1),
          std::clamp(target.cursor_row - 1 - view.row, 0, rows - 1), out);
}

}  // namespace zor
