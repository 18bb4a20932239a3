#include "console/renderer.hpp"

#include <algorithm>
#include <cstring>

namespace zor {
namespace {

// A cell as the renderer records it; anything above 0xFFFF is a blank in the
// terminal's default colours, which no cell of the screen can be.
constexpr std::uint32_t default_blank = 0x10000;
constexpr std::uint32_t key_of(cell c) { return c.ch | static_cast<std::uint32_t>(c.attr) << 8; }

// The most one row can take: a move, a colour change and a glyph for each
// of its cells, and an erase.
constexpr std::size_t row_bytes_max = screen_columns * 40 + 64;

char* put_number(char* out, int n) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

int number_size(int n) {
  int size = 1;
  while (n >= 10) {
    n /= 10;
    ++size;
  }
  return size;
}

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* put_parameters(char* out, const int* params, int count) {
  for (int i = 0; i < count; ++i) {
    if (i > 0) *out++ = ';';
    out = put_number(out, params[i]);
  }
  return out;
}

// The cheapest of the ways to move from a known position to another.
char* put_cursor_move(char* out, int from_column, int from_row, int column, int row) {
  enum class way { absolute, carriage_return, backspace, relative, next_line };
  way best = way::absolute;
  int best_size =
      3 + (row > 0 || column > 0 ? number_size(row + 1) : 0) + (column > 0 ? 1 + number_size(column + 1) : 0);
  auto consider = [&](way w, int size) {
    if (size < best_size) {
      best = w;
      best_size = size;
    }
  };
  const int distance = column - from_column;
  if (from_row >= 0) {
    if (from_row == row) {
      if (column == 0) consider(way::carriage_return, 1);
      if (distance == -1) consider(way::backspace, 1);
      const int magnitude = distance > 0 ? distance : -distance;
      consider(way::relative, 3 + (magnitude > 1 ? number_size(magnitude) : 0));
    } else if (row == from_row + 1 && column == 0) {
      consider(way::next_line, 2);
    }
  }
  switch (best) {
    case way::carriage_return:
      *out++ = '\r';
      return out;
    case way::backspace:
      *out++ = '\b';
      return out;
    case way::next_line:
      *out++ = '\r';
      *out++ = '\n';
      return out;
    case way::relative: {
      *out++ = '\x1b';
      *out++ = '[';
      const int magnitude = distance > 0 ? distance : -distance;
      if (magnitude > 1) out = put_number(out, magnitude);
      *out++ = distance > 0 ? 'C' : 'D';
      return out;
    }
    case way::absolute:
      break;
  }
  *out++ = '\x1b';
  *out++ = '[';
  if (row > 0 || column > 0) out = put_number(out, row + 1);
  if (column > 0) {
    *out++ = ';';
    out = put_number(out, column + 1);
  }
  *out++ = 'H';
  return out;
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

renderer::renderer(terminal_traits traits, terminal_size size) : traits_(traits) {
  for (int b = 0; b < 256; ++b) {
    if (traits_.glyphs == encoding::utf8) {
      glyphs_[b] = utf8_glyphs[b];
    } else {
      glyphs_[b] = {{cp866_terminal_byte(static_cast<std::uint8_t>(b))}, 1};
    }
  }
  resize(size);
}

int renderer::visible_columns() const { return std::clamp(size_.columns, 1, screen_columns); }
int renderer::visible_rows() const { return std::clamp(size_.rows, 1, screen_rows); }

void renderer::assume_blank() {
  clear_first_ = false;
  std::fill(shown_.begin(), shown_.end(), default_blank);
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
  shown_.assign(static_cast<std::size_t>(visible_columns() * visible_rows()), default_blank);
  invalidate();
}

// An erased cell takes the background and foreground in force but none of
// the other attributes, and an erase runs to the terminal's right edge.
bool renderer::erasable(std::uint8_t attr) const {
  return traits_.erase_in_colour && size_.columns <= screen_columns && !blinks(attr) &&
         (traits_.bright_colours || foreground_of(attr) < 8);
}

char* renderer::emit_glyph(char* out, row_state& st, std::uint8_t ch) const {
  const utf8_glyph& g = glyphs_[ch];
  std::memcpy(out, g.bytes.data(), g.bytes.size());
  // With autowrap off the cursor stays in the last column.
  if (st.column < size_.columns - 1) ++st.column;
  return out + g.size;
}

char* renderer::emit_pen(char* out, row_state& st, std::uint8_t attr) const {
  if (st.p.known && !st.p.defaults && st.p.attr == attr) return out;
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

  char best[32];
  char* best_end = put(best, "\x1b[");
  if (!(st.p.known && st.p.defaults)) best_end = put(best_end, "0;");
  best_end = put_parameters(best_end, full, full_count);
  *best_end++ = 'm';
  if (st.p.known && !st.p.defaults) {
    // Only what changed.
    const int old_fg = foreground_of(st.p.attr);
    int delta[4];
    int count = 0;
    if (bright) {
      if (fg != old_fg) delta[count++] = (fg >= 8 ? 90 : 30) + terminal_colour(fg);
    } else {
      if ((fg & 7) != (old_fg & 7)) delta[count++] = 30 + terminal_colour(fg);
      if ((fg >= 8) != (old_fg >= 8)) delta[count++] = fg >= 8 ? 1 : 22;
    }
    if (bg != background_of(st.p.attr)) delta[count++] = 40 + terminal_colour(bg);
    if (blink != blinks(st.p.attr)) delta[count++] = blink ? 5 : 25;
    char changes[32];
    char* changes_end = put(changes, "\x1b[");
    changes_end = put_parameters(changes_end, delta, count);
    *changes_end++ = 'm';
    if (changes_end - changes < best_end - best) {
      st.p = {true, false, attr};
      return put(out, {changes, static_cast<std::size_t>(changes_end - changes)});
    }
  }
  st.p = {true, false, attr};
  return put(out, {best, static_cast<std::size_t>(best_end - best)});
}

char* renderer::emit_move(char* out, row_state& st, int column, int row, const std::uint32_t* shown_row) const {
  if (column == st.column && row == st.row) return out;
  // Rewriting the cells in between is cheaper than a move when they are
  // few and in the colour in force.
  if (shown_row != nullptr && row == st.row && st.column < column && column <= visible_columns() && st.p.known &&
      !st.p.defaults) {
    std::size_t bytes = 0;
    bool same_pen = true;
    for (int c = st.column; c < column && same_pen; ++c) {
      const std::uint32_t shown = shown_row[c];
      same_pen = shown < default_blank && (shown >> 8) == st.p.attr;
      if (same_pen) bytes += glyph_size(static_cast<std::uint8_t>(shown));
    }
    if (same_pen) {
      char move[32];
      const std::size_t move_size =
          static_cast<std::size_t>(put_cursor_move(move, st.column, st.row, column, row) - move);
      if (bytes <= move_size) {
        for (int c = st.column; c < column;) {
          const int before = st.column;
          out = emit_glyph(out, st, static_cast<std::uint8_t>(shown_row[c]));
          if (st.column == before) break;
          c = st.column;
        }
        if (st.column == column) return out;
      }
    }
  }
  out = put_cursor_move(out, st.column, st.row, column, row);
  st.column = column;
  st.row = row;
  return out;
}

// The changed cells of a row from `first` on, each where it stands.
char* renderer::emit_row(char* out, row_state& st, int row, const cell* want, std::uint32_t* shown_row,
                         int first) const {
  const int columns = visible_columns();
  for (int column = first; column < columns; ++column) {
    const std::uint32_t key = key_of(want[column]);
    if (shown_row[column] == key) continue;
    // The usual case, a cell right after the last one in the same colour,
    // sends its glyph alone.
    if (column != st.column || row != st.row) out = emit_move(out, st, column, row, shown_row);
    if (!st.p.known || st.p.defaults || st.p.attr != want[column].attr) out = emit_pen(out, st, want[column].attr);
    out = emit_glyph(out, st, want[column].ch);
    shown_row[column] = key;
  }
  return out;
}

// The row erased from `first` to its end in `blank_attr`, then every cell
// there that is not such a blank drawn again.
char* renderer::emit_row_erased(char* out, row_state& st, int row, const cell* want, std::uint32_t* shown_row,
                                int first, std::uint8_t blank_attr) const {
  out = emit_move(out, st, first, row, shown_row);
  out = emit_pen(out, st, blank_attr);
  out = put(out, "\x1b[K");
  const std::uint32_t blank = key_of({' ', blank_attr});
  std::fill(shown_row + first, shown_row + visible_columns(), blank);
  return emit_row(out, st, row, want, shown_row, first);
}

void renderer::reset_colours(std::string& out) {
  out += "\x1b[0m";
  pen_ = {true, true, 0};
}

void renderer::move_to(int column, int row, std::string& out) {
  row_state st{pen_, cursor_column_, cursor_row_};
  const std::uint32_t* shown_row =
      row >= 0 && row < visible_rows() ? &shown_[static_cast<std::size_t>(row * visible_columns())] : nullptr;
  char bytes[64];
  const char* end = emit_move(bytes, st, column, row, shown_row);
  out.append(bytes, static_cast<std::size_t>(end - bytes));
  cursor_column_ = st.column;
  cursor_row_ = st.row;
}

void renderer::render(const screen& target, view_origin view, std::string& out) {
  const int columns = visible_columns();
  const int rows = visible_rows();
  view.column = std::clamp(view.column, 0, screen_columns - columns);
  view.row = std::clamp(view.row, 0, screen_rows - rows);
  if (clear_first_) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    clear_first_ = false;
    std::fill(shown_.begin(), shown_.end(), default_blank);
    pen_ = {true, true, 0};
    cursor_column_ = 0;
    cursor_row_ = 0;
  }
  row_state st{pen_, cursor_column_, cursor_row_};
  auto target_row = [&](int row) {
    return &target.cells[static_cast<std::size_t>(view.row + row)][static_cast<std::size_t>(view.column)];
  };
  auto shown_row_at = [&](int row) { return &shown_[static_cast<std::size_t>(row * columns)]; };
  auto first_change = [&](const cell* want, const std::uint32_t* shown_row) {
    int first = 0;
    while (first < columns && shown_row[first] == key_of(want[first])) ++first;
    return first;
  };
  // The bytes a row's cells from `first` on cost: changed ones only, or
  // after an erase in the colour of `blank_key`, every one but such blanks
  // (a move taken as four bytes).
  auto reckon = [&](const cell* want, const std::uint32_t* shown_row, int first, std::uint32_t blank_key,
                    std::size_t& plain, std::size_t& erased) {
    // Without branches: the cells change in no pattern a branch could guess.
    std::size_t in_plain = 0, in_erased = 0;
    for (int column = first; column < columns; ++column) {
      const std::uint32_t key = key_of(want[column]);
      const std::size_t size = glyph_size(want[column].ch);
      const std::size_t changed = shown_row[column] != key;
      const std::size_t drawn = key != blank_key;
      plain += changed * (size + 4 * (1 - in_plain));
      erased += drawn * (size + 4 * (1 - in_erased));
      in_plain = changed;
      in_erased = drawn;
    }
  };
  // The rightmost blank that an erase can make, from `first` on; -1: none.
  auto erasable_blank = [&](const cell* want, int first) {
    for (int column = columns - 1; column >= first; --column) {
      if (want[column].ch == ' ' && erasable(want[column].attr)) return column;
    }
    return -1;
  };

  // A frame that changes much of the screen to blanks of one colour goes
  // cheaper with the screen erased in that colour from its first change on,
  // when the terminal is no larger than the screen.
  // Each row's first changed column, `columns` for none.
  int first_of[screen_rows];
  int first_row = rows;
  int changed_rows = 0;
  for (int row = 0; row < rows; ++row) {
    first_of[row] = first_change(target_row(row), shown_row_at(row));
    if (first_of[row] == columns) continue;
    first_row = std::min(first_row, row);
    ++changed_rows;
  }
  const int first_column = first_row < rows ? first_of[first_row] : columns;
  const cell corner = target_row(rows - 1)[columns - 1];
  bool erased_below = false;
  if (!(first_row < rows && size_.rows <= screen_rows && corner.ch == ' ' && erasable(corner.attr))) changed_rows = 0;
  // Only worth reckoning when most rows from there down change.
  if (changed_rows * 2 > rows - first_row) {
    // Each row reckoned in one pass, its own erase taken as one in the
    // colour of its last cell.
    const std::uint32_t corner_key = key_of(corner);
    std::size_t by_rows = 0, below = 3;
    for (int row = first_row; row < rows; ++row) {
      const cell* want = target_row(row);
      const std::uint32_t* shown_row = shown_row_at(row);
      const cell last = want[columns - 1];
      const std::uint32_t last_key = last.ch == ' ' && erasable(last.attr) ? key_of(last) : default_blank;
      const int first = first_of[row];
      std::size_t plain = 0, erased = 3;
      std::size_t in_plain = 0, in_erased = 0, in_below = 0;
      for (int column = row == first_row ? first_column : 0; column < columns; ++column) {
        const std::uint32_t key = key_of(want[column]);
        const std::size_t size = glyph_size(want[column].ch);
        const std::size_t changed = shown_row[column] != key;
        const std::size_t drawn = static_cast<std::size_t>(column >= first) & (key != last_key);
        const std::size_t drawn_below = key != corner_key;
        plain += changed * (size + 4 * (1 - in_plain));
        erased += drawn * (size + 4 * (1 - in_erased));
        below += drawn_below * (size + 4 * (1 - in_below));
        in_plain = changed;
        in_erased = drawn;
        in_below = drawn_below;
      }
      if (first < columns) by_rows += last_key == default_blank ? plain : std::min(plain, erased);
    }
    if (below < by_rows) {
      char bytes[64];
      char* end = emit_move(bytes, st, first_column, first_row, shown_row_at(first_row));
      end = emit_pen(end, st, corner.attr);
      end = put(end, "\x1b[J");
      out.append(bytes, static_cast<std::size_t>(end - bytes));
      std::fill(shown_.begin() + first_row * columns + first_column, shown_.end(), corner_key);
      erased_below = true;
      for (int row = first_row; row < rows; ++row) first_of[row] = first_change(target_row(row), shown_row_at(row));
    }
  }

  char bytes[row_bytes_max];
  for (int row = first_row; row < rows; ++row) {
    const cell* want = target_row(row);
    std::uint32_t* shown_row = shown_row_at(row);
    const int first = first_of[row];
    if (first == columns) continue;
    // A row with blanks towards its end may go cheaper erased in their
    // colour, the cells that are not such blanks drawn after.
    // Below a screen erase a row that ends in the erase's colour has its
    // blanks already.
    const bool ends_erased = erased_below && key_of(want[columns - 1]) == key_of(corner);
    const int blank = ends_erased ? -1 : erasable_blank(want, first);
    bool erase = false;
    if (blank >= 0) {
      std::size_t plain = 0, erased = 3;
      reckon(want, shown_row, first, key_of(want[blank]), plain, erased);
      erase = erased < plain;
    }
    const char* end = erase ? emit_row_erased(bytes, st, row, want, shown_row, first, want[blank].attr)
                            : emit_row(bytes, st, row, want, shown_row, first);
    out.append(bytes, static_cast<std::size_t>(end - bytes));
  }
  const int cursor_column = std::clamp(target.cursor_column - 1 - view.column, 0, columns - 1);
  const int cursor_row = std::clamp(target.cursor_row - 1 - view.row, 0, rows - 1);
  char move[64];
  const char* end =
      emit_move(move, st, cursor_column, cursor_row, &shown_[static_cast<std::size_t>(cursor_row * columns)]);
  out.append(move, static_cast<std::size_t>(end - move));
  pen_ = st.p;
  cursor_column_ = st.column;
  cursor_row_ = st.row;
}

}  // namespace zor
