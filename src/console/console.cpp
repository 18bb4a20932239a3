#include "console/console.hpp"

#include "end/end_of_run.hpp"

namespace zor {
namespace {

struct window_rect {
  int left = 1, top = 1, right = screen_columns, bottom = screen_rows;
};

// The console's state lives for the whole run.
terminal* the_terminal = nullptr;
screen the_screen;
window_rect the_window;
std::uint8_t attribute = 0x07;
std::uint8_t pending_scan_code = 0;
bool scan_code_pending = false;

cell& cell_at(int column, int row) { return the_screen.cells[row - 1][column - 1]; }

void blank_rows(int first, int last) {
  for (int row = first; row <= last; ++row) {
    for (int column = the_window.left; column <= the_window.right; ++column) {
      cell_at(column, row) = {' ', attribute};
    }
  }
}

void home_cursor() {
  the_screen.cursor_column = the_window.left;
  the_screen.cursor_row = the_window.top;
}

void line_feed() {
  if (the_screen.cursor_row < the_window.bottom) {
    ++the_screen.cursor_row;
    return;
  }
  for (int row = the_window.top; row < the_window.bottom; ++row) {
    for (int column = the_window.left; column <= the_window.right; ++column) {
      cell_at(column, row) = cell_at(column, row + 1);
    }
  }
  blank_rows(the_window.bottom, the_window.bottom);
}

void put_byte(std::uint8_t b) {
  switch (b) {
    case 7:
      the_terminal->bell();
      return;
    case 8:
      if (the_screen.cursor_column > the_window.left) --the_screen.cursor_column;
      return;
    case 10:
      line_feed();
      return;
    case 13:
      the_screen.cursor_column = the_window.left;
      return;
    default:
      cell_at(the_screen.cursor_column, the_screen.cursor_row) = {b, attribute};
      if (the_screen.cursor_column < the_window.right) {
        ++the_screen.cursor_column;
      } else {
        the_screen.cursor_column = the_window.left;
        line_feed();
      }
  }
}

void put_bytes(std::string_view text) {
  for (char ch : text) put_byte(static_cast<std::uint8_t>(ch));
}

// The user break: type-ahead dropped, "^C" and a line break, exit code 255.
[[noreturn]] void take_user_break() {
  scan_code_pending = false;
  the_terminal->discard_type_ahead();
  put_bytes("^C\r\n");
  end_run(255);
}

void notice_user_break() {
  if (the_terminal->break_pending()) take_user_break();
}

void show_and_restore(bool message_follows) {
  if (the_terminal == nullptr) return;
  the_terminal->show(the_screen);
  the_terminal->finish(message_follows);
}

}  // namespace

void start_console(terminal& t) {
  the_terminal = &t;
  the_screen = screen{};
  the_window = window_rect{};
  attribute = cell_at(the_screen.cursor_column, the_screen.cursor_row).attr & 0x7F;
  pending_scan_code = 0;
  scan_code_pending = false;
  register_cleanup(show_and_restore);
}

void set_window(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
  if (x1 < 1 || x1 > x2 || x2 > screen_columns || y1 < 1 || y1 > y2 || y2 > screen_rows) return;
  the_window = {x1, y1, x2, y2};
  home_cursor();
}

void clear_window() {
  blank_rows(the_window.top, the_window.bottom);
  home_cursor();
}

void move_cursor(std::uint8_t x, std::uint8_t y) {
  const int column = the_window.left + x - 1;
  const int row = the_window.top + y - 1;
  if (x < 1 || y < 1 || column > the_window.right || row > the_window.bottom) return;
  the_screen.cursor_column = column;
  the_screen.cursor_row = row;
}

void set_text_color(std::uint8_t n) {
  attribute = static_cast<std::uint8_t>((attribute & 0x70) | (n & 0x0F) | (n >= 16 ? 0x80 : 0));
}

void set_back_color(std::uint8_t n) { attribute = static_cast<std::uint8_t>((attribute & 0x8F) | ((n & 0x07) << 4)); }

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
  if (scan_code_pending) {
    scan_code_pending = false;
    notice_user_break();
    return pending_scan_code;
  }
  the_terminal->show(the_screen);
  for (;;) {
    notice_user_break();
    const key_event key = the_terminal->wait_key();
    switch (key.what) {
      case key_event::kind::user_break:
        take_user_break();
      case key_event::kind::hang_up:
        end_run(255);
      case key_event::kind::scan_code:
        pending_scan_code = key.code;
        scan_code_pending = true;
        notice_user_break();
        return 0;
      case key_event::kind::character:
        notice_user_break();
        return key.code;
    }
  }
}

const screen& console_screen() { return the_screen; }

std::uint8_t current_attribute() { return attribute; }

}  // namespace zor
