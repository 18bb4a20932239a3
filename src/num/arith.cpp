#include "num/arith.hpp"

#include <cfenv>
#include <cstdint>

namespace zor {
namespace {

// x87 control word: every exception masked (bits 0-5), 64-bit precision
// control (bits 8-9 = 11), round to nearest (bits 10-11 = 00).
constexpr std::uint16_t x87_control = 0x037F;
// MXCSR: every exception masked (bits 7-12), round to nearest, no flush of
// denormals to zero.
constexpr std::uint32_t sse_control = 0x1F80;

// Faults are found by testing the flags after the one operation, never by
// traps, so the order of the tests fixes which code wins.
void check_flags(fault_site where) {
  const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  if (raised & FE_INVALID) run_error(207, where);
  if (raised & FE_DIVBYZERO) run_error(200, where);
  if (raised & FE_OVERFLOW) run_error(205, where);
}

}  // namespace

void set_up_arithmetic() {
  std::uint16_t control = x87_control;
  std::uint32_t sse = sse_control;
  asm volatile("fnclex\n\tfldcw %0" : : "m"(control) : "memory");
  asm volatile("ldmxcsr %0" : : "m"(sse) : "memory");
}

// The empty asm statements make the operands and the result opaque: the
// operation can be neither folded at compile time nor moved away from the
// flag clearing before it and the flag test after it.
long double checked_mul(long double a, long double b, fault_site where) {
  std::feclearexcept(FE_ALL_EXCEPT);
  asm volatile("" : "+m"(a), "+m"(b) : : "memory");
  long double r = a * b;
  asm volatile("" : "+m"(r) : : "memory");
  check_flags(where);
  return r;
}

long double checked_div(long double a, long double b, fault_site where) {
  std::feclearexcept(FE_ALL_EXCEPT);
  asm volatile("" : "+m"(a), "+m"(b) : : "memory");
  long double r = a / b;
  asm volatile("" : "+m"(r) : : "memory");
  check_flags(where);
  return r;
}

}  // namespace zor
