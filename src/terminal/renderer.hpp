// Turns what the console shows into the bytes that make a terminal show it:
// ECMA-48 cursor moves and colours, and each cell's glyph in the terminal's
// encoding. Pure: it keeps its own record of what the terminal shows and
// sends only what differs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.hpp"
#include "text/encoding.hpp"

namespace zor {

struct terminal_size {
  int columns = screen_columns;
  int rows = screen_rows;
  friend bool operator==(terminal_size, terminal_size) = default;
};

// The screen cell shown in the terminal's top-left corner, as offsets from
// the screen's own top-left (0, 0). Non-zero only on a terminal smaller than
// the screen.
struct view_origin {
  int column = 0;
  int row = 0;
  friend bool operator==(view_origin, view_origin) = default;
};

// Moves `v` as little as needed for the cursor to be in sight on a terminal
// of `size`, and never so far that the view would leave the screen.
view_origin follow_cursor(view_origin v, const screen& s, terminal_size size);

// The terminal row (from 0) for the shell's prompt when the run ends with no
// message after it: below the lowest row in view that shows a glyph, and
// never above the console's cursor. It may be `size.rows`, one past the
// terminal's bottom row, which then has to scroll.
int prompt_row(const screen& s, view_origin v, terminal_size size);

struct terminal_traits {
  encoding glyphs = encoding::utf8;
  // 16 colours or more: bright foregrounds as SGR 90-97; else as bold.
  bool bright_colors = true;
  // Erasing to the end of a row leaves blanks in the colours in force (the
  // terminal's "bce"): runs of blanks at a row's end then cost three bytes.
  bool erase_in_color = false;
};

// The terminal's colour number (SGR 30 + n) for a console colour 0-7.
constexpr int terminal_color(int console_color) {
  constexpr int map[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return map[console_color & 7];
}

class renderer {
 public:
  explicit renderer(terminal_traits traits, terminal_size size = {});

  // The terminal is blank in its default colours and its cursor stands in
  // the top-left corner, as after the start-up.
  void assume_blank();
  // Nothing is known of what the terminal shows (after a resize or when the
  // program comes back from being stopped): the next frame clears it whole.
  void invalidate();
  // The terminal has a new size; the next frame clears it and draws anew.
  void resize(terminal_size size);
  terminal_size size() const { return size_; }

  // Appends to `out` the bytes that make the terminal show `target` as seen
  // through `view`, with the cursor at the console's cursor.
  void render(const screen& target, view_origin view, std::string& out);

  // Appends the bytes that reset the colours to the terminal's defaults.
  void reset_colors(std::string& out);
  // Appends a cursor move to the terminal's column and row, from 0.
  void move_to(int column, int row, std::string& out);

 private:
  struct pen {
    bool known = false;     // false: unknown, send everything
    bool defaults = false;  // the terminal's default colours (after SGR 0)
    std::uint8_t attr = 0;  // when not defaults
  };
  // The terminal's pen and cursor as the bytes put together so far leave
  // them; a row can be tried two ways from the same state.
  struct row_state {
    pen p;
    int column = -1, row = -1;  // -1: unknown
  };

  // The part of the target in sight this frame.
  struct frame {
    const screen* target;
    view_origin view;   // kept within the screen
    int columns, rows;  // in sight
    const cell* row(int r) const {
      return &target->cells[static_cast<std::size_t>(view.row + r)][static_cast<std::size_t>(view.column)];
    }
    cell corner() const { return row(rows - 1)[columns - 1]; }
  };
  // Where the frame differs from what the terminal shows.
  struct changes {
    std::array<int, screen_rows> first_of{};  // each row's first changed column; `columns` for none
    int first_row = 0;                        // the first row with a change; `rows` for none
    int changed_rows = 0;
    bool erased_below = false;  // the screen was erased from the first change on
  };
  // The bytes a row's cells from a column on cost, three ways: only the
  // changed cells; after an erase to the row's end, every cell from its
  // first change on but the erase's blanks; after an erase below, every cell
  // but that erase's blanks (reckoned only when asked for). Each run of drawn
  // cells adds a move, taken as four bytes.
  struct row_cost {
    std::size_t changed = 0, row_erased = 0, below_erased = 0;
  };

  // The steps of a render.
  void clear_terminal(std::string& out);
  frame frame_of(const screen& target, view_origin view) const;
  changes find_changes(const frame& f) const;
  bool erasing_below_pays(const frame& f, const changes& c) const;
  void erase_below(const frame& f, changes& c, row_state& st, std::string& out);
  void draw_rows(const frame& f, const changes& c, row_state& st, std::string& out);
  void place_cursor(const frame& f, row_state& st, std::string& out) const;

  int first_change(const frame& f, int row) const;
  template <bool with_below>
  row_cost reckon_row(const cell* want, const std::uint32_t* shown_row, int columns, int from, int first,
                      std::uint32_t row_blank, std::uint32_t below_blank) const;
  int erasable_blank(const cell* want, int columns, int first) const;
  std::uint32_t* shown_row(const frame& f, int row) { return &shown_[static_cast<std::size_t>(row * f.columns)]; }
  const std::uint32_t* shown_row(const frame& f, int row) const {
    return &shown_[static_cast<std::size_t>(row * f.columns)];
  }

  int visible_columns() const;
  int visible_rows() const;
  bool erasable(std::uint8_t attr) const;
  char* emit_move(char* out, row_state& st, int column, int row, const std::uint32_t* shown_row) const;
  char* emit_pen(char* out, row_state& st, std::uint8_t attr) const;
  char* emit_glyph(char* out, row_state& st, std::uint8_t ch) const;
  char* emit_row(char* out, row_state& st, int row, const cell* want, std::uint32_t* shown_row, int first) const;
  char* emit_row_erased(char* out, row_state& st, int row, const cell* want, std::uint32_t* shown_row, int first,
                        std::uint8_t blank_attr) const;
  std::size_t glyph_size(std::uint8_t ch) const { return glyphs_[ch].size; }

  terminal_traits traits_;
  terminal_size size_;
  bool clear_first_ = true;
  // What each visible terminal cell shows, row by row: the byte and its
  // attribute as byte | attr << 8, or a value above 0xFFFF for a blank in
  // the terminal's default colours.
  std::vector<std::uint32_t> shown_;
  std::array<utf8_glyph, 256> glyphs_;  // the bytes sent for each cell byte
  pen pen_;
  int cursor_column_ = -1;  // -1: unknown
  int cursor_row_ = -1;
};

}  // namespace zor
