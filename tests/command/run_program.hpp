// Runs the built program as a script would: no terminal (a session of its
// own, so /dev/tty cannot be opened), standard input from /dev/null, only
// the environment given, its standard output and error captured.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zor::testing {

struct program_run {
  int exit_code = -1;  // 128 + the signal for a killed program
  std::string out;
  std::string err;
};

using environment = std::vector<std::pair<std::string, std::string>>;

// `stdout_path`: a file to open for the standard output instead of
// capturing it (such as /dev/full).
program_run run_program(const std::vector<std::string>& args, const environment& env = {{"LANG", "C.UTF-8"}},
                        const char* stdout_path = nullptr);

}  // namespace zor::testing
