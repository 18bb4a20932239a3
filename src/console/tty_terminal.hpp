// The console's terminal on the user's controlling terminal.
#pragma once

#include <string>

#include "console/terminal.hpp"

namespace zor {

// Opens /dev/tty and takes it over for the run; nullptr, with the reason in
// `why_not`, when there is no terminal to open.
terminal* open_user_terminal(std::string& why_not);

}  // namespace zor
