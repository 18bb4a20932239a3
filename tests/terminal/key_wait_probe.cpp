// The tests' way to the user's terminal's key wait itself: takes the
// terminal, shows a screen, then waits for keys and reports each event on
// the standard output, one line each ("key 97", "scan 83", "break",
// "hang-up"), until a break or a hang-up. With the argument "pause" it
// pauses for a while after the first key, so that a test can type behind
// the keys already read; with "look" too, it then reports whether a break
// has arrived ("break arrived", "no break"), as the console asks before the
// scan code after a 0.
#include <unistd.h>

#include <cstring>
#include <string>

#include "terminal/user_terminal.hpp"

namespace {

void report(const std::string& line) {
  const std::string text = line + "\r\n";
  [[maybe_unused]] const ssize_t ignored = write(STDOUT_FILENO, text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
  bool pause = false, look = false;
  for (int i = 1; i < argc; ++i) {
    pause = pause || std::strcmp(argv[i], "pause") == 0;
    look = look || std::strcmp(argv[i], "look") == 0;
  }
  zor::terminal_refusal why_not;
  zor::terminal* const t = zor::open_user_terminal(why_not);
  if (t == nullptr) return 1;
  t->show(zor::screen{});
  report("ready");
  for (int keys = 0;; ++keys) {
    const zor::key_event key = t->wait_key();
    switch (key.what) {
      case zor::key_event::kind::character:
        report("key " + std::to_string(key.code));
        break;
      case zor::key_event::kind::scan_code:
        report("scan " + std::to_string(key.code));
        break;
      case zor::key_event::kind::user_break:
      case zor::key_event::kind::hang_up:
        report(key.what == zor::key_event::kind::user_break ? "break" : "hang-up");
        t->finish(false);
        return 0;
    }
    if (keys == 0 && pause) {
      usleep(300000);
      if (look) report(t->break_arrived() ? "break arrived" : "no break");
    }
  }
}
