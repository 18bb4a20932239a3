#include "support/golden.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "text/cp866.hpp"
#include "text/encoding.hpp"

namespace zor::testing {
namespace {

int hex_digit(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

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

}  // namespace zor::testing
