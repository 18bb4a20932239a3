// A model terminal for tests: bytes sent to a terminal go in, and what it
// would show comes out, cell by cell. It answers nothing.
#pragma once

#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace zor::testing {

struct shown_cell {
  char32_t glyph = U' ';  // the cell's first character; a blank for an empty one
  int fg = -1;            // colour index; -1 the terminal's default colour
  int bg = -1;
  bool bold = false;
  bool blink = false;
};

class vterm_model {
 public:
  vterm_model(int rows, int columns);
  ~vterm_model();
  vterm_model(const vterm_model&) = delete;
  vterm_model& operator=(const vterm_model&) = delete;

  void feed(std::string_view bytes);
  void resize(int rows, int columns);

  // Rows and columns from 0.
  shown_cell cell(int row, int column) const;
  // The row's glyphs as UTF-8, trailing blanks kept, `columns` wide.
  std::string row_text(int row) const;
  int cursor_row() const;
  int cursor_column() const;
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // Lines pushed off the top into the scrollback so far.
  int scrolled_off() const { return scrolled_off_; }
  int bells() const { return bells_; }
  bool cursor_visible() const { return cursor_visible_; }

 private:
  static int on_push_line(int columns, const void* cells, void* self);
  static int on_bell(void* self);
  static int on_property(int property, void* value, void* self);

  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int columns_;
  int scrolled_off_ = 0;
  int bells_ = 0;
  bool cursor_visible_ = true;
};

}  // namespace zor::testing
