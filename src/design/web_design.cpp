// The designer for the page (web/design.js): one exported call that takes the
// words after --design and gives the designer's outcome, so that the page
// shows what the command line would, from the same code; and one that
// describes the designer's options, from which the page builds its fields.
#include <emscripten.h>

#include <string>
#include <string_view>
#include <vector>

#include "design/design.hpp"
#include "design/options.hpp"

namespace {

// The last outcome, as the page reads it: the exit code, the output, the
// error line and the option it is about, each ended by a NUL.
std::string last_outcome;
// The last description of the options.
std::string description;

}  // namespace

extern "C" {

// `words`: `size` bytes of UTF-8, the words after --design, each ended by a
// NUL; `russian`: the texts in Russian rather than English. Returns the
// outcome's bytes, valid until the next call; zor_design_size gives their
// count.
EMSCRIPTEN_KEEPALIVE const char* zor_design(const char* words, int size, int russian) {
  std::vector<std::string> args;
  const std::string_view all(words, static_cast<std::size_t>(size));
  for (std::size_t start = 0; start < all.size();) {
    const std::size_t end = all.find('\0', start);
    if (end == std::string_view::npos) break;
    args.emplace_back(all.substr(start, end - start));
    start = end + 1;
  }
  const zor::design_outcome outcome =
      zor::run_design(args, russian != 0 ? zor::language::russian : zor::language::english, zor::encoding::utf8);
  last_outcome = std::to_string(outcome.exit_code);
  for (const std::string* part : {&outcome.output, &outcome.error, &outcome.bad_option}) {
    last_outcome += '\0';
    last_outcome += *part;
  }
  last_outcome += '\0';
  return last_outcome.data();
}

EMSCRIPTEN_KEEPALIVE int zor_design_size() { return static_cast<int>(last_outcome.size()); }

// The kinds, options and series as one JSON object, UTF-8 ended by a NUL, in
// Russian rather than English for `russian`; valid until the next call. Its
// shape is that of zor::design::describe:
//   {"kinds":[{"name","description","options":[names]}],
//    "options":[{"name","value","quantity"?,"default"?,"follows"?,
//                "limits"?:{"min","max","min_included","max_included"},
//                "choices"?,"value_name"?,"help"}],
//    "series":[{"name","tolerance"}]}
EMSCRIPTEN_KEEPALIVE const char* zor_describe(int russian) {
  description = zor::design::describe(russian != 0 ? zor::language::russian : zor::language::english);
  return description.c_str();
}

}  // extern "C"
