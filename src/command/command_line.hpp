// The program's command line, read with getopt_long: --help, --version, the
// batch calculation --calc KIND R1 C1, the designer's --design KIND ...,
// and usage errors. Reading it decides what to do and writes nothing;
// acting on it does it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/generator_record.hpp"

namespace zor {

// What the arguments ask for.
struct command {
  enum class action { interactive, design, help, version, calculate, usage_error };
  action what = action::interactive;
  std::vector<std::string> design_words{};  // design: KIND first, then its options
  const generator_record* kind = nullptr;   // calculate: the generator, R1 and C1 as given
  std::string_view r1{}, c1{};
  std::string error_line{};  // usage_error: its one line, in the user's language
};

// Reads the arguments: the interactive program for none or "--" alone; the
// first usage error, --help or --version met, in the order given; else the
// design or the batch calculation they describe, its R1 and C1 both holding
// a word.
command read_command_line(int argc, char** argv);

// Does what `c` asks for and gives the exit code: 0 after help, the version
// or a batch calculation, the designer's own code after a design, 2 after a
// usage error (its line on the standard error), 1 when the output cannot be
// written. Nothing when the interactive program is to run. A failing batch
// calculation ends the run itself, with its run-time error.
std::optional<int> act_on(const command& c);

// Both in turn.
std::optional<int> run_command_line(int argc, char** argv);

}  // namespace zor
