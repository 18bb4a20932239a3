// Number entry: a line typed with a small line editor, the number taken from
// its first word, the rest of the line discarded.
#pragma once

#include "num/extended.hpp"

namespace zor {

// Reads one number; a word that is not a number ends the run with 106.
extended read_number();

// For tests only: the steps of `read_number` one at a time, and a fresh run.

// Reads one line into the line store, with echo, editing and recall.
void read_line();

// Empties the line store, as at the start of a run.
void reset_number_entry();

}  // namespace zor
