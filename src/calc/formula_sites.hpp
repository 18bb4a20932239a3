// The places where the calculators' stores and arithmetic can end the run
// with a run-time error, each with its own fixed location. The stores have
// segment 0002, the arithmetic segment 0003; the number entry's place is in
// num/fault_sites.hpp.
#pragma once

#include "end/end_of_run.hpp"

namespace zor::sites {

// Stores into Real6, one per stored quantity.
inline constexpr fault_site store_r1_ohms{0x0002, 0x0010};
inline constexpr fault_site store_c1_microfarads{0x0002, 0x0020};
inline constexpr fault_site store_c1_farads{0x0002, 0x0030};
inline constexpr fault_site store_frequency_hz{0x0002, 0x0040};
inline constexpr fault_site store_period_s{0x0002, 0x0050};

// Every generator: C1 in farads, then R1 x C1.
inline constexpr fault_site scale_microfarads{0x0003, 0x0010};
inline constexpr fault_site product_r1_c1{0x0003, 0x0020};

// The frequency K / (R1 x C1) first, the period its inverse.
inline constexpr fault_site divide_factor_by_product{0x0003, 0x0030};
inline constexpr fault_site divide_one_by_frequency{0x0003, 0x0040};

// The period 2 x K x R1 x C1 first, the frequency its inverse.
inline constexpr fault_site double_product{0x0003, 0x0050};
inline constexpr fault_site scale_by_factor{0x0003, 0x0060};
inline constexpr fault_site divide_one_by_period{0x0003, 0x0070};

}  // namespace zor::sites
