// The generator calculators: each draws its circuit, reads R1 and C1, and
// shows the frequency and the period, then returns without reading a key.
#pragma once

namespace zor {

void calc_nand();           // scheme a: two-input NAND gates, K = 0.52
void calc_nor();            // scheme b: two-input NOR gates, K = 0.44
void calc_not();            // scheme c: inverters, K = 0.48
void calc_ne555();          // NE555 timer, K = 0.722
void calc_multivibrator();  // symmetric transistor multivibrator

}  // namespace zor
