// The designer's searches, timed in the process: the whole run_design call,
// from the words to the text.
#pragma once

#include <vector>

#include "figures.hpp"

namespace zor::bench {

std::vector<figure> design_figures(int samples);

}  // namespace zor::bench
