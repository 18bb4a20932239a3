#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "terminal/hand_back.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/key_queue.hpp"
#include "terminal/open_once.hpp"
#include "terminal/renderer.hpp"
#include "terminal/terminfo_colors.hpp"
#include "terminal/tty_signals.hpp"
#include "terminal/user_terminal.hpp"
#include "text/encoding.hpp"

namespace zor {
namespace {

// How long the rest of an escape sequence or a character may take to come
// after its first bytes, before a lone ESC counts as the Esc key.
constexpr int sequence_wait_ms = 15;

std::string describe_errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The modes the run holds the terminal in, made from `user`: bytes as they
// come, one at a time, and output as it is sent.
termios run_modes(const termios& user) {
  termios raw = user;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// Whether `t` is already in those modes: as another copy of the program on
// the same terminal leaves it while it runs.
bool in_run_modes(const termios& t) {
  const termios raw = run_modes(t);
  return raw.c_iflag == t.c_iflag && raw.c_oflag == t.c_oflag && raw.c_lflag == t.c_lflag && raw.c_cflag == t.c_cflag &&
         raw.c_cc[VMIN] == t.c_cc[VMIN] && raw.c_cc[VTIME] == t.c_cc[VTIME];
}

class tty_terminal final : public terminal {
 public:
  tty_terminal() : renderer_(terminal_traits{}) {}

  bool open(terminal_refusal& why_not);

  void show(const screen& s) override;
  void bell() override { write_all("\a"); }
  key_event wait_key() override;
  bool break_pending() const override { return break_signalled() || keys_.break_raised(); }
  bool break_arrived() override;
  void discard_type_ahead() override;
  void finish(bool message_follows) override;

 private:
  void learn_terminal();
  void clear_for_the_run();
  void learn_user_modes(const termios& modes);
  void set_raw_mode();
  terminal_size query_size() const;
  void take_signals();
  void act_on(const signal_news& news);
  void stop();
  void come_back();
  void retake();
  bool ending_due() const { return hung_up_ || break_pending() || leaving_; }
  void repaint();
  void paint(const screen* s);
  void read_available();
  bool more_bytes_soon();
  void write_all(std::string_view data);

  int fd_ = -1;
  terminfo_facts facts_;
  int wake_read_ = -1;
  int wake_write_ = -1;
  // The modes to hand back: the user's, as the terminal had them before this
  // run or another copy of it on the same terminal made them raw. Unknown
  // while that copy holds them.
  termios user_modes_{};
  bool user_modes_known_ = false;

  key_decoder decoder_;
  key_queue keys_;
  bool hung_up_ = false;
  bool output_abandoned_ = false;  // the terminal stopped taking output as the run ends
  bool finished_ = false;
  // The run does not hold the terminal: it was handed back for a stop, or
  // the process is in the background. Nothing is written to it then, and
  // its modes are left alone.
  bool away_ = false;
  bool come_back_due_ = false;  // continued, or the stop did not happen
  bool leaving_ = false;        // a user break or hang-up was taken while away: the run ends without the terminal

  renderer renderer_;
  view_origin view_;
  screen last_;
  bool have_last_ = false;
  bool repaint_due_ = false;
  hand_back_place fatal_place_;   // where the fatal ending in force puts the cursor
  bool fatal_place_set_ = false;  // false: the ending in force is the resets alone
  std::string resume_modes_;      // terminal modes to send again with the next repaint
  std::string out_;               // the bytes of the frame being sent
  std::vector<key_event> decoded_;
};

bool tty_terminal::open(terminal_refusal& why_not) {
  fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    why_not.reason = describe_errno("/dev/tty");
    return false;
  }
  // A terminal that cannot place the cursor would show the screens' bytes
  // as a jumble: the run says so instead, touching nothing.
  facts_ = look_up_terminfo(fd_);
  if (!facts_.places_cursor) {
    const char* const name = std::getenv("TERM");
    why_not.cannot_place_cursor = true;
    why_not.reason = name != nullptr ? name : "";
    ::close(fd_);
    return false;
  }
  termios found{};
  if (::tcgetattr(fd_, &found) != 0) {
    why_not.reason = describe_errno("/dev/tty");
    ::close(fd_);
    return false;
  }
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    why_not.reason = describe_errno("pipe");
    ::close(fd_);
    return false;
  }
  wake_read_ = wake[0];
  wake_write_ = wake[1];

  learn_terminal();
  // The signals are taken over before the modes change: one arriving in
  // between would otherwise end the process with the terminal left raw.
  take_over_signals(fd_, wake_write_);
  if (!in_run_modes(found)) learn_user_modes(found);
  set_raw_mode();
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  clear_for_the_run();
  return true;
}

// The encoding, the colours and the size, for the keys and the drawing.
void tty_terminal::learn_terminal() {
  const encoding glyphs = locale_encoding();
  const char* colorterm = std::getenv("COLORTERM");
  const bool bright = facts_.colors >= 16 || (colorterm != nullptr && *colorterm);
  decoder_ = key_decoder(glyphs);
  renderer_ = renderer(terminal_traits{glyphs, bright, facts_.erase_in_color}, query_size());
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

void tty_terminal::learn_user_modes(const termios& modes) {
  user_modes_ = modes;
  user_modes_known_ = true;
  set_user_modes(modes);
}

// Copies of the program on one terminal (`zor | zor`, one process group)
// take it over at nearly the same time, so one may find the modes that
// another has just made raw. Those are not the user's, and handing them
// back would leave the terminal raw. Nor does such a copy hand back modes of
// its own making, such as sane ones: they would not be the user's either
// (their flow control, erase key and the rest), and set while the other
// copy still runs they would break its keys. It waits for the other copy's
// hand-back instead: it leaves the modes alone, at its end too, and once it
// finds them handed back (the next time it takes the terminal, after a
// stop), it learns them as the user's. Not waiting at its end costs
// nothing: the shell takes the terminal back only once every process of
// the job has ended, the other copy with its hand-back among them.
void tty_terminal::set_raw_mode() {
  if (!user_modes_known_) {
    termios now{};
    if (::tcgetattr(fd_, &now) != 0 || in_run_modes(now)) return;  // still the other copy's
    learn_user_modes(now);
  }
  const termios raw = run_modes(user_modes_);
  ::tcsetattr(fd_, TCSANOW, &raw);
}

terminal_size tty_terminal::query_size() const {
  winsize ws{};
  if (::ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {};
  return {ws.ws_col, ws.ws_row};
}

// Acts on the signals that came since the last look.
void tty_terminal::take_signals() {
  if (!signals_arrived()) return;
  act_on(take_signal_news());
  if (come_back_due_) come_back();
}

void tty_terminal::act_on(const signal_news& news) {
  char drain[64];
  while (::read(wake_read_, drain, sizeof drain) > 0) {
  }
  if (news.hang_up) {
    hung_up_ = true;
    output_abandoned_ = true;
  }
  if (news.stop) stop();
  if (news.resume) come_back_due_ = true;
  if (news.resize) {
    renderer_.resize(query_size());
    repaint_due_ = true;
  }
}

// A job-control stop: the terminal is handed back as a fatal signal would
// hand it back, then the process stops; this returns once it is continued.
void tty_terminal::stop() {
  if (!away_) {
    hand_back_terminal();
    away_ = true;
  }
  stop_by_default_action();
  come_back_due_ = true;
}

// Back from being stopped (by a job-control stop or one that cannot be
// caught): the terminal is taken again once the process is in the
// foreground, where the shell put it back. In the background it waits; a
// user break or hang-up meanwhile ends the run without the terminal.
void tty_terminal::come_back() {
  come_back_due_ = false;
  if (!away_ && in_foreground(fd_)) return retake();
  if (!away_) {
    hand_back_terminal();  // from the background: gives it up untouched
    away_ = true;
  }
  // The shell that moves the process to the foreground continues it; the
  // look at the foreground now and then is for one that does not.
  constexpr int look_again_ms = 250;
  while (!ending_due()) {
    if (in_foreground(fd_)) return retake();
    pollfd wake{wake_read_, POLLIN, 0};
    ::poll(&wake, 1, look_again_ms);
    if (signals_arrived()) act_on(take_signal_news());
    come_back_due_ = false;
  }
}

// The shell may have changed the modes and drawn over the screen.
void tty_terminal::retake() {
  away_ = false;
  hold_terminal(fd_);
  set_raw_mode();
  // Sent with the repaint: this may run in the middle of a write.
  resume_modes_ = "\x1b[?7l";
  renderer_.invalidate();
  repaint_due_ = true;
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
  if (s == nullptr) return;
  // A fatal signal after this frame puts the cursor where the normal end
  // puts the shell's prompt; made again only when that place moves.
  const hand_back_place place = prompt_place(*s, view_, renderer_.size());
  if (!fatal_place_set_ || place != fatal_place_) {
    set_fatal_ending(hand_back(place));
    fatal_place_ = place;
    fatal_place_set_ = true;
  }
}

void tty_terminal::show(const screen& s) {
  take_signals();
  paint(&s);
  // Kept for a repaint, once the frame is on its way.
  last_ = s;
  have_last_ = true;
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
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      decoded_.clear();
      decoder_.feed({buffer, static_cast<std::size_t>(n)}, decoded_);
      keys_.add(decoded_);
      // A read that did not fill the buffer took all there was; asking
      // again would only find nothing.
      if (static_cast<std::size_t>(n) < sizeof buffer && !decoder_.pending()) return;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!decoder_.pending()) return;
      if (more_bytes_soon()) continue;
      decoded_.clear();
      decoder_.flush(decoded_);
      keys_.add(decoded_);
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
  bool read_now = keys_.has_keys();
  for (;;) {
    take_signals();
    if (!hung_up_ && !away_ && read_now) read_available();
    read_now = false;
    if (hung_up_) {
      output_abandoned_ = true;
      leaving_ = away_;
      return {key_event::kind::hang_up, 0};
    }
    if (break_signalled()) {
      clear_break_signal();
      keys_.raise_break();
    }
    if (const auto key = keys_.take()) {
      if (key->what == key_event::kind::user_break) leaving_ = away_;
      return *key;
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

bool tty_terminal::break_arrived() {
  if (!hung_up_ && !away_) read_available();
  return break_pending();
}

void tty_terminal::discard_type_ahead() {
  // From the background the kernel would stop the process for the flush.
  if (!away_ && in_foreground(fd_)) ::tcflush(fd_, TCIFLUSH);
  keys_.drop_keys();
  decoded_.clear();
  decoder_.flush(decoded_);
}

// Sends `data` whole. A terminal that stalls the output is waited for, but
// a user break or hang-up during the wait gives up on it (and on every
// later write that would stall), so the run can still end.
void tty_terminal::write_all(std::string_view data) {
  if (away_) return;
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
      if (break_pending() || hung_up_) {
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
  // Moved to the background without a stop: the terminal is the shell's.
  if (!away_ && !in_foreground(fd_)) away_ = true;
  // Handed back at a stop, or not to be touched from the background.
  if (!away_) {
    const terminal_size size = renderer_.size();
    // A message starts where the console's cursor stands; the shell's
    // prompt goes below the last line that shows anything.
    const hand_back ending = !have_last_       ? hand_back{}
                             : message_follows ? hand_back(message_place(last_, view_, size))
                                               : hand_back(prompt_place(last_, view_, size));
    write_all(ending.bytes());
    if (user_modes_known_) ::tcsetattr(fd_, TCSANOW, &user_modes_);
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  give_back_signals();
}

}  // namespace

terminal* open_user_terminal(terminal_refusal& why_not) { return open_once<tty_terminal>(why_not); }

}  // namespace zor
