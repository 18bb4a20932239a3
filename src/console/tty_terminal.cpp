#include "console/tty_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "console/key_decoder.hpp"
#include "console/renderer.hpp"
#include "console/terminfo_colors.hpp"
#include "text/encoding.hpp"

namespace zor {
namespace {

// How long the rest of an escape sequence or a character may take to come
// after its first bytes, before a lone ESC counts as the Esc key.
constexpr int sequence_wait_ms = 15;

// The signals that the run acts on.
constexpr std::array<int, 6> handled_signals = {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGWINCH, SIGCONT};

// The signals whose default action ends the process, from a fault or from
// outside. The terminal is handed back before they take that action.
constexpr std::array<int, 15> fatal_signals = {SIGSEGV, SIGBUS,  SIGFPE,    SIGILL,  SIGABRT, SIGTRAP, SIGSYS, SIGUSR1,
                                               SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE};

// Resets of colours, autowrap and cursor, and the cursor moved to where the
// shell's prompt goes, as the normal end leaves them.
struct fatal_ending {
  std::array<char, 64> bytes{};
  std::size_t size = 0;
};

constexpr std::string_view modes_back = "\x1b[?7h\x1b[?25h";  // autowrap and the cursor on

// What the signal handlers share with the terminal, in one place: only what
// async-signal-safe code can use.
struct signal_state {
  // Set by the handlers, read by the terminal.
  volatile std::sig_atomic_t break_signalled = 0;
  volatile std::sig_atomic_t hang_up_signalled = 0;
  volatile std::sig_atomic_t resize_signalled = 0;
  volatile std::sig_atomic_t continue_signalled = 0;
  // Some signal came since the terminal last looked: the wake pipe needs
  // draining. Set after the pipe is written, so a look that finds it clear
  // leaves nothing in the pipe; the usual look then costs no system call.
  volatile std::sig_atomic_t arrived = 0;
  // The self-pipe's end that wakes a wait under way.
  volatile std::sig_atomic_t wake_fd = -1;
  // The terminal while the run holds it (-1 before and after), and its modes
  // as found: what a fatal signal needs to hand it back.
  volatile std::sig_atomic_t terminal_fd = -1;
  termios found_modes{};
  // The fatal signals' actions as found at the start (the defaults, or a
  // sanitizer's), taken again before such a signal is raised again.
  std::array<struct sigaction, fatal_signals.size()> found_fatal_actions{};
  // The bytes a fatal signal sends, made after each frame: two, so that the
  // one in use is always whole while the other is made.
  std::array<fatal_ending, 2> endings{};
  volatile std::sig_atomic_t ending_in_use = 0;
};
signal_state signals;

void on_signal(int number) {
  const int saved_errno = errno;
  switch (number) {
    case SIGINT:
    case SIGTERM:
    case SIGQUIT:  // Ctrl-\ is a key in raw mode; this only comes from outside
      signals.break_signalled = 1;
      break;
    case SIGHUP:
      signals.hang_up_signalled = 1;
      break;
    case SIGWINCH:
      signals.resize_signalled = 1;
      break;
    case SIGCONT:
      signals.continue_signalled = 1;
      break;
    default:
      break;
  }
  if (signals.wake_fd >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(signals.wake_fd, &byte, 1);
  }
  signals.arrived = 1;
  errno = saved_errno;
}

// Sends the ending made after the last frame and restores the modes.
// Async-signal-safe.
void hand_back_after_fatal_signal() {
  const int fd = signals.terminal_fd;
  if (fd < 0) return;
  signals.terminal_fd = -1;
  const fatal_ending& ending = signals.endings[static_cast<std::size_t>(signals.ending_in_use)];
  [[maybe_unused]] const ssize_t ignored = ::write(fd, ending.bytes.data(), ending.size);
  ::tcsetattr(fd, TCSANOW, &signals.found_modes);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

// The signal is blocked while this runs: raised again, it takes its found
// action once the handler returns, and a fault taken again does the same, so
// the exit status and a core dump tell the truth.
void on_fatal_signal(int number) {
  const int saved_errno = errno;
  hand_back_after_fatal_signal();
  for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
    if (fatal_signals[i] == number) ::sigaction(number, &signals.found_fatal_actions[i], nullptr);
  }
  ::raise(number);
  errno = saved_errno;
}

// Takes over the fatal signals; one that a parent has set to be ignored stays
// ignored, as it would without the terminal.
void catch_fatal_signals() {
  struct sigaction action {};
  action.sa_handler = on_fatal_signal;
  sigfillset(&action.sa_mask);
  action.sa_flags = 0;
  for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
    struct sigaction& found = signals.found_fatal_actions[i];
    ::sigaction(fatal_signals[i], nullptr, &found);
    const bool ignored = (found.sa_flags & SA_SIGINFO) == 0 && found.sa_handler == SIG_IGN;
    if (!ignored) ::sigaction(fatal_signals[i], &action, nullptr);
  }
}

void release_fatal_signals() {
  for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
    ::sigaction(fatal_signals[i], &signals.found_fatal_actions[i], nullptr);
  }
}

std::string describe_errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

class tty_terminal final : public terminal {
 public:
  tty_terminal() : renderer_(terminal_traits{}) {}

  bool open(std::string& why_not);

  void show(const screen& s) override;
  void bell() override { write_all("\a"); }
  key_event wait_key() override;
  bool break_pending() const override { return signals.break_signalled != 0 || break_key_; }
  void discard_type_ahead() override;
  void finish(bool message_follows) override;

 private:
  void learn_terminal();
  void take_over_signals();
  void give_back_signals();
  void clear_for_the_run();
  void prepare_fatal_ending(const screen& s);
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

  learn_terminal();
  // The signals are taken over before the modes change: one arriving in
  // between would otherwise end the process with the terminal left raw.
  take_over_signals();
  set_raw_mode();
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  clear_for_the_run();
  return true;
}

// The encoding, the colours and the size, for the keys and the drawing.
void tty_terminal::learn_terminal() {
  const encoding glyphs = locale_encoding();
  const char* colorterm = std::getenv("COLORTERM");
  const terminfo_facts facts = look_up_terminfo(fd_);
  const bool bright = facts.colors >= 16 || (colorterm != nullptr && *colorterm);
  decoder_ = key_decoder(glyphs);
  renderer_ = renderer(terminal_traits{glyphs, bright, facts.erase_in_color}, query_size());
}

void tty_terminal::take_over_signals() {
  signals.wake_fd = wake_write_;
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigfillset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a signal must end a wait in poll or write
  for (std::size_t i = 0; i < handled_signals.size(); ++i) {
    ::sigaction(handled_signals[i], &action, &saved_actions_[i]);
  }
  signals.found_modes = saved_;
  // Before the first frame: the resets alone.
  const std::string_view resets = "\x1b[0m\x1b[?7h\x1b[?25h";
  std::copy(resets.begin(), resets.end(), signals.endings[0].bytes.begin());
  signals.endings[0].size = resets.size();
  signals.ending_in_use = 0;
  signals.terminal_fd = fd_;
  catch_fatal_signals();
}

void tty_terminal::give_back_signals() {
  signals.terminal_fd = -1;
  release_fatal_signals();
  for (std::size_t i = 0; i < handled_signals.size(); ++i) {
    ::sigaction(handled_signals[i], &saved_actions_[i], nullptr);
  }
  signals.wake_fd = -1;
}

// What the terminal showed stays in its scrollback: line feeds from the
// bottom row push it up and out, then drawing starts at the top-left.
void tty_terminal::clear_for_the_run() {
  const terminal_size size = renderer_.size();
  std::string out = "\x1b[0m";
  renderer_.move_to(0, size.rows - 1, out);
  out.append(static_cast<std::size_t>(size.rows), '\n');
  out += "\x1b[H\x1b[?7l";
  write_all(out);
  renderer_.assume_blank();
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
  if (signals.arrived == 0) return;
  signals.arrived = 0;
  char drain[64];
  while (::read(wake_read_, drain, sizeof drain) > 0) {
  }
  if (signals.hang_up_signalled != 0) {
    hung_up_ = true;
    output_abandoned_ = true;
  }
  if (signals.continue_signalled != 0) {
    // Back from being stopped: the shell may have changed the modes and
    // drawn over the screen.
    signals.continue_signalled = 0;
    set_raw_mode();
    // Sent with the repaint: this may run in the middle of a write.
    resume_modes_ = "\x1b[?7l";
    renderer_.invalidate();
    repaint_due_ = true;
  }
  if (signals.resize_signalled != 0) {
    signals.resize_signalled = 0;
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
  if (s != nullptr) prepare_fatal_ending(*s);
}

// What a fatal signal would send after this frame: the resets, then the
// cursor where the normal end puts the shell's prompt.
void tty_terminal::prepare_fatal_ending(const screen& s) {
  const terminal_size size = renderer_.size();
  const int target = prompt_row(s, view_, size);
  const int row = std::min(target, size.rows - 1) + 1;
  fatal_ending& next = signals.endings[static_cast<std::size_t>(1 - signals.ending_in_use)];
  const int n =
      std::snprintf(next.bytes.data(), next.bytes.size(), "\x1b[0m%.*s\x1b[%d;1H%s",
                    static_cast<int>(modes_back.size()), modes_back.data(), row, target >= size.rows ? "\r\n" : "");
  next.size = n > 0 ? std::min(static_cast<std::size_t>(n), next.bytes.size() - 1) : 0;
  // Made whole before the handler may take it.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  signals.ending_in_use = 1 - signals.ending_in_use;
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
    if (signals.break_signalled != 0 || break_key_) {
      signals.break_signalled = 0;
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
      if (signals.break_signalled != 0 || break_key_ || hung_up_) {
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
  renderer_.reset_colors(out);
  out += modes_back;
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
  give_back_signals();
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
