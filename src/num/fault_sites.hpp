// The places where the number entry and the stores can end the run with a
// run-time error, each with its own fixed location, listed here so that no
// two share one. The generators' arithmetic has segment 0003 of its own
// (calc/formula_sites.hpp).
#pragma once

#include "end/end_of_run.hpp"

namespace zor::sites {

// Number entry.
inline constexpr fault_site read_number{0x0001, 0x0040};

// Stores into Real6, one per stored quantity.
inline constexpr fault_site store_r1_ohms{0x0002, 0x0010};
inline constexpr fault_site store_c1_microfarads{0x0002, 0x0020};
inline constexpr fault_site store_c1_farads{0x0002, 0x0030};
inline constexpr fault_site store_frequency_hz{0x0002, 0x0040};
inline constexpr fault_site store_period_s{0x0002, 0x0050};

}  // namespace zor::sites
