#include "console/tty_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "console/key_decoder.hpp"
#include "console/renderer.hpp"
#include "console/terminfo_colours.hpp"
#include "text/encoding.hpp"

namespace zor {
namespace {

// How long the rest of an escape sequence or a character may take to come
// after its first bytes, before a lone ESC counts as the Esc key.
constexpr int sequence_wait_ms = 15;

// Set by the signal handlers, read by the terminal; the self-pipe wakes a
// wait that is under way.
volatile std::sig_atomic_t break_signalled = 0;
volatile std::sig_atomic_t hang_up_signalled = 0;
volatile std::sig_atomic_t resize_signalled = 0;
volatile std::sig_atomic_t continue_signalled = 0;
// Some signal came since the terminal last looked: the wake pipe needs
// draining. Set after the pipe is written, so a look that finds it clear
// leaves nothing in the pipe; the usual look then costs no system call.
volatile std::sig_atomic_t signal_arrived = 0;
volatile std::sig_atomic_t wake_fd = -1;

void on_signal(int number) {
  const int saved_errno = errno;
  switch (number) {
    case SIGINT:
    case SIGTERM:
    case SIGQUIT:  // Ctrl-\ is a key in raw mode; this only comes from outside
      break_signalled = 1;
      break;
    case SIGHUP:
      hang_up_signalled = 1;
      break;
    case SIGWINCH:
      resize_signalled = 1;
      break;
    case SIGCONT:
      continue_signalled = 1;
      break;
    default:
      break;
  }
  if (wake_fd >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(wake_fd, &byte, 1);
  }
  signal_arrived = 1;
  errno = saved_errno;
}

constexpr std::array<int, 6> handled_signals = {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGWINCH, SIGCONT};

std::string describe_errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

class tty_terminal final : public terminal {
 public:
  tty_terminal() : renderer_(terminal_traits{}) {}

  bool open(std::string& why_not);

  void show(const screen& s) override;
  void bell() override { write_all("\a"); }
  key_event wait_key() override;
  bool break_pending() const override { return break_signalled != 0 || break_key_; }
  void discard_type_ahead() override;
  void finish(bool message_follows) override;

 private:
  void set_raw_mode();
  terminal_size query_size() const;
  void take_signals();
  void repaint();
  void paint(const screen* s);
  void read_available();
  bool more_bytes_soon();
  void accept_keys(const std::vector<key_event>& keys);
  void write_all(std::string_view data);

  int fd_ = -1;
  int wake_read_ = -1;
  int wake_write_ = -1;
  termios saved_{};
  std::array<struct sigaction, handled_signals.size()> saved_actions_{};

  key_decoder decoder_;
  std::deque<key_event> keys_;
  bool break_key_ = false;  // Ctrl-\ was typed
  bool hung_up_ = false;
  bool output_abandoned_ = false;  // the terminal stopped taking output as the run ends
  bool finished_ = false;

  renderer renderer_;
  view_origin view_;
  screen last_;
  bool have_last_ = false;
  bool repaint_due_ = false;
  std::string resume_modes_;  // terminal modes to send again with the next repaint
  std::string out_;           // the bytes of the frame being sent
  std::vector<key_event> decoded_;
};

bool tty_terminal::open(std::string& why_not) {
  fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    why_not = describe_errno("/dev/tty");
    return false;
  }
  if (::tcgetattr(fd_, &saved_) != 0) {
    why_not = describe_errno("/dev/tty");
    ::close(fd_);
    return false;
  }
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    why_not = describe_errno("pipe");
    ::close(fd_);
    return false;
  }
  wake_read_ = wake[0];
  wake_write_ = wake[1];

  const encoding glyphs = locale_encoding();
  const char* colorterm = std::getenv("COLORTERM");
  const terminfo_facts facts = look_up_terminfo(fd_);
  const bool bright = facts.colours >= 16 || (colorterm != nullptr && *colorterm);
  decoder_ = key_decoder(glyphs);
  renderer_ = renderer(terminal_traits{glyphs, bright, facts.back_colour_erase}, query_size());

  // The signals are taken over before the modes change: one arriving in
  // between would otherwise end the process with the terminal left raw.
  wake_fd = wake_write_;
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigfillset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a signal must end a wait in poll or write
  for (std::size_t i = 0; i < handled_signals.size(); ++i) {
    ::sigaction(handled_signals[i], &action, &saved_actions_[i]);
  }

  set_raw_mode();
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);

  // What the terminal showed stays in its scrollback: line feeds from the
  // bottom row push it up and out, then drawing starts at the top-left.
  const terminal_size size = renderer_.size();
  std::string out = "\x1b[0m";
  renderer_.move_to(0, size.rows - 1, out);
  out.append(static_cast<std::size_t>(size.rows), '\n');
  out += "\x1b[H\x1b[?7l";
  write_all(out);
  renderer_.assume_blank();
  return true;
}

void tty_terminal::set_raw_mode() {
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(fd_, TCSANOW, &raw);
}

terminal_size tty_terminal::query_size() const {
  winsize ws{};
  if (::ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {};
  return {ws.ws_col, ws.ws_row};
}

// Acts on the signals that came since the last look.
void tty_terminal::take_signals() {
  if (signal_arrived == 0) return;
  signal_arrived = 0;
  char drain[64];
  while (::read(wake_read_, drain, sizeof drain) > 0) {
  }
  if (hang_up_signalled != 0) {
    hung_up_ = true;
    output_abandoned_ = true;
  }
  if (continue_signalled != 0) {
    // Back from being stopped: the shell may have changed the modes and
    // drawn over the screen.
    continue_signalled = 0;
    set_raw_mode();
    // Sent with the repaint: this may run in the middle of a write.
    resume_modes_ = "\x1b[?7l";
    renderer_.invalidate();
    repaint_due_ = true;
  }
  if (resize_signalled != 0) {
    resize_signalled = 0;
    renderer_.resize(query_size());
    repaint_due_ = true;
  }
}

void tty_terminal::repaint() { paint(have_last_ ? &last_ : nullptr); }

void tty_terminal::paint(const screen* s) {
  repaint_due_ = false;
  // One buffer for the whole run: a frame costs no allocation.
  out_.assign(resume_modes_);
  resume_modes_.clear();
  if (s != nullptr) {
    view_ = follow_cursor(view_, *s, renderer_.size());
    renderer_.render(*s, view_, out_);
  }
  write_all(out_);
}

void tty_terminal::show(const screen& s) {
  take_signals();
  paint(&s);
  // Kept for a repaint, once the frame is on its way.
  last_ = s;
  have_last_ = true;
}

void tty_terminal::accept_keys(const std::vector<key_event>& keys) {
  for (const key_event& key : keys) {
    if (key.what == key_event::kind::user_break) {
      // The user break overtakes every key typed before it.
      break_key_ = true;
      keys_.clear();
      return;
    }
    if (!break_key_) keys_.push_back(key);
  }
}

// Waits up to the sequence time for more input; a signal meanwhile does not
// cut the wait short, so a resize cannot split a key's sequence.
bool tty_terminal::more_bytes_soon() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(sequence_wait_ms);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd more{fd_, POLLIN, 0};
    const int ready = ::poll(&more, 1, left > 0 ? static_cast<int>(left) : 0);
    if (ready < 0 && errno == EINTR && left > 0) continue;
    // A hang-up shows as readable too; the read that follows finds it.
    return ready > 0;
  }
}

// Reads whatever the terminal has sent, without blocking but for the short
// wait that tells a lone ESC from the start of a sequence.
void tty_terminal::read_available() {
  std::vector<key_event>& keys = decoded_;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      keys.clear();
      decoder_.feed({buffer, static_cast<std::size_t>(n)}, keys);
      accept_keys(keys);
      // A read that did not fill the buffer took all there was; asking
      // again would only find nothing.
      if (static_cast<std::size_t>(n) < sizeof buffer && !decoder_.pending()) return;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!decoder_.pending()) return;
      if (more_bytes_soon()) continue;
      keys.clear();
      decoder_.flush(keys);
      accept_keys(keys);
      return;
    }
    // End of file or an error: the terminal is gone.
    hung_up_ = true;
    return;
  }
}

key_event tty_terminal::wait_key() {
  // Keys are read when the wait finds the terminal readable, and at once
  // when some are already queued, so that a user break typed after them
  // still overtakes them.
  bool read_now = !keys_.empty();
  for (;;) {
    take_signals();
    if (!hung_up_ && read_now) read_available();
    read_now = false;
    if (hung_up_) {
      output_abandoned_ = true;
      return {key_event::kind::hang_up, 0};
    }
    if (break_signalled != 0 || break_key_) {
      break_signalled = 0;
      break_key_ = false;
      keys_.clear();
      return {key_event::kind::user_break, 0};
    }
    if (!keys_.empty()) {
      const key_event key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (repaint_due_) {
      repaint();
      continue;
    }
    pollfd waits[2] = {{fd_, POLLIN, 0}, {wake_read_, POLLIN, 0}};
    if (::poll(waits, 2, -1) > 0) {
      if ((waits[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) hung_up_ = true;
      read_now = (waits[0].revents & POLLIN) != 0;
    }
  }
}

void tty_terminal::discard_type_ahead() {
  ::tcflush(fd_, TCIFLUSH);
  keys_.clear();
  std::vector<key_event> dropped;
  decoder_.flush(dropped);
}

// Sends `data` whole. A terminal that stalls the output is waited for, but
// a user break or hang-up during the wait gives up on it (and on every
// later write that would stall), so the run can still end.
void tty_terminal::write_all(std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd_, data.data(), data.size());
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !output_abandoned_) {
      pollfd waits[2] = {{fd_, POLLOUT | POLLIN, 0}, {wake_read_, POLLIN, 0}};
      if (::poll(waits, 2, -1) < 0) continue;
      if ((waits[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        hung_up_ = true;
        output_abandoned_ = true;
        return;
      }
      if ((waits[0].revents & POLLIN) != 0) read_available();
      if (waits[1].revents != 0) take_signals();
      if (break_signalled != 0 || break_key_ || hung_up_) {
        output_abandoned_ = true;
        return;
      }
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) hung_up_ = true;
    output_abandoned_ = true;
    return;
  }
}

void tty_terminal::finish(bool message_follows) {
  if (finished_) return;
  finished_ = true;
  std::string out;
  renderer_.reset_colours(out);
  out += "\x1b[?7h\x1b[?25h";
  if (have_last_) {
    const terminal_size size = renderer_.size();
    if (message_follows) {
      // The message starts where the console's cursor stands.
      const int columns = std::min(size.columns, screen_columns);
      const int rows = std::min(size.rows, screen_rows);
      renderer_.move_to(std::clamp(last_.cursor_column - 1 - view_.column, 0, columns - 1),
                        std::clamp(last_.cursor_row - 1 - view_.row, 0, rows - 1), out);
    } else {
      // The shell's prompt goes below the last line that shows anything.
      const int target = prompt_row(last_, view_, size);
      if (target >= size.rows) {
        renderer_.move_to(0, size.rows - 1, out);
        out += "\r\n";
      } else {
        renderer_.move_to(0, target, out);
      }
    }
  }
  write_all(out);
  ::tcsetattr(fd_, TCSANOW, &saved_);
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  for (std::size_t i = 0; i < handled_signals.size(); ++i) {
    ::sigaction(handled_signals[i], &saved_actions_[i], nullptr);
  }
  wake_fd = -1;
}

}  // namespace

terminal* open_user_terminal(std::string& why_not) {
  static tty_terminal the_terminal;
  static bool opened = false;
  if (opened) {
    why_not = "the terminal is already in use";
    return nullptr;
  }
  if (!the_terminal.open(why_not)) return nullptr;
  opened = true;
  return &the_terminal;
}

}  // namespace zor
