// The tests' way to a real fault while the run holds the Windows console:
// takes the console, shows a screen, then stores to an address where
// nothing is mapped. With the argument "chained", a filter installed before
// the console is taken, as a crash reporter's would be, writes what the
// system told it of the fault on the standard output and exits with 3.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/screen.hpp"
#include "terminal/user_terminal.hpp"

namespace {

constexpr std::uintptr_t unmapped_address = 0x40;

// "exception c0000005 address 0x40": the code and the address written to.
LONG WINAPI report(EXCEPTION_POINTERS* info) {
  char line[96];
  const EXCEPTION_RECORD& r = *info->ExceptionRecord;
  const int size =
      std::snprintf(line, sizeof line, "exception %lx address 0x%llx\n", r.ExceptionCode,
                    static_cast<unsigned long long>(r.NumberParameters > 1 ? r.ExceptionInformation[1] : 0));
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(size), &written, nullptr);
  ExitProcess(3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "chained") == 0) SetUnhandledExceptionFilter(report);
  std::string why_not;
  zor::terminal* const t = zor::open_user_terminal(why_not);
  if (t == nullptr) return 1;
  zor::screen s;
  const char text[] = "fault ahead";
  for (std::size_t i = 0; i + 1 < sizeof text; ++i) s.cells[1][i].ch = static_cast<std::uint8_t>(text[i]);
  s.cursor_column = 12;
  s.cursor_row = 2;
  t->show(s);
  // Read back, so that the compiler sees no constant address.
  volatile std::uintptr_t where = unmapped_address;
  *reinterpret_cast<volatile char*>(where) = 1;
  return 2;
}
