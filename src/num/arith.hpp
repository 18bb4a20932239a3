// The extended format's arithmetic: rounding to nearest, ties to even, with
// the full 64-bit significand; invalid operation (207), division by zero
// (200) and overflow (205) end the run, taken in that order.
#pragma once

#include "end/end_of_run.hpp"

namespace zor {

// Sets the arithmetic up once, before the first screen.
void set_up_arithmetic();

// One operation each, with the faults it raises checked at `where`. The
// compiler can neither fold them nor move them across their check.
long double checked_mul(long double a, long double b, fault_site where);
long double checked_div(long double a, long double b, fault_site where);

}  // namespace zor
