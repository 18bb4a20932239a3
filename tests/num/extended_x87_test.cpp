// Every operation of the extended type against the x87 instruction that
// does the same, on random operands drawn by class: the result bit for bit
// and the six exception flags (x86-64 only); and the pairs that once went
// wrong, with the x87's answers written out, on every processor.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "num/extended.hpp"
#include "support/extended_hex.hpp"

#if defined(__x86_64__)
#include "operand_classes.hpp"
#include "support/x87.hpp"
#endif

namespace zor {
namespace {

using testing::hex;

// Each row: a op b, and the x87's result and flags.
struct known_case {
  char op;
  extended a, b, result;
  fp_flags flags;
};

extended operate(char op, extended a, extended b, fp_flags& flags) {
  switch (op) {
    case '*':
      return mul(a, b, flags);
    case '/':
      return div(a, b, flags);
    case '+':
      return add(a, b, flags);
    default:
      return sub(a, b, flags);
  }
}

TEST(ExtendedArithmetic, PairsThatOnceWentWrong) {
  const extended largest = extended::largest(), indefinite = -extended::indefinite();  // the positive one
  const extended half_unit = extended::from_bits(0x7FBE, extended::integer_bit);       // of the largest value
  const known_case cases[] = {
      // 65 binades apart: the bit below the window decides the rounding.
      {'-', 1, extended::from_bits(0x3FBE, 0x8000000000000001), extended::from_bits(0x3FFE, 0xFFFFFFFFFFFFFFFF),
       fp::inexact},
      {'+', -1, extended::from_bits(0x3FBE, 0x8000000000000001), extended::from_bits(0xBFFE, 0xFFFFFFFFFFFFFFFF),
       fp::inexact},
      // Rounding up out of the top binade overflows, with the flag; just
      // below the half it stays the largest value.
      {'*', largest, extended::from_bits(0x3FFF, 0x8000000000000001), extended::infinity(), fp::overflow | fp::inexact},
      {'*', -largest, extended::from_bits(0x3FFF, 0x8000000000000001), extended::infinity(true),
       fp::overflow | fp::inexact},
      {'+', largest, half_unit, extended::infinity(), fp::overflow | fp::inexact},
      {'-', -largest, half_unit, extended::infinity(true), fp::overflow | fp::inexact},
      {'+', largest, extended::from_bits(0x7FBD, 0xFFFFFFFFFFFFFFFF), largest, fp::inexact},
      {'/', largest, extended::from_bits(0x3FFE, 0xFFFFFFFFFFFFFFFF), extended::infinity(), fp::overflow | fp::inexact},
      // Just above half the smallest denormal, 64 places below the normal
      // range: what lies below the half lifts it to that denormal.
      {'/', extended::from_bits(0x3FC0, 0xFFFFFFFFFFFFFFFF), extended::from_bits(0x7FFE, 0xFFFFFFFFFFFFFFFE),
       extended::from_bits(0, 1), fp::underflow | fp::inexact},
      // Two NaNs alike but for their signs give the positive one, in either
      // order; a signalling one is made quiet, with the invalid flag.
      {'+', -indefinite, indefinite, indefinite, 0},
      {'+', indefinite, -indefinite, indefinite, 0},
      {'-', -indefinite, indefinite, indefinite, 0},
      {'*', -indefinite, indefinite, indefinite, 0},
      {'/', indefinite, -indefinite, indefinite, 0},
      {'+', -indefinite, -indefinite, -indefinite, 0},
      {'+', extended::from_bits(0xFFFF, 0x8000000000000001), extended::from_bits(0x7FFF, 0x8000000000000001),
       extended::from_bits(0x7FFF, 0xC000000000000001), fp::invalid},
  };
  for (const known_case& c : cases) {
    fp_flags flags = 0;
    const extended r = operate(c.op, c.a, c.b, flags);
    EXPECT_EQ(hex(r) + " " + std::to_string(flags), hex(c.result) + " " + std::to_string(c.flags))
        << hex(c.a) << " " << c.op << " " << hex(c.b);
#if defined(__x86_64__)
    const x87::result want = x87::binary(c.op == '*'   ? x87::op::mul
                                         : c.op == '/' ? x87::op::div
                                         : c.op == '+' ? x87::op::add
                                                       : x87::op::sub,
                                         c.a, c.b);
    EXPECT_TRUE(want.value.same_bits(c.result) && want.flags == c.flags) << "the x87 gives " << hex(want.value);
#endif
  }
}

#if defined(__x86_64__)

struct op_case {
  x87::op op;
  const char* name;
  char kind;
  extended (*ours)(extended, extended, fp_flags&);
};

const op_case ops[] = {
    {x87::op::mul, "mul", '*', mul},
    {x87::op::div, "div", '/', div},
    {x87::op::add, "add", '+', add},
    {x87::op::sub, "sub", '+', sub},
};

constexpr int cases_per_operation = 300000;

TEST(ExtendedAgainstX87, BinaryOperationsBitForBitWithTheirFlags) {
  operands::engine g(20261222);
  for (const auto& o : ops) {
    int failures = 0;
    for (int i = 0; i < cases_per_operation && failures < 10; ++i) {
      extended a = operands::any(g);
      const extended b = operands::partner(g, a, o.kind);
      // Quotients that are exact: a made as b times a short factor.
      if (o.kind == '/' && i % 4 == 0) {
        fp_flags ignored = 0;
        a = mul(b, extended(operands::between(g, 1, 1 << 20)), ignored);
      }
      fp_flags flags = 0;
      const extended r = o.ours(a, b, flags);
      const x87::result want = x87::binary(o.op, a, b);
      if (!r.same_bits(want.value) || flags != want.flags) {
        ++failures;
        ADD_FAILURE() << o.name << " " << hex(a) << " " << hex(b) << ": " << hex(r) << " flags " << int(flags)
                      << ", x87 " << hex(want.value) << " flags " << int(want.flags);
      }
    }
  }
}

TEST(ExtendedAgainstX87, RoundingToAnIntegerBitForBit) {
  operands::engine g(7);
  int failures = 0;
  for (int i = 0; i < cases_per_operation && failures < 10; ++i) {
    extended a = operands::any(g);
    // Often near the integers: fields from 2^-2 to 2^64.
    if (i % 2 == 0) a = operands::with_field(g, extended::bias + operands::between(g, -2, 64));
    fp_flags flags = 0;
    const extended r = round_to_integer(a, flags);
    const x87::result want = x87::round_to_integer(a);
    if (!r.same_bits(want.value) || flags != want.flags) {
      ++failures;
      ADD_FAILURE() << "round " << hex(a) << ": " << hex(r) << " flags " << int(flags) << ", x87 " << hex(want.value)
                    << " flags " << int(want.flags);
    }
  }
}

TEST(ExtendedAgainstX87, ComparisonAsTheHardwareOrdersValues) {
  operands::engine g(11);
  for (int i = 0; i < cases_per_operation; ++i) {
    const extended a = operands::any(g);
    const extended b = i % 3 == 0 ? a : operands::partner(g, a, '+');
    const long double x = x87::to_x87(a), y = x87::to_x87(b);
    ASSERT_EQ(a < b, x < y) << hex(a) << " " << hex(b);
    ASSERT_EQ(a == b, x == y) << hex(a) << " " << hex(b);
    ASSERT_EQ(a >= b, x >= y) << hex(a) << " " << hex(b);
  }
}

#endif

}  // namespace
}  // namespace zor
