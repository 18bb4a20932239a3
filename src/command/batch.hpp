// The batch calculation: R1 and C1 from the command line, through the same
// conversion, stores and arithmetic as the interactive calculators, and the
// two result lines the result screen would show.
#pragma once

#include <string>
#include <string_view>

#include "calc/calculation.hpp"

namespace zor {

// The word an argument gives as an entry, as if the argument had been typed
// on one line: its characters in code page 866 (one the code page lacks
// becomes "?", so it is no part of a number), at most the 126 bytes a line
// holds, and of them the first word, bytes above 32, at most 64 of them.
// Empty for a blank argument.
std::string entry_word(std::string_view argument);

// Stores R1 and C1 converted from their words, calculates generator `g` and
// gives its frequency and period lines in the locale's encoding, each ended
// by a line break. A word that is not a number (106), a division by zero
// (200) or a value too large (205) ends the run as in the interactive
// calculators, with the same message on the standard output.
std::string run_batch(generator g, std::string_view r1_word, std::string_view c1_word);

}  // namespace zor
