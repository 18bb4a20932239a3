// The standard input, output and error as the run needs them.
#pragma once

namespace zor {

// Puts /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that nothing opened later takes its number: started with its standard
// output closed, the run must not write its run-time error message onto the
// terminal it opens. Call it before anything is opened.
void fill_closed_standard_descriptors();

// Whether the standard output was closed when the run started (and is
// /dev/null since): output that must reach it has failed.
bool standard_output_was_closed();

}  // namespace zor
