// Each fixed screen against its golden picture: every cell's glyph and
// colours, the cursor and the attribute left in force.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "console/console.hpp"
#include "flow/flow.hpp"
#include "support/pictures.hpp"
#include "support/scripted_terminal.hpp"
#include "text/cp866.hpp"

namespace zor {
namespace {

using namespace testing;

int hex_digit(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

struct golden {
  screen picture;
  int attribute = 0;
};

// A golden file: a title line, 25 rows of glyphs between bars, 25 rows of
// foreground digits, 25 of background digits, the cursor and the attribute.
golden load_golden(const std::string& name) {
  std::ifstream in(std::string(ZOR_GOLDEN_DIR) + "/" + name + ".txt");
  EXPECT_TRUE(in) << name;
  golden g;
  std::string line;
  std::getline(in, line);
  for (int row = 0; row < screen_rows; ++row) {
    std::getline(in, line);
    const std::string_view glyphs = std::string_view(line).substr(1, line.size() - 2);
    std::size_t i = 0;
    for (int column = 0; column < screen_columns && i < glyphs.size(); ++column) {
      const long c = cp866::decode_utf8(glyphs, i);
      g.picture.cells[row][column].ch = static_cast<std::uint8_t>(cp866::from_unicode(c));
    }
  }
  for (int layer = 0; layer < 2; ++layer) {
    std::getline(in, line);
    for (int row = 0; row < screen_rows; ++row) {
      std::getline(in, line);
      for (int column = 0; column < screen_columns; ++column) {
        const int v = hex_digit(line.at(column));
        auto& a = g.picture.cells[row][column].attr;
        a = static_cast<std::uint8_t>(layer == 0 ? v : a | (v << 4));
      }
    }
  }
  std::string word;
  in >> word >> g.picture.cursor_column >> g.picture.cursor_row >> word >> std::hex >> g.attribute;
  return g;
}

struct screen_case {
  const char* golden_name;
  std::string_view keys;  // typed from the start of the run
};

class FixedScreen : public ::testing::TestWithParam<screen_case> {};

TEST_P(FixedScreen, MatchesItsGoldenPicture) {
  scripted_terminal t;
  t.type(GetParam().keys);
  const auto outcome = run_scripted(t, [] { run_flow(); });
  ASSERT_TRUE(outcome.waiting);
  const golden want = load_golden(GetParam().golden_name);
  EXPECT_EQ(testing::describe_differences(want.picture, t.shown), "");
  EXPECT_EQ(current_attribute(), want.attribute);
}

INSTANTIATE_TEST_SUITE_P(Screens, FixedScreen,
                         ::testing::Values(screen_case{"banner", ""}, screen_case{"instructions", "q"},
                                           screen_case{"prefix_table", "qt"}, screen_case{"main_menu", "qt \r"},
                                           screen_case{"gate_menu", "qt \rl"}, screen_case{"quit_dialog", "qt \rlzq"}),
                         [](const auto& info) { return std::string(info.param.golden_name); });

}  // namespace
}  // namespace zor
