// What the console needs of the user's terminal. The console model knows
// nothing else about it; the real terminal and the tests' scripted one both
// implement this.
#pragma once

#include <cstdint>

#include "console/screen.hpp"

namespace zor {

struct key_event {
  enum class kind : std::uint8_t {
    character,   // a code-page-866 character code, 0 to 255
    scan_code,   // a key without a character code: its PC scan code
    user_break,  // the user break (never a key)
    hang_up,     // the terminal has gone away
  };
  kind what = kind::character;
  std::uint8_t code = 0;
};

class terminal {
 public:
  // Makes the terminal show the cells and the cursor exactly.
  virtual void show(const screen& s) = 0;
  virtual void bell() = 0;
  // Blocks until the next key, a user break or a hang-up, using no CPU.
  virtual key_event wait_key() = 0;
  // Whether a user break has come (from a signal, or a break key met while a
  // write waited) that `wait_key` has not yet returned. Safe to ask at any
  // time; the console asks after every write and key. A terminal whose breaks
  // come only as keys keeps the default.
  virtual bool break_pending() const { return false; }
  // The same, once what the terminal has sent meanwhile is taken in, without
  // waiting for more: for a key read that returns without a wait (the scan
  // code after a 0), so that no key acts after the break has come.
  virtual bool break_arrived() { return break_pending(); }
  // Drops the keys typed ahead and not yet read.
  virtual void discard_type_ahead() = 0;
  // Hands the terminal back to the user at the end of the run: modes,
  // colours and cursor restored, the last screen left visible. When a message
  // follows, the cursor is left where the console's cursor is.
  virtual void finish(bool message_follows) = 0;

 protected:
  ~terminal() = default;
};

}  // namespace zor
