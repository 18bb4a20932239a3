// The designer under arbitrary words.
//
// Input: byte 0 chooses the language (bit 0) and the encoding (bit 1); the
// rest is the words after --design, parted by zero bytes. Checked:
// - it never ends the run (a run-time error would end the fuzzer's process);
// - it ends with exit code 0 and some output, ended by a line break, and no
//   error; or with 2, one line on standard error that starts with "zor: ",
//   naming an option of its own or none, and no output but under --json
//   one JSON object.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "design/design.hpp"
#include "design/options.hpp"

namespace {

// The options a usage error may name: the designer's, the kind, or none.
const std::set<std::string> option_names = [] {
  std::set<std::string> names = {"", "kind"};
  for (const zor::design::option_row& row : zor::design::option_rows) names.emplace(row.name);
  return names;
}();

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const zor::language lang = (data[0] & 1) != 0 ? zor::language::russian : zor::language::english;
  const zor::encoding e = (data[0] & 2) != 0 ? zor::encoding::cp866 : zor::encoding::utf8;
  std::vector<std::string> words(1);
  for (std::size_t i = 1; i < size && words.size() <= 16; ++i) {
    if (data[i] == 0) {
      words.emplace_back();
    } else {
      words.back() += static_cast<char>(data[i]);
    }
  }
  if (size == 1) words.clear();
  // --stock reads a file the words name: nothing a fuzzer should open.
  for (const std::string& w : words) {
    if (w.starts_with("--st")) return 0;
  }
  const zor::design_outcome d = zor::run_design(words, lang, e);
  if (d.exit_code == 0) {
    check(d.error.empty() && !d.output.empty() && d.output.back() == '\n');
  } else {
    check(d.exit_code == 2 && (d.output.empty() || (d.output.starts_with("{\"error\":") && d.output.back() == '\n')));
    check(d.error.starts_with("zor: ") && d.error.find('\n') == d.error.size() - 1);
  }
  check(option_names.count(d.bad_option) == 1);
  return 0;
}
