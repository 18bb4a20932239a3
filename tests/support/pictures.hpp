// Screen pictures for tests: expected screens built from line lists, and
// readable differences between two screens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.hpp"

namespace zor::testing {

constexpr std::uint8_t attr(std::uint8_t foreground, std::uint8_t background) {
  return static_cast<std::uint8_t>((background << 4) | foreground);
}

// `text` without the blanks at its end.
std::string without_trailing_blanks(std::string_view text);

// Row `row` (from 1) as UTF-8 glyphs, all 80 columns.
std::string row_text(const screen& s, int row);
// Row `row` (from 1) as UTF-8 glyphs, without the blanks at its end.
std::string shown_row(const screen& s, int row);
// Row `row` (from 1) as its code-page-866 bytes, without the blanks at its end.
std::string row_bytes(const screen& s, int row);
// The glyphs of `length` cells from (column, row), as UTF-8.
std::string cells_text(const screen& s, int column, int row, int length);

// An expected screen, put together line by line as the screen is drawn.
class expected_screen {
 public:
  // Every cell blank in `blank_attr`, the cursor at column 1, row 1.
  explicit expected_screen(std::uint8_t blank_attr);
  explicit expected_screen(const screen& start) : picture_(start) {}
  // Puts code-page-866 `text` at (column, row) in `a`; no wrapping.
  expected_screen& text(int column, int row, std::uint8_t a, std::string_view text);
  expected_screen& cursor(int column, int row);
  const screen& picture() const { return picture_; }

 private:
  screen picture_;
};

// Empty when the screens are equal; otherwise the differing cells, row by
// row, and the cursors, readable in a test's failure message.
std::string describe_differences(const screen& expected, const screen& actual);

}  // namespace zor::testing
