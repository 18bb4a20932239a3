#include "calc/calculators.hpp"

namespace zor {

// Placeholders until the calculators are built: each returns at once, so the
// flow goes straight on to its result wait.
void calc_nand() {}
void calc_nor() {}
void calc_not() {}
void calc_ne555() {}
void calc_multivibrator() {}

}  // namespace zor
