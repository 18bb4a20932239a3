#include "console/console.hpp"

#include "end/end_of_run.hpp"

namespace zor {
namespace {

struct window_rect {
  int left = 1, top = 1, right = screen_columns, bottom = screen_rows;
};

// The console's state, for the whole run: set by `start_console`.
struct console_state {
  terminal* term = nullptr;
  screen shown;
  window_rect window;
  std::uint8_t attribute = 0x07;
  // A key without a character code has given 0; its scan code comes next.
  bool scan_code_pending = false;
  std::uint8_t pending_scan_code = 0;
};
console_state console;

cell& cell_at(int column, int row) { return console.shown.cells[row - 1][column - 1]; }

void blank_rows(int first, int last) {
  for (int row = first; row <= last; ++row) {
    for (int column = console.window.left; column <= console.window.right; ++column) {
      cell_at(column, row) = {' ', console.attribute};
    }
  }
}

void home_cursor() {
  console.shown.cursor_column = console.window.left;
  console.shown.cursor_row = console.window.top;
}

void line_feed() {
  if (console.shown.cursor_row < console.window.bottom) {
    ++console.shown.cursor_row;
    return;
  }
  for (int row = console.window.top; row < console.window.bottom; ++row) {
    for (int column = console.window.left; column <= console.window.right; ++column) {
      cell_at(column, row) = cell_at(column, row + 1);
    }
  }
  blank_rows(console.window.bottom, console.window.bottom);
}

void put_byte(std::uint8_t b) {
  switch (b) {
    case 7:
      console.term->bell();
      return;
    case 8:
      if (console.shown.cursor_column > console.window.left) --console.shown.cursor_column;
      return;
    case 10:
      line_feed();
      return;
    case 13:
      console.shown.cursor_column = console.window.left;
      return;
    default:
      cell_at(console.shown.cursor_column, console.shown.cursor_row) = {b, console.attribute};
      if (console.shown.cursor_column < console.window.right) {
        ++console.shown.cursor_column;
      } else {
        console.shown.cursor_column = console.window.left;
        line_feed();
      }
  }
}

void put_bytes(std::string_view text) {
  for (char ch : text) put_byte(static_cast<std::uint8_t>(ch));
}

// The user break: type-ahead dropped, "^C" and a line break, exit code 255.
[[noreturn]] void take_user_break() {
  console.scan_code_pending = false;
  console.term->discard_type_ahead();
  put_bytes("^C\r\n");
  end_run(255);
}

void notice_user_break() {
  if (console.term->break_pending()) take_user_break();
}

void show_and_restore(bool message_follows) {
  if (console.term == nullptr) return;
  console.term->show(console.shown);
  console.term->finish(message_follows);
}

}  // namespace

void start_console(terminal& t) {
  console = console_state{};
  console.term = &t;
  console.attribute = cell_at(console.shown.cursor_column, console.shown.cursor_row).attr & 0x7F;
  register_cleanup(show_and_restore);
}

void set_window(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
  if (x1 < 1 || x1 > x2 || x2 > screen_columns || y1 < 1 || y1 > y2 || y2 > screen_rows) return;
  console.window = {x1, y1, x2, y2};
  home_cursor();
}

void clear_window() {
  blank_rows(console.window.top, console.window.bottom);
  home_cursor();
}

void move_cursor(std::uint8_t x, std::uint8_t y) {
  const int column = console.window.left + x - 1;
  const int row = console.window.top + y - 1;
  if (x < 1 || y < 1 || column > console.window.right || row > console.window.bottom) return;
  console.shown.cursor_column = column;
  console.shown.cursor_row = row;
}

void set_text_color(std::uint8_t n) {
  console.attribute = static_cast<std::uint8_t>((console.attribute & 0x70) | (n & 0x0F) | (n >= 16 ? 0x80 : 0));
}

void set_back_color(std::uint8_t n) {
  console.attribute = static_cast<std::uint8_t>((console.attribute & 0x8F) | ((n & 0x07) << 4));
}

void write_text(std::string_view text) {
  put_bytes(text);
  notice_user_break();
}

void write_line(std::string_view text) {
  put_bytes(text);
  put_bytes("\r\n");
  notice_user_break();
}

std::uint8_t read_key() {
  if (console.scan_code_pending) {
    console.scan_code_pending = false;
    if (console.term->break_arrived()) take_user_break();
    return console.pending_scan_code;
  }
  console.term->show(console.shown);
  notice_user_break();
  const key_event key = console.term->wait_key();
  switch (key.what) {
    case key_event::kind::user_break:
      take_user_break();
    case key_event::kind::hang_up:
      end_run(255);
    case key_event::kind::scan_code:
      console.pending_scan_code = key.code;
      console.scan_code_pending = true;
      notice_user_break();
      return 0;
    case key_event::kind::character:
      break;
  }
  notice_user_break();
  return key.code;
}

const screen& console_screen() { return console.shown; }

std::uint8_t current_attribute() { return console.attribute; }

}  // namespace zor
