// The calculators' arithmetic in the extended format: rounding to nearest,
// ties to even, with the full 64-bit significand; invalid operation (207),
// division by zero (200) and overflow (205) end the run, taken in that
// order.
#pragma once

#include "end/end_of_run.hpp"
#include "num/extended.hpp"

namespace zor {

// One operation each, with the faults it raises checked at `where`.
extended checked_mul(extended a, extended b, fault_site where);
extended checked_div(extended a, extended b, fault_site where);

}  // namespace zor
