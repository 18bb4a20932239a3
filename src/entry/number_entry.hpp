// Number entry: a line typed with a small line editor, the number taken from
// its first word, the rest of the line discarded.
#pragma once

#include "num/extended.hpp"

namespace zor {

// Reads one number; a word that is not a number ends the run with 106.
extended read_number();

// The steps of `read_number` one at a time, and a fresh run: for the batch
// calculation, which types its arguments as lines, and for tests.

// Reads one line into the line store, with echo, editing and recall.
void read_line();

// Whether the rest of the current line holds a word, which `read_number`
// would read without reading another line.
bool line_holds_word();

// Passes over the rest of the current line, its line end included, as
// `read_number` does after its word.
void skip_line();

// Empties the line store, as at the start of a run.
void reset_number_entry();

}  // namespace zor
