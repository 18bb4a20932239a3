// The one terminal of a run, made and opened at the first asking.
#pragma once

#include "terminal/user_terminal.hpp"

namespace zor {

// `Terminal::open(why_not)` takes the terminal over; false, with the reason
// in `why_not`, when it cannot. A second asking is refused: one run holds
// one terminal.
template <class Terminal>
Terminal* open_once(terminal_refusal& why_not) {
  static Terminal the_terminal;
  static bool opened = false;
  if (opened) {
    why_not.reason = "the terminal is already in use";
    return nullptr;
  }
  if (!the_terminal.open(why_not)) return nullptr;
  opened = true;
  return &the_terminal;
}

}  // namespace zor
