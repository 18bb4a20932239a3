// The tests' way to a real fault while the run holds the terminal: takes the
// user's terminal, shows a screen, then stores to an address where nothing
// is mapped. With the argument "chained", a handler installed before the
// terminal is taken, as a crash reporter would be, writes what the kernel
// told it of the fault on the standard output and exits with 3.
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "fault_ahead.hpp"

namespace {

void put(char* line, std::size_t& size, const char* text) {
  while (*text != '\0') line[size++] = *text++;
}

void put_number(char* line, std::size_t& size, std::uintmax_t value, unsigned base) {
  char digits[32];
  std::size_t count = 0;
  do {
    digits[count++] = "0123456789abcdef"[value % base];
    value /= base;
  } while (value != 0);
  while (count > 0) line[size++] = digits[--count];
}

// "signal 11 code 1 address 0x40": async-signal-safe.
void report(int number, siginfo_t* info, void*) {
  char line[128];
  std::size_t size = 0;
  put(line, size, "signal ");
  put_number(line, size, static_cast<std::uintmax_t>(number), 10);
  put(line, size, " code ");
  if (info->si_code < 0) put(line, size, "-");
  put_number(line, size, static_cast<std::uintmax_t>(info->si_code < 0 ? -info->si_code : info->si_code), 10);
  put(line, size, " address 0x");
  put_number(line, size, reinterpret_cast<std::uintptr_t>(info->si_addr), 16);
  put(line, size, "\n");
  [[maybe_unused]] const ssize_t ignored = write(STDOUT_FILENO, line, size);
  _exit(3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "chained") == 0) {
    struct sigaction action {};
    action.sa_sigaction = report;
    action.sa_flags = SA_SIGINFO;
    sigaction(SIGSEGV, &action, nullptr);
  }
  return zor::testing::show_a_screen_then_fault();
}
