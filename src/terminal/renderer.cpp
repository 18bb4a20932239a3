#include "terminal/renderer.hpp"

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
  return traits_.erase_in_color && size_.columns <= screen_columns && !blinks(attr) &&
         (traits_.bright_colors || foreground_of(attr) < 8);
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
  const bool bright = traits_.bright_colors;

  // Everything, from the default colours.
  int full[5];
  int full_count = 0;
  if (bright) {
    full[full_count++] = (fg >= 8 ? 90 : 30) + terminal_color(fg);
  } else {
    full[full_count++] = 30 + terminal_color(fg);
    if (fg >= 8) full[full_count++] = 1;
  }
  full[full_count++] = 40 + terminal_color(bg);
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
      if (fg != old_fg) delta[count++] = (fg >= 8 ? 90 : 30) + terminal_color(fg);
    } else {
      if ((fg & 7) != (old_fg & 7)) delta[count++] = 30 + terminal_color(fg);
      if ((fg >= 8) != (old_fg >= 8)) delta[count++] = fg >= 8 ? 1 : 22;
    }
    if (bg != background_of(st.p.attr)) delta[count++] = 40 + terminal_color(bg);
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

void renderer::reset_colors(std::string& out) {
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
  if (clear_first_) clear_terminal(out);
  const frame f = frame_of(target, view);
  row_state st{pen_, cursor_column_, cursor_row_};
  changes c = find_changes(f);
  if (erasing_below_pays(f, c)) erase_below(f, c, st, out);
  draw_rows(f, c, st, out);
  place_cursor(f, st, out);
  pen_ = st.p;
  cursor_column_ = st.column;
  cursor_row_ = st.row;
}

void renderer::clear_terminal(std::string& out) {
  out += "\x1b[0m\x1b[H\x1b[2J";
  assume_blank();
}

renderer::frame renderer::frame_of(const screen& target, view_origin view) const {
  frame f{&target, view, visible_columns(), visible_rows()};
  f.view.column = std::clamp(view.column, 0, screen_columns - f.columns);
  f.view.row = std::clamp(view.row, 0, screen_rows - f.rows);
  return f;
}

int renderer::first_change(const frame& f, int row) const {
  const cell* want = f.row(row);
  const std::uint32_t* shown = shown_row(f, row);
  int first = 0;
  while (first < f.columns && shown[first] == key_of(want[first])) ++first;
  return first;
}

renderer::changes renderer::find_changes(const frame& f) const {
  changes c;
  c.first_row = f.rows;
  for (int row = 0; row < f.rows; ++row) {
    c.first_of[row] = first_change(f, row);
    if (c.first_of[row] == f.columns) continue;
    c.first_row = std::min(c.first_row, row);
    ++c.changed_rows;
  }
  return c;
}

template <bool with_below>
renderer::row_cost renderer::reckon_row(const cell* want, const std::uint32_t* shown_row, int columns, int from,
                                        int first, std::uint32_t row_blank, std::uint32_t below_blank) const {
  // Without branches: the cells change in no pattern a branch could guess.
  row_cost cost;
  std::size_t in_changed = 0, in_row_erased = 0, in_below_erased = 0;
  for (int column = from; column < columns; ++column) {
    const std::uint32_t key = key_of(want[column]);
    const std::size_t size = glyph_size(want[column].ch);
    const std::size_t changed = shown_row[column] != key;
    const std::size_t row_drawn = static_cast<std::size_t>(column >= first) & (key != row_blank);
    cost.changed += changed * (size + 4 * (1 - in_changed));
    cost.row_erased += row_drawn * (size + 4 * (1 - in_row_erased));
    in_changed = changed;
    in_row_erased = row_drawn;
    if constexpr (with_below) {
      const std::size_t below_drawn = key != below_blank;
      cost.below_erased += below_drawn * (size + 4 * (1 - in_below_erased));
      in_below_erased = below_drawn;
    }
  }
  return cost;
}

// A frame that changes much of the screen to blanks of one colour goes
// cheaper with the screen erased in that colour from its first change on,
// when the terminal is no larger than the screen and the bottom-right cell,
// which the erase reaches last, is such a blank.
bool renderer::erasing_below_pays(const frame& f, const changes& c) const {
  if (c.first_row >= f.rows || size_.rows > screen_rows) return false;
  const cell corner = f.corner();
  if (corner.ch != ' ' || !erasable(corner.attr)) return false;
  // Only worth reckoning when most rows from there down change.
  if (c.changed_rows * 2 <= f.rows - c.first_row) return false;
  // Each row reckoned in one pass, its own erase taken as one in the colour
  // of its last cell.
  const std::uint32_t corner_key = key_of(corner);
  std::size_t by_rows = 0, below = 3;
  for (int row = c.first_row; row < f.rows; ++row) {
    const cell* want = f.row(row);
    const cell last = want[f.columns - 1];
    const std::uint32_t last_key = last.ch == ' ' && erasable(last.attr) ? key_of(last) : default_blank;
    const int first = c.first_of[row];
    const int from = row == c.first_row ? c.first_of[c.first_row] : 0;
    const row_cost cost = reckon_row<true>(want, shown_row(f, row), f.columns, from, first, last_key, corner_key);
    below += cost.below_erased;
    if (first < f.columns)
      by_rows += last_key == default_blank ? cost.changed : std::min(cost.changed, 3 + cost.row_erased);
  }
  return below < by_rows;
}

void renderer::erase_below(const frame& f, changes& c, row_state& st, std::string& out) {
  const int first_column = c.first_of[c.first_row];
  const cell corner = f.corner();
  char bytes[64];
  char* end = emit_move(bytes, st, first_column, c.first_row, shown_row(f, c.first_row));
  end = emit_pen(end, st, corner.attr);
  end = put(end, "\x1b[J");
  out.append(bytes, static_cast<std::size_t>(end - bytes));
  std::fill(shown_.begin() + c.first_row * f.columns + first_column, shown_.end(), key_of(corner));
  c.erased_below = true;
  for (int row = c.first_row; row < f.rows; ++row) c.first_of[row] = first_change(f, row);
}

// The rightmost blank that an erase can make, from `first` on; -1: none.
int renderer::erasable_blank(const cell* want, int columns, int first) const {
  for (int column = columns - 1; column >= first; --column) {
    if (want[column].ch == ' ' && erasable(want[column].attr)) return column;
  }
  return -1;
}

void renderer::draw_rows(const frame& f, const changes& c, row_state& st, std::string& out) {
  char bytes[row_bytes_max];
  for (int row = c.first_row; row < f.rows; ++row) {
    const cell* want = f.row(row);
    std::uint32_t* shown = shown_row(f, row);
    const int first = c.first_of[row];
    if (first == f.columns) continue;
    // A row with blanks towards its end may go cheaper erased in their
    // colour, the cells that are not such blanks drawn after.
    // Below a screen erase a row that ends in the erase's colour has its
    // blanks already.
    const bool ends_erased = c.erased_below && key_of(want[f.columns - 1]) == key_of(f.corner());
    const int blank = ends_erased ? -1 : erasable_blank(want, f.columns, first);
    bool erase = false;
    if (blank >= 0) {
      const row_cost cost = reckon_row<false>(want, shown, f.columns, first, first, key_of(want[blank]), 0);
      erase = 3 + cost.row_erased < cost.changed;
    }
    const char* end = erase ? emit_row_erased(bytes, st, row, want, shown, first, want[blank].attr)
                            : emit_row(bytes, st, row, want, shown, first);
    out.append(bytes, static_cast<std::size_t>(end - bytes));
  }
}

void renderer::place_cursor(const frame& f, row_state& st, std::string& out) const {
  const int column = std::clamp(f.target->cursor_column - 1 - f.view.column, 0, f.columns - 1);
  const int row = std::clamp(f.target->cursor_row - 1 - f.view.row, 0, f.rows - 1);
  char move[64];
  const char* end = emit_move(move, st, column, row, shown_row(f, row));
  out.append(move, static_cast<std::size_t>(end - move));
}

}  // namespace zor
