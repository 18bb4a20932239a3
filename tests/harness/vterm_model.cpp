/*
 * Runs libvterm as an in-memory terminal and reads the picture back from it. Bytes go in through
 * feed(), and libvterm parses them and updates its own screen and state. Scrolled lines, bells and
 * cursor visibility arrive as callbacks during that call and are kept in members, while cells and
 * cursor position are asked of libvterm on demand.
 */
#include "vterm_model.hpp"

#include <vterm.h>

#include "text/encoding.hpp"

namespace zor::testing {
namespace {

// The default test comes first because a default colour may also carry an index or RGB value,
// which would hide the -1.
int color_index(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;  // a direct colour, which nothing here sends
}

}  // namespace

int vterm_model::on_push_line(int, const void*, void* self) {
  ++static_cast<vterm_model*>(self)->scrolled_off_;
  return 1;
}

int vterm_model::on_bell(void* self) {
  ++static_cast<vterm_model*>(self)->bells_;
  return 1;
}

int vterm_model::on_property(int property, void* value, void* self) {
  if (property == VTERM_PROP_CURSORVISIBLE) {
    static_cast<vterm_model*>(self)->cursor_visible_ = static_cast<VTermValue*>(value)->boolean != 0;
  }
  return 1;
}

vterm_model::vterm_model(int rows, int columns) : vt_(vterm_new(rows, columns)), rows_(rows), columns_(columns) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer, not a copy, so the table must outlive the constructor. Sharing it
  // between models works because the per-model state travels as `this`.
  static VTermScreenCallbacks callbacks{};
  callbacks.sb_pushline = [](int cols, const VTermScreenCell* cells, void* self) {
    return on_push_line(cols, cells, self);
  };
  callbacks.bell = on_bell;
  callbacks.settermprop = [](VTermProp property, VTermValue* value, void* self) {
    return on_property(property, value, self);
  };
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Reset after the callbacks are set, so that the properties it announces reach on_property.
  vterm_screen_reset(screen_, 1);
}

vterm_model::~vterm_model() { vterm_free(vt_); }

void vterm_model::feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

void vterm_model::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
}

shown_cell vterm_model::cell(int row, int column) const {
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &c);
  shown_cell out;
  out.glyph = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
  out.fg = color_index(c.fg, true);
  out.bg = color_index(c.bg, false);
  out.bold = c.attrs.bold != 0;
  out.blink = c.attrs.blink != 0;
  return out;
}

// Counts columns, not bytes: a non-ASCII glyph adds several bytes.
std::string vterm_model::row_text(int row) const {
  std::string out;
  for (int column = 0; column < columns_; ++column) out += encode_utf8(cell(row, column).glyph).view();
  return out;
}

int vterm_model::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

int vterm_model::cursor_column() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

}  // namespace zor::testing
