// The generator calculators: each draws its circuit, reads R1 and C1, and
// shows the frequency and the period, then returns without reading a key.
#pragma once

#include "calc/generator_record.hpp"

namespace zor {

// The calculator of `g`, which has a screen.
void run_calculator(const generator_record& g);
void run_calculator(generator g);

}  // namespace zor
