// The simulator of --simulate: ngspice's shared library (Debian's
// libngspice0), loaded only when the first simulation runs, so that the
// program starts and works without it.
#pragma once

#include "design/simulation.hpp"

namespace zor::design {

// The one simulator of the process; none in a build without the library's
// interface (the page, Windows, the processors built on another).
simulator* library_simulator();

}  // namespace zor::design
