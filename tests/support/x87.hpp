// The x87 unit of an x86-64 processor as the reference for the extended
// type: conversions between `extended` and the 80-bit `long double`, and
// each operation done by the x87 instruction with the status flags it
// raises. Only on x86-64.
#pragma once

#if defined(__x86_64__)

#include <cstdint>
#include <cstring>

#include "num/extended.hpp"
#include "support/long_double_bridge.hpp"

namespace zor::x87 {

inline long double to_x87(extended x) { return testing::to_long_double(x); }
inline extended from_x87(long double x) { return testing::to_extended(x); }

struct result {
  extended value;
  fp_flags flags;
};

// Precision control 64, round to nearest, every exception masked.
inline constexpr std::uint16_t control_word = 0x037F;

enum class op { mul, div, add, sub };

#define ZOR_X87_BINARY(instruction)                                 \
  "fldcw %[cw]\n\tfldt %[y]\n\tfldt %[x]\n\tfnclex\n\t" instruction \
  " %%st(1), %%st\n\tfnstsw %[sw]\n\t"                              \
  "fstpt %[r]\n\tfstp %%st(0)"
#define ZOR_X87_OPERANDS \
  : [r] "=m"(r), [sw] "=m"(status) : [x] "m"(x), [y] "m"(y), [cw] "m"(control) : "st", "st(1)", "memory"

// a op b by one x87 instruction on the two operands as loaded, the flags
// cleared before it and read after it.
inline result binary(op o, extended a, extended b) {
  long double x = to_x87(a), y = to_x87(b), r = 0;
  std::uint16_t status = 0;
  const std::uint16_t control = control_word;
  // st(0) = x, st(1) = y; the forms with %st as destination compute
  // st(0) = st(0) op st(1).
  switch (o) {
    case op::mul:
      asm volatile(ZOR_X87_BINARY("fmul") ZOR_X87_OPERANDS);
      break;
    case op::div:
      asm volatile(ZOR_X87_BINARY("fdiv") ZOR_X87_OPERANDS);
      break;
    case op::add:
      asm volatile(ZOR_X87_BINARY("fadd") ZOR_X87_OPERANDS);
      break;
    case op::sub:
      asm volatile(ZOR_X87_BINARY("fsub") ZOR_X87_OPERANDS);
      break;
  }
  return {from_x87(r), static_cast<fp_flags>(status & fp::all)};
}

// frndint: to an integer, ties to even.
inline result round_to_integer(extended a) {
  long double x = to_x87(a), r = 0;
  std::uint16_t status = 0;
  const std::uint16_t control = control_word;
  asm volatile("fldcw %[cw]\n\tfldt %[x]\n\tfnclex\n\tfrndint\n\tfnstsw %[sw]\n\tfstpt %[r]"
               : [r] "=m"(r), [sw] "=m"(status)
               : [x] "m"(x), [cw] "m"(control)
               : "st", "memory");
  return {from_x87(r), static_cast<fp_flags>(status & fp::all)};
}

#undef ZOR_X87_BINARY
#undef ZOR_X87_OPERANDS

}  // namespace zor::x87

#endif
