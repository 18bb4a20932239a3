#include "console/tty_terminal.hpp"

namespace zor {

// To be built.
terminal* open_user_terminal(std::string& why_not) {
  why_not = "not built yet";
  return nullptr;
}

}  // namespace zor
