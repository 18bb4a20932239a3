#include "num/number_entry.hpp"

namespace zor {

// To be built.
void reset_number_entry() {}

}  // namespace zor
