// The console's terminal for the run: the user's controlling terminal
// (tty_terminal.cpp), in a web browser the page's terminal
// (web_terminal.cpp), on Windows the console (win_terminal.cpp).
#pragma once

#include <string>

#include "console/terminal.hpp"

namespace zor {

// Opens /dev/tty (in a web browser: the page's terminal; on Windows: the
// console) and takes it over for the run; nullptr, with the reason in
// `why_not`, when there is no terminal to open. The terminal can be opened once in a run.
terminal* open_user_terminal(std::string& why_not);

}  // namespace zor
