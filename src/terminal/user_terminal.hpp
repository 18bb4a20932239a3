// The console's terminal for the run: the user's controlling terminal
// (tty_terminal.cpp), in a web browser the page's terminal
// (web_terminal.cpp), on Windows the console (win_terminal.cpp).
#pragma once

#include <string>

#include "console/terminal.hpp"

namespace zor {

// Why no terminal was taken over.
struct terminal_refusal {
  // There is a terminal, but its description says it cannot put the cursor
  // where the screen needs it (TERM=dumb): `reason` is its name.
  bool cannot_place_cursor = false;
  std::string reason;  // otherwise the system's words on why there is none
};

// Opens /dev/tty (in a web browser: the page's terminal; on Windows: the
// console) and takes it over for the run; nullptr, with the reason in
// `why_not`, when there is no terminal to open. The terminal can be opened once in a run.
terminal* open_user_terminal(terminal_refusal& why_not);

}  // namespace zor
