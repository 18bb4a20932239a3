// Multiplication by a power of ten in the extended format, shared by number
// entry and number display.
#pragma once

#include <cstdint>

#include "num/extended.hpp"

namespace zor {

// v x 10^k, with the powers built from the table of small powers and the
// extended constants nearest to 10^8 ... 10^4096; raises no fault of its own.
extended scale_pow10(extended v, std::int16_t k);

// The constants, for the tests: 10^0 to 10^7, and 10^(2^i) for i = 3 to 12,
// each the extended value nearest to it.
extern const extended small_powers_of_ten[8];
extern const extended binary_powers_of_ten[13];

}  // namespace zor
