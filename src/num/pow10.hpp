// Multiplication by a power of ten in the extended format, shared by number
// entry and number display.
#pragma once

#include <cstdint>

namespace zor {

// v x 10^k, with the powers built from the table of small powers and the
// extended constants nearest to 10^8 ... 10^4096; raises no fault of its own.
long double scale_pow10(long double v, std::int16_t k);

}  // namespace zor
