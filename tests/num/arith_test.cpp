/*
 * Checks the faulting multiply and divide on extended values: which results end the run, with what
 * code and message, and how the rest are rounded. Each operation is called inside run_scripted,
 * which reports a fault as an ended run instead of letting it escape into the test. The table
 * covers the faults, and the second test compares results exactly.
 */
#include "num/arith.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/scripted_terminal.hpp"

namespace zor {
namespace {

using namespace testing;

// Sites of the calculators' arithmetic; any site would do.
constexpr fault_site at_0020{0x0003, 0x0020};
// The two numbers come back in the message as four hex digits each: this one reads 0003:0030.
// Varying the site between cases shows that the message follows the argument.
constexpr fault_site at_0030{0x0003, 0x0030};
constexpr fault_site at_0040{0x0003, 0x0040};
constexpr fault_site at_0050{0x0003, 0x0050};
constexpr fault_site at_0060{0x0003, 0x0060};
constexpr fault_site at_0070{0x0003, 0x0070};

constexpr extended inf = extended::infinity();
// A quiet NaN: top exponent field, integer bit and the bit below it set. Operations pass it on
// without raising invalid.
constexpr extended nan = extended::from_bits(0x7FFF, 0xC000000000000000);
constexpr extended huge = extended::largest();
// The smallest normal value, so any halving of it is already a denormal.
constexpr extended tiny = extended::times_power_of_two(1, -16382);

// 1 + 2^-k.
constexpr extended one_plus(int k) {
  // The integer bit stands for 1 and bit 63 - k for 2^-k, so k runs from 1 to 63; one_plus(63)
  // sets the lowest bit, the next value above 1.
  return extended::from_bits(0x3FFF, extended::integer_bit | std::uint64_t{1} << (63 - k));
}

// Operands written as constants: each operation's own flags decide the code.
struct fault_case {
  const char* what;
  // A function, not a value, so that the fault happens inside the run and not while the table is
  // built.
  extended (*op)();
  int code;
  const char* message;
};

const fault_case fault_cases[] = {
    {"1 / 0", [] { return checked_div(1, 0, at_0030); }, 200, "Ошибка выполнения 200 по адресу 0003:0030.\r\n"},
    {"-0.52 / 0", [] { return checked_div(-extended::from_bits(0x3FFE, 0x851EB851EB851EB8), 0, at_0040); }, 200,
     "Ошибка выполнения 200 по адресу 0003:0040.\r\n"},
    {"0 / 0", [] { return checked_div(0, 0, at_0070); }, 207, "Ошибка выполнения 207 по адресу 0003:0070.\r\n"},
    {"inf * 0", [] { return checked_mul(inf, 0, at_0020); }, 207, "Ошибка выполнения 207 по адресу 0003:0020.\r\n"},
    {"NaN * 1", [] { return checked_mul(nan, 1, at_0020); }, 0, ""},
    {"max * 2", [] { return checked_mul(huge, 2, at_0050); }, 205, "Ошибка выполнения 205 по адресу 0003:0050.\r\n"},
    {"max / min", [] { return checked_div(huge, tiny, at_0070); }, 205,
     "Ошибка выполнения 205 по адресу 0003:0070.\r\n"},
    {"min * min underflows", [] { return checked_mul(tiny, tiny, at_0060); }, 0, ""},
    {"1 / 3 is inexact", [] { return checked_div(1, 3, at_0060); }, 0, ""},
};

TEST(Arithmetic, FaultsEndTheRunWithTheirCodeAtTheSite) {
  for (const auto& c : fault_cases) {
    scripted_terminal t;
    const auto out = run_scripted(t, [&] { c.op(); });
    // Code 0 marks a case that must go on: quiet NaN, underflow and inexact results raise no
    // fault.
    if (c.code == 0) {
      EXPECT_FALSE(out.ended) << c.what;
      continue;
    }
    ASSERT_TRUE(out.ended) << c.what;
    EXPECT_EQ(out.ended->exit_code, c.code) << c.what;
    EXPECT_EQ(out.ended->message, c.message) << c.what;
  }
}

TEST(Arithmetic, ResultsRoundToNearestWithSixtyFourBits) {
  scripted_terminal t;
  run_scripted(t, [] {
    // 3 x (1 + 2^-63) lies halfway between 3 + 2^-62 and 3 + 2^-61: ties go
    // to the even one.
    EXPECT_EQ(checked_mul(3, one_plus(63), at_0020),
              extended::times_power_of_two(0xC000000000000002, -62));  // 3 + 2^-61
    // The exact square is 1 + 2^-62 + 2^-126; the last term is far below half a unit and drops
    // out.
    EXPECT_EQ(checked_mul(one_plus(63), one_plus(63), at_0020), one_plus(62));
    // A value that a 53-bit precision control would lose.
    EXPECT_EQ(checked_mul(one_plus(60), 1, at_0020) - 1, extended::times_power_of_two(1, -60));
    // Underflow gives a denormal, no fault.
    EXPECT_TRUE(checked_mul(tiny, extended::times_power_of_two(1, -1), at_0020)
                    .same_bits(extended::from_bits(0, std::uint64_t{1} << 62)));
  });
}

}  // namespace
}  // namespace zor
