#include "num/arith.hpp"

namespace zor {

// To be built.
void set_up_arithmetic() {}

}  // namespace zor
