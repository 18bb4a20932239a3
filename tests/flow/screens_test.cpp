// Each fixed screen against its golden picture: every cell's glyph and
// colours, the cursor and the attribute left in force.
#include <gtest/gtest.h>

#include <string>

#include "console/console.hpp"
#include "flow/flow.hpp"
#include "support/golden.hpp"
#include "support/pictures.hpp"
#include "support/scripted_terminal.hpp"

namespace zor {
namespace {

using namespace testing;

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
  const golden want = load_golden(std::string(ZOR_GOLDEN_DIR) + "/" + GetParam().golden_name + ".txt");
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
