// The tests' way to a real fault while the run holds the Windows console:
// takes the console, shows a screen, then stores to an address where
// nothing is mapped. With the argument "chained", a filter installed before
// the console is taken, as a crash reporter's would be, writes what the
// system told it of the fault on the standard output and exits with 3.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fault_ahead.hpp"

namespace {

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
  return zor::testing::show_a_screen_then_fault();
}
