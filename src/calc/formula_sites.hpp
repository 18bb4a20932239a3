// The places where the generators' arithmetic can end the run with a
// run-time error, each with its own fixed location. Segment 0003 belongs to
// the calculators alone; the number entry's and the stores' places are in
// num/fault_sites.hpp.
#pragma once

#include "end/end_of_run.hpp"

namespace zor::sites {

// Every generator: C1 in farads, then R1 x C1.
inline constexpr fault_site scale_microfarads{0x0003, 0x0010};
inline constexpr fault_site product_r1_c1{0x0003, 0x0020};

// The frequency K / (R1 x C1) first, the period its inverse.
inline constexpr fault_site divide_factor_by_product{0x0003, 0x0030};
inline constexpr fault_site divide_one_by_frequency{0x0003, 0x0040};

// The period 2 x K x R1 x C1 first, the frequency its inverse.
inline constexpr fault_site double_product{0x0003, 0x0050};
inline constexpr fault_site scale_by_0693{0x0003, 0x0060};
inline constexpr fault_site divide_one_by_period{0x0003, 0x0070};

}  // namespace zor::sites
