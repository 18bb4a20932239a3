// Runs the built program as a script would: no terminal (a session of its
// own, so /dev/tty cannot be opened) unless asked for, standard input from
// /dev/null, only the environment given, its standard output and error
// captured.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zor::testing {

struct program_run {
  int exit_code = -1;  // 128 + the signal for a killed program
  std::string out;
  std::string err;
  std::string terminal;  // what it wrote to its controlling terminal, if it had one
};

using environment = std::vector<std::pair<std::string, std::string>>;

struct run_options {
  // A file to open for the standard output instead of capturing it (such as
  // /dev/full).
  const char* stdout_path = nullptr;
  // The standard output closed instead (">&-").
  bool stdout_closed = false;
  // A pseudo-terminal as the controlling terminal, which the program could
  // open as /dev/tty; its standard streams stay as above.
  bool controlling_terminal = false;
  // How long to wait for the streams to close before the program is killed.
  int limit_ms = 10000;
};

program_run run_program(const std::vector<std::string>& args, const environment& env = {{"LANG", "C.UTF-8"}},
                        run_options options = {});

}  // namespace zor::testing
