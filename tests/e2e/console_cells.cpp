// A Windows program for the tests under wine:
//   zor_console_cells OUT PROGRAM [ARGUMENT...]
// Runs PROGRAM in this console and, when it has ended, writes the console
// window's cell attributes to the file OUT, one line of two hex digits a
// cell for each row; ends with PROGRAM's exit code.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: zor_console_cells OUT PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  std::wstring line;
  for (int i = 2; i < argc; ++i) {
    if (i > 2) line += L' ';
    line += L'"';
    line += argv[i];
    line += L'"';
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
    std::fprintf(stderr, "zor_console_cells: cannot start the program (%lu)\n", GetLastError());
    return 2;
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD exit_code = 2;
  GetExitCodeProcess(child.hProcess, &exit_code);

  const HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(out, &info)) return 2;
  const SMALL_RECT window = info.srWindow;
  const SHORT columns = static_cast<SHORT>(window.Right - window.Left + 1);
  const SHORT rows = static_cast<SHORT>(window.Bottom - window.Top + 1);
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(columns * rows));
  SMALL_RECT region = window;
  if (!ReadConsoleOutputW(out, cells.data(), {columns, rows}, {0, 0}, &region)) return 2;
  std::FILE* file = _wfopen(argv[1], L"wb");
  if (file == nullptr) return 2;
  for (SHORT r = 0; r < rows; ++r) {
    for (SHORT c = 0; c < columns; ++c) {
      std::fprintf(file, "%02X", cells[static_cast<std::size_t>(r * columns + c)].Attributes & 0xFF);
    }
    std::fputc('\n', file);
  }
  std::fclose(file);
  return static_cast<int>(exit_code);
}
