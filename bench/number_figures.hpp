// The number routines timed against the C library's: Google Benchmark
// repetitions as samples. `argv` may carry the benchmark library's options.
#pragma once

#include <vector>

#include "figures.hpp"

namespace zor::bench {

std::vector<figure> number_figures(int argc, char** argv);

}  // namespace zor::bench
