// The extended type's operations against the x87 instruction on a mixture
// of a million operand pairs per operation, and on pairs of one class.
#pragma once

#include <vector>

#include "figures.hpp"

namespace zor::bench {

std::vector<figure> extended_mixture_figures(bool quick);

}  // namespace zor::bench
