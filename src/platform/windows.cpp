#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdio>
#include <iterator>

#include "platform/platform.hpp"

namespace zor::platform {
namespace {

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool is_valid(HANDLE h) { return h != INVALID_HANDLE_VALUE && h != nullptr && h != reinterpret_cast<HANDLE>(-2); }

// How many processes share the console, this one included: 0 without one.
DWORD console_processes() {
  DWORD ids[2];
  return GetConsoleProcessList(ids, 2);
}

bool is_console(HANDLE h) {
  DWORD mode = 0;
  return GetConsoleMode(h, &mode) != FALSE;
}

// Whether code page `cp` holds every letter of the Russian alphabet.
bool holds_cyrillic(UINT cp) {
  static constexpr wchar_t letters[] = L"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя";
  char out[4 * std::size(letters)];
  BOOL lossy = FALSE;
  const int n = WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, letters, static_cast<int>(std::size(letters) - 1), out,
                                    static_cast<int>(sizeof out), nullptr, &lossy);
  return n > 0 && !lossy;
}

// The code page of text to a file or a pipe: the console's output code page,
// as cmd's own commands write, so that `more`, `find`, `type` and PowerShell,
// which read a program's output in it, read this too; UTF-8 without a
// console, under code page 65001, and where the code page lacks the
// Cyrillic letters, whose Unicode form any UTF-8 reader shows rather than
// question marks.
UINT redirected_code_page() {
  static const UINT cp = [] {
    const UINT console = console_processes() > 0 ? GetConsoleOutputCP() : 0;
    return console != 0 && console != CP_UTF8 && holds_cyrillic(console) ? console : CP_UTF8;
  }();
  return cp;
}

// The code page that what is written to `h` ends in: a console's own output
// code page, or that of redirected text.
UINT code_page_of(HANDLE h) { return is_console(h) ? GetConsoleOutputCP() : redirected_code_page(); }

// The code page of the text the program writes, as text_codeset() names it:
// code page 866 where the standard output ends in it, so that the program
// writes the screens' own bytes; UTF-8 for any other, converted on the way.
UINT text_code_page() { return code_page_of(GetStdHandle(STD_OUTPUT_HANDLE)) == 866 ? 866 : CP_UTF8; }

std::wstring widened(std::string_view bytes, UINT from) {
  std::wstring wide(bytes.size(), L'\0');
  const int n = MultiByteToWideChar(from, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                                    static_cast<int>(wide.size()));
  wide.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return wide;
}

// `wide` in code page `to`; `lossy` tells whether a character had to be
// replaced, or the code page could not be converted to at all (never asked
// of UTF-8, which holds every character).
std::string narrowed(std::wstring_view wide, UINT to, BOOL* lossy = nullptr) {
  const int size = static_cast<int>(wide.size());
  // A character the code page lacks is lost, not swapped for a look-alike
  // (µ for a Cyrillic letter in code page 866), so that a console gets it
  // in its Unicode form instead.
  const DWORD flags = to == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int n = WideCharToMultiByte(to, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  const int made =
      n > 0 ? WideCharToMultiByte(to, flags, wide.data(), size, out.data(), n, nullptr, to == CP_UTF8 ? nullptr : lossy)
            : 0;
  if (made <= 0 && lossy != nullptr && size > 0) *lossy = TRUE;
  return out;
}

bool write_console_wide(HANDLE h, std::wstring_view wide) {
  while (!wide.empty()) {
    DWORD written = 0;
    const DWORD size = wide.size() > 16384 ? 16384 : static_cast<DWORD>(wide.size());
    if (!WriteConsoleW(h, wide.data(), size, &written, nullptr) || written == 0) {
      errno = EIO;
      return false;
    }
    wide.remove_prefix(written);
  }
  return true;
}

int errno_of(DWORD error) {
  switch (error) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    default:
      return EIO;
  }
}

// What every end does last where the program has its console window to
// itself.
struct window_hold {
  bool held = false;
  bool russian = false;
  int exit_code = 0;  // of the end under way, kept if the wait is cut short
};
window_hold hold;

// A control event during the wait (Ctrl-Break, the window closed) ends the
// process at once with the code of the end under way.
BOOL WINAPI end_the_wait(DWORD) {
  ExitProcess(static_cast<UINT>(hold.exit_code));
  return TRUE;
}

// A key that ends the wait: one pressed, not one released (the release of
// the key that ended the run may come after the line), and none of the keys
// that only change another (Shift, Ctrl, Alt, the locks, the Windows keys).
bool ends_the_wait(const INPUT_RECORD& r) {
  if (r.EventType != KEY_EVENT || !r.Event.KeyEvent.bKeyDown) return false;
  switch (r.Event.KeyEvent.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return false;
    default:
      return true;
  }
}

void wait_for_a_key() {
  const HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  const HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && GetConsoleMode(in, &mode)) {
    SetConsoleCtrlHandler(end_the_wait, TRUE);
    // Keys as events, Ctrl-C among them; nothing typed before the line.
    SetConsoleMode(in, mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                  ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT));
    FlushConsoleInputBuffer(in);
    const std::wstring_view line =
        hold.russian ? L"Нажмите любую клавишу, чтобы закрыть окно…" : L"Press any key to close this window…";
    DWORD written = 0;
    WriteConsoleW(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    for (;;) {
      INPUT_RECORD r;
      DWORD read = 0;
      if (!ReadConsoleInputW(in, &r, 1, &read) || read == 0 || ends_the_wait(r)) break;
    }
    // Where the window stays after all (a terminal's under wine), the line
    // is ended.
    WriteConsoleW(out, L"\r\n", 2, &written, nullptr);
    SetConsoleMode(in, mode);
  }
  if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
}

}  // namespace

// The program is the only process on its console where the console was made
// for it: started by a double-click, from the Start menu or a shortcut. A
// shell that started it (cmd, PowerShell) shares the console. A program
// that starts zor with its output taken (or in a console without a window)
// reads it itself: nobody is at the window to press a key, so nothing waits.
void hold_window_at_end(bool russian) {
  hold.held = console_processes() == 1 && GetConsoleWindow() != nullptr && is_console(GetStdHandle(STD_INPUT_HANDLE)) &&
              is_console(GetStdHandle(STD_OUTPUT_HANDLE));
  hold.russian = russian;
}

void close_window_at_once() { hold.held = false; }

void before_exit(int exit_code) {
  if (!hold.held) return;
  hold.held = false;
  hold.exit_code = exit_code;
  std::fflush(nullptr);
  wait_for_a_key();
}

std::string text_codeset() { return text_code_page() == 866 ? "CP866" : "UTF-8"; }

bool write_all(int fd, std::string_view bytes) {
  const HANDLE h = handle_of(fd);
  if (!is_valid(h)) {
    errno = EBADF;
    return false;
  }
  // Text that a console's code page cannot hold goes to it in its Unicode
  // form, so that no character turns into a question mark.
  const UINT from = text_code_page();
  const UINT to = code_page_of(h);
  std::string converted;
  if (to != from && !bytes.empty()) {
    const std::wstring wide = widened(bytes, from);
    BOOL lossy = FALSE;
    converted = narrowed(wide, to, &lossy);
    if (lossy && is_console(h)) return write_console_wide(h, wide);
    bytes = converted;
  }
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD size = bytes.size() > 65536 ? 65536 : static_cast<DWORD>(bytes.size());
    if (!WriteFile(h, bytes.data(), size, &written, nullptr) || written == 0) {
      errno = errno_of(GetLastError());
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

void ignore_broken_pipe() {}  // Windows has no signal for it: the write fails

bool standard_descriptor_closed(int fd) { return !is_valid(handle_of(fd)); }

void open_null_device_on(int fd) {
  const int opened = _open("NUL", (fd == 0 ? _O_RDONLY : _O_WRONLY) | _O_BINARY);
  if (opened >= 0 && opened != fd) {
    _dup2(opened, fd);
    _close(opened);
  }
}

bool user_interface_russian() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN; }

std::vector<std::string> arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> out;
  if (wide == nullptr || count != argc) {
    out.assign(argv, argv + argc);
  } else {
    for (int i = 0; i < count; ++i) out.push_back(narrowed(wide[i], text_code_page()));
  }
  if (wide != nullptr) LocalFree(wide);
  // The Windows way of asking a program for its help, before any "--".
  for (std::size_t i = 1; i < out.size() && out[i] != "--"; ++i) {
    if (out[i] == "/?" || out[i] == "-?") out[i] = "--help";
  }
  return out;
}

}  // namespace zor::platform
