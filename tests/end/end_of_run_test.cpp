#include "end/end_of_run.hpp"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cfenv>
#include <csignal>
#include <cstdio>
#include <new>

#include "console/console.hpp"
#include "end/standard_descriptors.hpp"
#include "num/arith.hpp"
#include "platform/platform.hpp"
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
  // WebAssembly reports the mode as set, but has only rounding to nearest.
  if (std::fesetround(FE_UPWARD) != 0 || std::fegetround() != FE_UPWARD) GTEST_SKIP() << "no directed rounding here";
  scripted_terminal t;
  extended third;
  run_scripted(t, [&] {
    third = checked_div(1, 3, fault_site{0x0003, 0x0070});
    end_run(0);
  });
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  std::fesetround(FE_TONEAREST);
  EXPECT_TRUE(third.same_bits(extended::from_bits(0x3FFD, 0xAAAAAAAAAAAAAAAB)));  // 1/3 to nearest
}

// Death tests fork the test program; WebAssembly has no processes to fork.
#if GTEST_HAS_DEATH_TEST
// Runs `body` where no exception may leave, as at the outermost frame of the
// run: what escapes it ends in std::terminate.
void with_nothing_caught(void (*body)()) noexcept { body(); }

// How an aborted process ends: by its signal, on Windows with exit code 3.
#ifdef _WIN32
#define ZOR_ABORTED ::testing::ExitedWithCode(3)
constexpr const char* null_device = "NUL";
#else
#define ZOR_ABORTED ::testing::KilledBySignal(SIGABRT)
constexpr const char* null_device = "/dev/null";
#endif

// An exception that nothing catches still ends the run through the
// clean-up (here one that leaves a mark), and the process then aborts with
// the usual word on what was thrown.
TEST(EndOfRunDeathTest, AnEscapingExceptionTakesTheCleanUpAndAborts) {
  const auto escape = [] {
    register_cleanup([](bool message_follows) { std::fprintf(stderr, "clean-up %d;", message_follows ? 1 : 0); });
    with_nothing_caught([] { throw std::bad_alloc(); });
  };
  EXPECT_EXIT(escape(), ZOR_ABORTED, "clean-up 0;terminate called after throwing .*bad_alloc");
}

TEST(EndOfRunDeathTest, ACleanUpThatThrowsIsNotTakenTwice) {
  const auto escape = [] {
    register_cleanup([](bool) {
      std::fprintf(stderr, "clean-up;");
      throw std::bad_alloc();
    });
    with_nothing_caught([] { end_run(0); });
  };
  EXPECT_EXIT(escape(), ZOR_ABORTED, "^clean-up;terminate called");
}

// Each closed standard descriptor gets /dev/null, the open ones are left as
// they are, and the next descriptor opened is none of the three.
TEST(StandardDescriptorsDeathTest, ClosedOnesAreFilledBeforeAnythingIsOpened) {
  const auto fill = [] {
    const int kept = ::dup(1);
    ::close(0);
    ::close(2);
    fill_closed_standard_descriptors();
    const int next = ::open(null_device, O_RDONLY);
    char byte = 0;
    const bool input_is_null = ::read(0, &byte, 1) == 0;
    const bool error_takes_writes = ::write(2, "x", 1) == 1;
    const bool output_kept = !platform::standard_descriptor_closed(1) && kept > 2;
    std::_Exit(next > STDERR_FILENO && input_is_null && error_takes_writes && output_kept ? 0 : 1);
  };
  EXPECT_EXIT(fill(), ::testing::ExitedWithCode(0), "");
}
#endif  // GTEST_HAS_DEATH_TEST

}  // namespace
}  // namespace zor
