// The colour count the terminal description gives, kept apart because the
// terminal database's header defines macros that clash with ordinary names.
#pragma once

namespace zor {

// tigetnum("colors") for $TERM on terminal `fd`; -1 when the description
// has none or cannot be loaded. Prints nothing.
int terminfo_colour_count(int fd);

}  // namespace zor
