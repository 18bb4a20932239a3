// Every place where the run can end with a run-time error, each with its
// own fixed location, listed here so that no two share one.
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

// The calculators' arithmetic.
inline constexpr fault_site scale_microfarads{0x0003, 0x0010};
inline constexpr fault_site product_r1_c1{0x0003, 0x0020};
inline constexpr fault_site divide_factor_by_product{0x0003, 0x0030};
inline constexpr fault_site divide_one_by_frequency{0x0003, 0x0040};
inline constexpr fault_site double_product{0x0003, 0x0050};
inline constexpr fault_site scale_by_0693{0x0003, 0x0060};
inline constexpr fault_site divide_one_by_period{0x0003, 0x0070};

}  // namespace zor::sites
