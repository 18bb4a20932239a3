#include "end/end_of_run.hpp"

#include <cstdlib>
#include <exception>
#include <string>

#include "platform/platform.hpp"
#include "text/cp866.hpp"
#include "text/encoding.hpp"

namespace zor {
namespace {

void write_and_exit(int exit_code, std::string_view message) {
  // A closed or full standard output must not change the exit code.
  platform::ignore_broken_pipe();
  platform::write_all(1, message);
  platform::before_exit(exit_code);
  std::_Exit(exit_code);
}

// What every end needs, for the whole run.
struct end_state {
  cleanup_step cleanup = nullptr;
  process_exit exit = write_and_exit;
  std::terminate_handler found_terminate = nullptr;
  bool ending = false;  // an end is under way
  bool line_feed_only = false;
};
end_state the_end;

void append_hex4(std::string& out, std::uint16_t v) {
  static constexpr char digits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(v >> shift) & 0xF];
}

// A second end while the first is under way (a break during the clean-up,
// an exception thrown from it) skips the clean-up it would repeat.
void clean_up(bool message_follows) {
  if (the_end.ending) return;
  the_end.ending = true;
  if (the_end.cleanup != nullptr) the_end.cleanup(message_follows);
}

[[noreturn]] void finish_run(int exit_code, bool with_message, std::string_view message) {
  clean_up(with_message);
  the_end.ending = false;
  the_end.exit(exit_code, message);
  std::abort();  // the hook must not return
}

// An exception that nothing catches (an allocation that failed): the
// clean-up of every end, then the handler found at the start, which tells
// what was thrown and aborts.
[[noreturn]] void on_terminate() {
  clean_up(false);
  if (the_end.found_terminate != nullptr) the_end.found_terminate();
  std::abort();
}

}  // namespace

void register_cleanup(cleanup_step step) {
  the_end.cleanup = step;
  if (std::get_terminate() != on_terminate) the_end.found_terminate = std::set_terminate(on_terminate);
}

void set_process_exit(process_exit hook) { the_end.exit = hook != nullptr ? hook : write_and_exit; }

void run_error(std::uint8_t code, fault_site where) {
  // Appended rather than constructed from: clang 14 crashes on a string
  // initialised from a literal-operator text.
  std::string text;
  text += "Ошибка выполнения "_cp866;
  text += static_cast<char>('0' + code / 100);
  text += static_cast<char>('0' + code / 10 % 10);
  text += static_cast<char>('0' + code % 10);
  text += " по адресу "_cp866;
  append_hex4(text, where.segment);
  text += ':';
  append_hex4(text, where.offset);
  text += the_end.line_feed_only ? ".\n" : ".\r\n";
  std::string message;
  append_text(message, text, locale_encoding());
  finish_run(code, true, message);
}

void end_messages_with_line_feed() { the_end.line_feed_only = true; }

void end_run(std::uint8_t exit_code) { finish_run(exit_code, false, {}); }

}  // namespace zor
