#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cerrno>

#include "platform/platform.hpp"

namespace zor::platform {
namespace {

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool is_valid(HANDLE h) { return h != INVALID_HANDLE_VALUE && h != nullptr && h != reinterpret_cast<HANDLE>(-2); }

// The output code page of the console on `h`, or 0 when `h` is no console.
UINT console_code_page(HANDLE h) {
  DWORD mode = 0;
  return GetConsoleMode(h, &mode) ? GetConsoleOutputCP() : 0;
}

// The code page of the text the program writes, as text_codeset() names it.
UINT text_code_page() { return console_code_page(GetStdHandle(STD_OUTPUT_HANDLE)) == 866 ? 866 : CP_UTF8; }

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
  const int n = WideCharToMultiByte(to, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  const int made =
      n > 0 ? WideCharToMultiByte(to, 0, wide.data(), size, out.data(), n, nullptr, to == CP_UTF8 ? nullptr : lossy)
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

}  // namespace

std::string text_codeset() { return text_code_page() == 866 ? "CP866" : "UTF-8"; }

bool write_all(int fd, std::string_view bytes) {
  const HANDLE h = handle_of(fd);
  if (!is_valid(h)) {
    errno = EBADF;
    return false;
  }
  // A console takes its own code page; a file or a pipe, UTF-8. Text that
  // the console's code page cannot hold goes to it in its Unicode form, so
  // that no character turns into a question mark.
  const UINT from = text_code_page();
  const UINT console = console_code_page(h);
  const UINT to = console != 0 ? console : CP_UTF8;
  std::string converted;
  if (to != from && !bytes.empty()) {
    const std::wstring wide = widened(bytes, from);
    BOOL lossy = FALSE;
    converted = narrowed(wide, to, &lossy);
    if (lossy) return write_console_wide(h, wide);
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
  if (wide == nullptr || count != argc) {
    if (wide != nullptr) LocalFree(wide);
    return {argv, argv + argc};
  }
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(narrowed(wide[i], text_code_page()));
  LocalFree(wide);
  return out;
}

}  // namespace zor::platform
