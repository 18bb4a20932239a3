// What the terminal description says of colours, kept apart because the
// terminal database's header defines macros that clash with ordinary names.
#pragma once

namespace zor {

struct terminfo_facts {
  int colors = -1;              // tigetnum("colors"); -1 for none
  bool erase_in_color = false;  // tigetflag("bce"): erasing fills in the colours in force
  // tigetstr("cup"): the cursor can be put on any cell. A terminal the
  // database does not know is taken to be able to.
  bool places_cursor = true;
};

// The facts for $TERM on terminal `fd`; the defaults when the description
// cannot be loaded. Prints nothing.
terminfo_facts look_up_terminfo(int fd);

}  // namespace zor
