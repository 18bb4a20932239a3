#include "num/arith.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <limits>

#include "num/fault_sites.hpp"
#include "support/scripted_terminal.hpp"

namespace zor {
namespace {

using namespace testing;

constexpr long double inf = std::numeric_limits<long double>::infinity();
constexpr long double nan = std::numeric_limits<long double>::quiet_NaN();
constexpr long double huge = std::numeric_limits<long double>::max();
constexpr long double tiny = std::numeric_limits<long double>::min();

TEST(Arithmetic, SetUpSelectsNearestFullPrecisionAndMasksEveryFault) {
  scripted_terminal t;
  run_scripted(t, [] {
    std::uint16_t x87 = 0;
    std::uint32_t sse = 0;
    asm volatile("fnstcw %0" : "=m"(x87));
    asm volatile("stmxcsr %0" : "=m"(sse));
    EXPECT_EQ(x87 & 0x0F3F, 0x033F);
    EXPECT_EQ(sse & 0xFFC0, 0x1F80);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  });
}

// Operands written as constants: the operation must still run, at run time,
// between the clearing and the test of the flags.
struct fault_case {
  const char* what;
  long double (*op)();
  int code;
  const char* message;
};

const fault_case fault_cases[] = {
    {"1 / 0", [] { return checked_div(1.0L, 0.0L, sites::divide_factor_by_product); }, 200,
     "Ошибка выполнения 200 по адресу 0003:0030.\r\n"},
    {"-0.52 / 0", [] { return checked_div(-0.52L, 0.0L, sites::divide_one_by_frequency); }, 200,
     "Ошибка выполнения 200 по адресу 0003:0040.\r\n"},
    {"0 / 0", [] { return checked_div(0.0L, 0.0L, sites::divide_one_by_period); }, 207,
     "Ошибка выполнения 207 по адресу 0003:0070.\r\n"},
    {"inf * 0", [] { return checked_mul(inf, 0.0L, sites::product_r1_c1); }, 207,
     "Ошибка выполнения 207 по адресу 0003:0020.\r\n"},
    {"NaN * 1", [] { return checked_mul(nan, 1.0L, sites::product_r1_c1); }, 0, ""},
    {"max * 2", [] { return checked_mul(huge, 2.0L, sites::double_product); }, 205,
     "Ошибка выполнения 205 по адресу 0003:0050.\r\n"},
    {"max / min", [] { return checked_div(huge, tiny, sites::divide_one_by_period); }, 205,
     "Ошибка выполнения 205 по адресу 0003:0070.\r\n"},
    {"min * min underflows", [] { return checked_mul(tiny, tiny, sites::scale_by_0693); }, 0, ""},
    {"1 / 3 is inexact", [] { return checked_div(1.0L, 3.0L, sites::scale_by_0693); }, 0, ""},
};

TEST(Arithmetic, FaultsEndTheRunWithTheirCodeAtTheSite) {
  for (const auto& c : fault_cases) {
    scripted_terminal t;
    const auto out = run_scripted(t, [&] { c.op(); });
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
    EXPECT_EQ(checked_mul(3.0L, 1.0L + 0x1p-63L, sites::product_r1_c1), 3.0L + 0x1p-61L);
    EXPECT_EQ(checked_mul(1.0L + 0x1p-63L, 1.0L + 0x1p-63L, sites::product_r1_c1), 1.0L + 0x1p-62L);
    // A value that a 53-bit precision control would lose.
    EXPECT_EQ(checked_mul(1.0L + 0x1p-60L, 1.0L, sites::product_r1_c1) - 1.0L, 0x1p-60L);
    // Underflow gives a denormal, no fault.
    EXPECT_EQ(checked_mul(tiny, 0.5L, sites::product_r1_c1), tiny / 2);
  });
}

}  // namespace
}  // namespace zor
