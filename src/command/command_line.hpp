// The program's command line, read with getopt_long: --help, --version, the
// batch calculation --calc KIND R1 C1, and usage errors.
#pragma once

#include <optional>

namespace zor {

// Does what the arguments ask for and gives the exit code: 0 after help, the
// version or a batch calculation, 2 after a usage error (one line on the
// standard error), 1 when the output cannot be written. Nothing when the
// interactive program is to run: no arguments, or "--" alone. A failing
// batch calculation ends the run itself, with its run-time error.
std::optional<int> run_command_line(int argc, char** argv);

}  // namespace zor
