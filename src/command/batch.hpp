// The batch calculation: R1 and C1 from the command line, each read as a
// line typed at its prompt (the same key decoding, line editing and number
// entry as on the screens), then the same stores and arithmetic as the
// interactive calculators, and the two result lines the result screen would
// show.
#pragma once

#include <string>
#include <string_view>

#include "calc/calculation.hpp"

namespace zor {

// What an argument gives when typed: its bytes decoded as keys are in the
// locale's encoding (a code-page-866 locale's bytes are themselves, other
// bytes UTF-8), then Enter. Only what comes before its first Enter is read.
enum class blank_argument { none, r1, c1 };

// Which of R1 and C1 leaves no word on its line, R1 first; none when both
// hold one.
blank_argument find_blank_argument(std::string_view r1, std::string_view c1);

// Reads R1 and C1 as typed, stores them, calculates generator `g` and gives
// its frequency and period lines in the locale's encoding, each ended by a
// line break. Both must hold a word. An entry that is not a number (106), a
// division by zero (200) or a value too large (205) ends the run as in the
// interactive calculators, with the same message on the standard output,
// ended by a line feed as the result lines are.
std::string run_batch(generator g, std::string_view r1, std::string_view c1);

}  // namespace zor
