#include "end/end_of_run.hpp"

#include <gtest/gtest.h>

#include <cfenv>

#include "console/console.hpp"
#include "num/arith.hpp"
#include "num/fault_sites.hpp"
#include "support/scripted_terminal.hpp"

namespace zor {
namespace {

using namespace testing;

TEST(EndOfRun, MessageHasThreeDigitsAndANineCharacterLocation) {
  struct message_case {
    std::uint8_t code;
    fault_site where;
    const char* message;
  };
  const message_case cases[] = {
      {106, {0x0001, 0x0040}, "Ошибка выполнения 106 по адресу 0001:0040.\r\n"},
      {5, {0xABCD, 0x00EF}, "Ошибка выполнения 005 по адресу ABCD:00EF.\r\n"},
      {42, {0xFFFF, 0x0000}, "Ошибка выполнения 042 по адресу FFFF:0000.\r\n"},
      {255, {0x0000, 0x1A2B}, "Ошибка выполнения 255 по адресу 0000:1A2B.\r\n"},
  };
  for (const auto& c : cases) {
    scripted_terminal t;
    const auto out = run_scripted(t, [&] { run_error(c.code, c.where); });
    ASSERT_TRUE(out.ended);
    EXPECT_EQ(out.ended->exit_code, c.code);
    EXPECT_EQ(out.ended->message, c.message);
    EXPECT_TRUE(t.finished_with_message);
  }
}

TEST(EndOfRun, EndRunWritesNothingAndLeavesTheScreen) {
  scripted_terminal t;
  const auto out = run_scripted(t, [] {
    write_text("last words");
    end_run(0);
  });
  ASSERT_TRUE(out.ended);
  EXPECT_EQ(out.ended->exit_code, 0);
  EXPECT_EQ(out.ended->message, "");
  EXPECT_TRUE(t.finished);
  EXPECT_FALSE(t.finished_with_message);
  EXPECT_EQ(t.shown, console_screen());
  EXPECT_EQ(t.shown.cells[0][0].ch, 'l');
}

// The arithmetic is the program's own: the end of the run has no processor
// state to hand back, and a rounding mode set around the run neither changes
// the results nor is changed.
TEST(EndOfRun, LeavesTheProcessorsArithmeticAlone) {
  if (std::fesetround(FE_UPWARD) != 0) GTEST_SKIP() << "no directed rounding here";
  scripted_terminal t;
  extended third;
  run_scripted(t, [&] {
    third = checked_div(1, 3, sites::divide_one_by_period);
    end_run(0);
  });
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  std::fesetround(FE_TONEAREST);
  EXPECT_TRUE(third.same_bits(extended::from_bits(0x3FFD, 0xAAAAAAAAAAAAAAAB)));  // 1/3 to nearest
}

}  // namespace
}  // namespace zor
