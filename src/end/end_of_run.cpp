#include "end/end_of_run.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "text/cp866.hpp"
#include "text/encoding.hpp"

namespace zor {
namespace {

cleanup_step registered_cleanup = nullptr;

void write_and_exit(int exit_code, std::string_view message) {
  // A closed or full standard output must not change the exit code.
  std::signal(SIGPIPE, SIG_IGN);
  while (!message.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, message.data(), message.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    message.remove_prefix(static_cast<std::size_t>(n));
  }
  std::_Exit(exit_code);
}

process_exit exit_hook = write_and_exit;
bool ending = false;

void append_hex4(std::string& out, std::uint16_t v) {
  static constexpr char digits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(v >> shift) & 0xF];
}

[[noreturn]] void finish_run(int exit_code, bool with_message, std::string_view message) {
  // A second end while the first is under way (a signal during clean-up)
  // skips the clean-up it would repeat.
  if (!ending) {
    ending = true;
    if (registered_cleanup != nullptr) registered_cleanup(with_message);
  }
  ending = false;
  exit_hook(exit_code, message);
  std::abort();  // the hook must not return
}

}  // namespace

void register_cleanup(cleanup_step step) { registered_cleanup = step; }

void set_process_exit(process_exit hook) { exit_hook = hook != nullptr ? hook : write_and_exit; }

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
  text += ".\r\n";
  std::string message;
  append_text(message, text, locale_encoding());
  finish_run(code, true, message);
}

void end_run(std::uint8_t exit_code) { finish_run(exit_code, false, {}); }

}  // namespace zor
