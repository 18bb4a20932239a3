// The five quantities that every calculation assigns, each held as a Real6
// and read back from it, so that each later step sees the stored rounding.
#pragma once

#include "num/real6.hpp"

namespace zor {

extern Real6 r1_ohms;         // R1 as entered, ohms
extern Real6 c1_microfarads;  // C1 as entered, microfarads
extern Real6 c1_farads;       // C1 in farads
extern Real6 frequency_hz;
extern Real6 period_s;

}  // namespace zor
