// The place where the number entry can end the run with a run-time error,
// with its own fixed location. The calculators' stores and arithmetic have
// theirs in calc/formula_sites.hpp, none shared with this one.
#pragma once

#include "end/end_of_run.hpp"

namespace zor::sites {

// Number entry.
inline constexpr fault_site read_number{0x0001, 0x0040};

}  // namespace zor::sites
