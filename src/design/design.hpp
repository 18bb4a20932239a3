// The designer: from the frequency (and duty) a user wants to the series
// parts that give it, with the spread of the parts' tolerances; or the
// frequency that given parts give. A library of its own, which the command
// line and the page call.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "text/encoding.hpp"
#include "text/language.hpp"

namespace zor {

namespace design {
class simulator;
}

struct design_outcome {
  int exit_code = 0;       // 0, or 2 for a usage error
  std::string output;      // what goes to standard output (text or JSON; under --json also for an error)
  std::string error;       // the one error line (with its trailing newline) for standard error, or empty
  std::string bad_option;  // for a usage error about one option: its long name without dashes ("freq", "r1",
                           // "r-range", ... or "kind"); else empty
  // For --netlist=FILE: the file, and what goes into it before the output.
  std::string file = {};
  std::string file_content = {};
};

// args: the words after --design, as given (e.g. {"ne555-astable", "--freq",
// "1 кГц", "--duty", "60%", "--json"}), in encoding `text_encoding`; the
// output and the error line come in the same encoding, the texts in `lang`.
// `columns`: the width of the terminal the text goes to; a table wider than
// it takes two lines a row. Under --json a usage error also gives one JSON
// object, {"error": ..., "option": ...}, as the output. `sim` runs
// --simulate; without one, --simulate is refused.
design_outcome run_design(const std::vector<std::string>& args, language lang, encoding text_encoding,
                          std::size_t columns = 80, design::simulator* sim = nullptr);

// The designer's part of the help (also what "--design --help" gives), in
// encoding `text_encoding`.
std::string design_help(language lang, encoding text_encoding);

}  // namespace zor
