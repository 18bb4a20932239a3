// Real6: the six-byte real in which every entered and computed quantity is
// held. Byte 0 the exponent (bias 129, 0 for zero), bytes 1 to 5 the 39-bit
// fraction, least significant first, and the sign in the top bit of byte 5.
#pragma once

#include <array>
#include <cstdint>

#include "end/end_of_run.hpp"
#include "num/extended.hpp"

namespace zor {

struct Real6 {
  std::array<std::uint8_t, 6> bytes{};
  friend constexpr bool operator==(const Real6&, const Real6&) = default;
};

// Rounds to 40 significant bits, the next bit rounding away from zero; a
// magnitude below 2^-128 gives zero; one too large ends the run with 205.
Real6 pack_real6(extended x, fault_site where);

// Exact; an exponent byte of 0 gives +0.
extended unpack_real6(Real6 r);

}  // namespace zor
