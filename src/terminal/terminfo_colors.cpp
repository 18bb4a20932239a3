#include "terminal/terminfo_colors.hpp"

#include <curses.h>
#include <term.h>

namespace zor {

terminfo_facts look_up_terminfo(int fd) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) return {};
  terminfo_facts facts;
  facts.colors = tigetnum(const_cast<char*>("colors"));
  facts.erase_in_color = tigetflag(const_cast<char*>("bce")) > 0;
  const char* const cup = tigetstr(const_cast<char*>("cup"));
  facts.places_cursor = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  return facts;
}

}  // namespace zor
