#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "command/command_line.hpp"
#include "command/messages.hpp"
#include "console/console.hpp"
#include "end/standard_descriptors.hpp"
#include "flow/flow.hpp"
#include "platform/platform.hpp"
#include "terminal/user_terminal.hpp"

int main(int argc, char** argv) {
  zor::fill_closed_standard_descriptors();
  std::setlocale(LC_ALL, "");
  zor::platform::hold_window_at_end(zor::message_language() == zor::language::russian);
  // Options and the batch calculation need no terminal.
  std::vector<std::string> arguments = zor::platform::arguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& a : arguments) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  if (const auto exit_code = zor::run_command_line(argc, pointers.data())) {
    zor::platform::before_exit(*exit_code);
    return *exit_code;
  }

  zor::terminal_refusal why_not;
  zor::terminal* const terminal = zor::open_user_terminal(why_not);
  if (terminal == nullptr) {
    const std::string said = why_not.cannot_place_cursor
                                 ? zor::localized(zor::messages::cannot_place_cursor, {{"terminal", why_not.reason}})
                                 : zor::localized(zor::messages::no_terminal, {{"reason", why_not.reason}});
    std::fputs(said.c_str(), stderr);
    zor::platform::before_exit(1);
    return 1;
  }
  zor::start_console(*terminal);
  zor::run_flow();
}
