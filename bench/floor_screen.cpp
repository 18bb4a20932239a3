// The least a program on our terminal layer can do: take the terminal, show
// one full screen and wait for keys. The benchmark sets the start-up and the
// memory of the program beside this one's.
#include <clocale>

#include "console/screen.hpp"
#include "terminal/user_terminal.hpp"

int main() {
  std::setlocale(LC_ALL, "");
  zor::terminal_refusal why_not;
  zor::terminal* const t = zor::open_user_terminal(why_not);
  if (t == nullptr) return 1;
  zor::screen s;
  for (auto& row : s.cells) row.fill({' ', 0x17});
  s.cursor_row = 21;
  t->show(s);
  for (;;) {
    const zor::key_event key = t->wait_key();
    if (key.what == zor::key_event::kind::hang_up || key.what == zor::key_event::kind::user_break) break;
  }
  t->finish(false);
}
