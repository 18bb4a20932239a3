#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/platform.hpp"

namespace zor::platform {

std::string text_codeset() { return nl_langinfo(CODESET); }

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void ignore_broken_pipe() { std::signal(SIGPIPE, SIG_IGN); }

bool standard_descriptor_closed(int fd) { return ::fcntl(fd, F_GETFD) < 0 && errno == EBADF; }

void open_null_device_on(int fd) {
  // The lowest free number is `fd` itself when the lower ones are open.
  const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  if (opened >= 0 && opened != fd) {
    ::dup2(opened, fd);
    ::close(opened);
  }
}

bool user_interface_russian() { return false; }

std::vector<std::string> arguments(int argc, char** argv) { return {argv, argv + argc}; }

// The terminal outlives the program: nothing to hold.
void hold_window_at_end(bool) {}
void close_window_at_once() {}
void before_exit(int) {}

}  // namespace zor::platform
