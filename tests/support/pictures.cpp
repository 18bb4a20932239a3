#include "support/pictures.hpp"

#include <cstdio>

#include "text/encoding.hpp"

namespace zor::testing {

std::string cells_text(const screen& s, int column, int row, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) out += utf8_glyphs[s.cells[row - 1][column - 1 + i].ch].view();
  return out;
}

std::string without_trailing_blanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

std::string row_text(const screen& s, int row) { return cells_text(s, 1, row, screen_columns); }

std::string shown_row(const screen& s, int row) { return without_trailing_blanks(row_text(s, row)); }

std::string row_bytes(const screen& s, int row) {
  std::string out;
  for (const cell& c : s.cells[row - 1]) out += static_cast<char>(c.ch);
  return without_trailing_blanks(out);
}

expected_screen::expected_screen(std::uint8_t blank_attr) {
  for (auto& row : picture_.cells) row.fill({' ', blank_attr});
}

expected_screen& expected_screen::text(int column, int row, std::uint8_t a, std::string_view t) {
  for (char ch : t) {
    picture_.cells[row - 1][column - 1] = {static_cast<std::uint8_t>(ch), a};
    ++column;
  }
  return *this;
}

expected_screen& expected_screen::cursor(int column, int row) {
  picture_.cursor_column = column;
  picture_.cursor_row = row;
  return *this;
}

std::string describe_differences(const screen& expected, const screen& actual) {
  std::string out;
  char line[160];
  for (int row = 1; row <= screen_rows; ++row) {
    const auto& want = expected.cells[row - 1];
    const auto& got = actual.cells[row - 1];
    if (want == got) continue;
    std::snprintf(line, sizeof line, "row %d:\n  expected |", row);
    out += line + row_text(expected, row) + "|\n  actual   |" + row_text(actual, row) + "|\n";
    for (int column = 1; column <= screen_columns; ++column) {
      const cell w = want[column - 1], g = got[column - 1];
      if (w == g) continue;
      std::snprintf(line, sizeof line, "  column %d: expected %s attr %02X, actual %s attr %02X\n", column,
                    std::string(utf8_glyphs[w.ch].view()).c_str(), w.attr,
                    std::string(utf8_glyphs[g.ch].view()).c_str(), g.attr);
      out += line;
    }
  }
  if (expected.cursor_column != actual.cursor_column || expected.cursor_row != actual.cursor_row) {
    std::snprintf(line, sizeof line, "cursor: expected column %d, row %d; actual column %d, row %d\n",
                  expected.cursor_column, expected.cursor_row, actual.cursor_column, actual.cursor_row);
    out += line;
  }
  return out;
}

}  // namespace zor::testing
