// The arguments of the batch calculation read as lines typed at the prompts:
// the key decoder's and the line editor's rules, the entry's limits.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "command/batch.hpp"
#include "support/calculation_run.hpp"
#include "support/scripted_terminal.hpp"

namespace zor {
namespace {

using namespace testing;

struct reading_case {
  std::string r1, c1;
  const char* frequency;  // the NAND generator's, or what ends the run
};

const std::string blank = "blank";

TEST(BatchReading, ArgumentsAreTypedLines) {
  std::setlocale(LC_ALL, "C.UTF-8");
  const std::string digits_70 = "1" + std::string(69, '0');
  // clang-format off
  const reading_case cases[] = {
      {"1000", "1", "520.00"},
      {"  1000  2", "1", "520.00"},           // the first word counts
      {"1♪000", "1", "520.00"},               // the pictures of control bytes are no keys
      {"1⌂000", "1", "520.00"},
      {"1€000", "1", "520.00"},               // nor is a character code page 866 lacks
      {"1\xff" "000", "1", "520.00"},         // nor a byte no UTF-8 text holds
      {"1\t000", "1", "520.00"},              // Tab and LF are control keys that do nothing
      {"1\n000", "1", "520.00"},
      {"12\b000", "1", "520.00"},             // Backspace
      {"12\x7f" "000", "1", "520.00"},
      {"99\x01" "1000", "1", "520.00"},       // Ctrl-A clears the line
      {"\x1b[31m1000", "1", "520.00"},        // an escape sequence is one key, unknown here
      {"1000\r5", "1", "520.00"},             // Enter ends the line; the rest is never read
      {"1000", "\x06", "  0.52"},             // Ctrl-F brings back the rest of R1's line
      {"1000", "2\x04", " 26.00"},            // Ctrl-D the byte of R1 at the next place
      {std::string(125, ' ') + "12", "1", "520000.00"},  // a line holds 126 bytes
      {std::string(126, ' ') + "1", "1", blank.c_str()},
      {"", "1", blank.c_str()},
      {" \t ", "1", blank.c_str()},
      {"\xc0\xb1", "1", blank.c_str()},       // overlong UTF-8 is no character
      {"1000\x1b", "1", blank.c_str()},       // a lone Esc at the end clears the line
      {"1000", "\x1b", blank.c_str()},
      {digits_70, "1", "205"},                // a word counts up to 64 bytes: 10^63 is too large
      {"1000Ом", "1", "106"},
      {"1\x1c", "1", "255"},                  // Ctrl-\ is the user break
  };
  // clang-format on
  for (const reading_case& c : cases) {
    const std::string what = "[" + c.r1 + "] [" + c.c1 + "]";
    scripted_terminal t;
    std::string shown;
    const outcome out = run_scripted(t, [&] {
      const blank_argument b = find_blank_argument(c.r1, c.c1);
      if (b != blank_argument::none) {
        shown = blank;
        return;
      }
      const std::string lines = run_batch(generator::nand, c.r1, c.c1);
      shown = lines.substr(lines.find('=') + 1, lines.find("Hz") - lines.find('=') - 1);
    });
    if (out.ended) shown = std::to_string(out.ended->exit_code);
    EXPECT_EQ(shown, c.frequency) << what;
  }
}

}  // namespace
}  // namespace zor
