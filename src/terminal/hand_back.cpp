#include "terminal/hand_back.hpp"

#include <algorithm>

namespace zor {

hand_back_place prompt_place(const screen& s, view_origin v, terminal_size size) {
  const int target = prompt_row(s, v, size);
  if (target >= size.rows) return {0, size.rows - 1, true};
  return {0, target, false};
}

hand_back_place message_place(const screen& s, view_origin v, terminal_size size) {
  const int columns = std::min(size.columns, screen_columns);
  const int rows = std::min(size.rows, screen_rows);
  return {std::clamp(s.cursor_column - 1 - v.column, 0, columns - 1), std::clamp(s.cursor_row - 1 - v.row, 0, rows - 1),
          false};
}

// Colours to the terminal's defaults, autowrap on, the cursor shown.
hand_back::hand_back() { put("\x1b[0m\x1b[?7h\x1b[?25h"); }

hand_back::hand_back(hand_back_place place) : hand_back() {
  put("\x1b[");
  put_number(place.row + 1);
  put(";");
  put_number(place.column + 1);
  put("H");
  if (place.new_line) put("\r\n");
}

void hand_back::put(std::string_view text) {
  const std::size_t n = std::min(text.size(), bytes_.size() - size_);
  std::copy_n(text.begin(), n, bytes_.begin() + static_cast<std::ptrdiff_t>(size_));
  size_ += n;
}

void hand_back::put_number(int n) {
  char digits[12];
  std::size_t count = 0;
  unsigned value = n > 0 ? static_cast<unsigned>(n) : 0u;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  std::reverse(digits, digits + count);
  put({digits, count});
}

}  // namespace zor
