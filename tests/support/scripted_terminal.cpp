#include "support/scripted_terminal.hpp"

#include "end/end_of_run.hpp"
#include "entry/number_entry.hpp"
#include "num/arith.hpp"

namespace zor::testing {
namespace {

[[noreturn]] void throw_run_ended(int exit_code, std::string_view message) {
  throw run_ended{exit_code, std::string(message)};
}

}  // namespace

void scripted_terminal::type(std::string_view text) {
  for (char ch : text) keys.push_back({key_event::kind::character, static_cast<std::uint8_t>(ch)});
}

void scripted_terminal::press_scan_code(std::uint8_t code) { keys.push_back({key_event::kind::scan_code, code}); }

void scripted_terminal::press_user_break() { keys.push_back({key_event::kind::user_break, 0}); }

void scripted_terminal::hang_up() { keys.push_back({key_event::kind::hang_up, 0}); }

void scripted_terminal::show(const screen& s) {
  shown = s;
  ++shows;
  if (on_show) on_show(s);
}

key_event scripted_terminal::wait_key() {
  if (keys.empty()) throw keys_exhausted{};
  const key_event key = keys.front();
  keys.pop_front();
  return key;
}

bool scripted_terminal::break_arrived() {
  for (auto key = keys.begin(); key != keys.end(); ++key) {
    if (key->what != key_event::kind::user_break) continue;
    keys.erase(keys.begin(), key + 1);
    break_raised = true;
    break;
  }
  return break_raised;
}

void scripted_terminal::discard_type_ahead() {
  keys.clear();
  ++discards;
}

void scripted_terminal::finish(bool message_follows) {
  finished = true;
  finished_with_message = message_follows;
}

outcome run_scripted(scripted_terminal& t, const std::function<void()>& body) {
  set_process_exit(throw_run_ended);
  reset_number_entry();
  start_console(t);
  outcome result;
  try {
    body();
  } catch (const run_ended& ended) {
    result.ended = ended;
  } catch (const keys_exhausted&) {
    result.waiting = true;
  }
  return result;
}

}  // namespace zor::testing
