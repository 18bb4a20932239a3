// A terminal driven by a script of keys, for running the console, the
// number entry, the calculators and the flow inside a test.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/terminal.hpp"

namespace zor::testing {

// How a run ended: thrown by the test's process exit in place of the exit.
struct run_ended {
  int exit_code;
  std::string message;  // as written to the standard output; empty for none
};

// Thrown when the run waits for a key and the script has none left.
struct keys_exhausted {};

class scripted_terminal final : public terminal {
 public:
  // Queues each byte of `keys` (code-page-866 codes) as a key.
  void type(std::string_view keys);
  // Queues a key without a character code.
  void press_scan_code(std::uint8_t code);
  void press_user_break();
  // A user break that comes between keys, as from a signal.
  void raise_user_break() { break_raised = true; }
  void hang_up();

  void show(const screen& s) override;
  void bell() override { ++bells; }
  key_event wait_key() override;
  bool break_pending() const override { return break_raised; }
  // A user break among the queued keys has come: it overtakes those before it.
  bool break_arrived() override;
  void discard_type_ahead() override;
  void finish(bool message_follows) override;

  std::deque<key_event> keys;
  // Called with every screen shown, when set: for checks on each picture.
  std::function<void(const screen&)> on_show;
  screen shown;  // what the terminal showed last
  int shows = 0;
  int bells = 0;
  int discards = 0;
  bool break_raised = false;
  bool finished = false;
  bool finished_with_message = false;
};

// What became of a run when the test stopped it.
struct outcome {
  std::optional<run_ended> ended;  // set when the run ended
  bool waiting = false;            // the run was waiting for a key
};

// Starts a fresh run on `t` (console and line store as at start-up), runs
// `body` and reports how it stopped.
outcome run_scripted(scripted_terminal& t, const std::function<void()>& body);

}  // namespace zor::testing
