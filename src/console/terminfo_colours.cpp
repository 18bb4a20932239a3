/*
 * Loads the terminal's description to read its colour count, passing `error` so that a failed load
 * returns instead of printing and exiting.
 */
#include "console/terminfo_colours.hpp"

#include <curses.h>
#include <term.h>

namespace zor {

int terminfo_colour_count(int fd) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) return -1;
  const int colours = tigetnum(const_cast<char*>("colors"));
  del_curterm(cur_term);
  return colours;
}

}  // namespace zor
