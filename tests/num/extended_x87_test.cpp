// Every operation of the extended type against the x87 instruction that
// does the same, on random operands drawn by class: the result bit for bit
// and the six exception flags. x86-64 only.
#include <gtest/gtest.h>

#if defined(__x86_64__)

#include <cstdio>
#include <string>

#include "num/extended.hpp"
#include "operand_classes.hpp"
#include "support/extended_hex.hpp"
#include "support/x87.hpp"

namespace zor {
namespace {

using testing::hex;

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

}  // namespace
}  // namespace zor

#endif
