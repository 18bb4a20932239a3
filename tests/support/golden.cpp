#include "support/golden.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "text/cp866.hpp"
#include "text/encoding.hpp"

namespace zor::testing {
namespace {

int hex_digit(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }
char hex_char(int v) { return "0123456789ABCDEF"[v & 0xF]; }

}  // namespace

golden load_golden(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  golden g;
  std::string line;
  std::getline(in, line);
  for (int row = 0; row < screen_rows; ++row) {
    std::getline(in, line);
    if (line.size() < 2) continue;
    const std::string_view glyphs = std::string_view(line).substr(1, line.size() - 2);
    std::size_t i = 0;
    for (int column = 0; column < screen_columns && i < glyphs.size(); ++column) {
      const long c = cp866::decode_utf8(glyphs, i);
      g.picture.cells[row][column].ch = static_cast<std::uint8_t>(cp866::from_unicode(static_cast<char32_t>(c)));
    }
  }
  for (int layer = 0; layer < 2; ++layer) {
    std::getline(in, line);
    for (int row = 0; row < screen_rows; ++row) {
      std::getline(in, line);
      for (int column = 0; column < screen_columns && column < static_cast<int>(line.size()); ++column) {
        const int v = hex_digit(line[column]);
        auto& a = g.picture.cells[row][column].attr;
        a = static_cast<std::uint8_t>(layer == 0 ? v : a | (v << 4));
      }
    }
  }
  std::string word;
  int attribute = 0;
  in >> word >> g.picture.cursor_column >> g.picture.cursor_row >> word >> std::hex >> attribute;
  g.attribute = static_cast<std::uint8_t>(attribute);
  return g;
}

std::string golden_text(std::string_view title, const golden& g) {
  std::string out = "# " + std::string(title) + "\n";
  for (const auto& row : g.picture.cells) {
    out += '|';
    for (const cell& c : row) out += utf8_glyphs[c.ch].view();
    out += "|\n";
  }
  const char* headings[] = {"foreground:\n", "background (8 and up: blinking):\n"};
  for (int layer = 0; layer < 2; ++layer) {
    out += headings[layer];
    for (const auto& row : g.picture.cells) {
      for (const cell& c : row) out += hex_char(layer == 0 ? c.attr : c.attr >> 4);
      out += '\n';
    }
  }
  out += "cursor " + std::to_string(g.picture.cursor_column) + " " + std::to_string(g.picture.cursor_row) + "\n";
  out += std::string("attribute ") + hex_char(g.attribute >> 4) + hex_char(g.attribute) + "\n";
  return out;
}

}  // namespace zor::testing
