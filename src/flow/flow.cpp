#include "flow/flow.hpp"

#include "num/end_of_run.hpp"

namespace zor {

void run_flow() { end_run(0); }

}  // namespace zor
