#include "terminal/tty_signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>

namespace zor {
namespace {

// The signals that the run acts on. The stop among them only when the parent
// has not set it to be ignored.
constexpr std::array<int, 7> handled_signals = {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGWINCH, SIGCONT, SIGTSTP};

// The signals whose default action ends the process, from a fault or from
// outside. The terminal is handed back before they take that action.
constexpr std::array<int, 15> fatal_signals = {SIGSEGV, SIGBUS,  SIGFPE,    SIGILL,  SIGABRT, SIGTRAP, SIGSYS, SIGUSR1,
                                               SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE};

// What the handlers share with the terminal, in one place: only what
// async-signal-safe code can use.
struct signal_state {
  // Set by the handlers, read by the terminal.
  volatile std::sig_atomic_t break_signalled = 0;
  volatile std::sig_atomic_t hang_up_signalled = 0;
  volatile std::sig_atomic_t resize_signalled = 0;
  volatile std::sig_atomic_t continue_signalled = 0;
  volatile std::sig_atomic_t stop_signalled = 0;
  // Some signal came since the terminal last looked: the wake pipe needs
  // draining. Set after the pipe is written, so a look that finds it clear
  // leaves nothing in the pipe; the usual look then costs no system call.
  volatile std::sig_atomic_t arrived = 0;
  // The self-pipe's end that wakes a wait under way.
  volatile std::sig_atomic_t wake_fd = -1;
  // The terminal while the run holds it (-1 before and after), and the
  // user's modes once known: what a fatal signal needs to hand it back.
  volatile std::sig_atomic_t terminal_fd = -1;
  volatile std::sig_atomic_t user_modes_known = 0;
  termios user_modes{};
  // The actions found at the start (the defaults, or a sanitizer's), taken
  // again at the end, and by a fatal signal before it takes its course.
  std::array<struct sigaction, handled_signals.size()> found_actions{};
  std::array<struct sigaction, fatal_signals.size()> found_fatal_actions{};
  // The bytes a fatal signal sends: two, so that the one in use is always
  // whole while the other is made.
  std::array<hand_back, 2> endings{};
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
    case SIGTSTP:
      // The terminal is handed back before the stop, outside the handler:
      // the stop may come in the middle of a frame.
      signals.stop_signalled = 1;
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

// Hands the terminal back if the run holds it; the terminal's descriptor,
// or -1 when there was nothing to hand back.
int hand_back_held_terminal() {
  const int fd = signals.terminal_fd;
  if (fd < 0) return -1;
  signals.terminal_fd = -1;
  // From the background the terminal belongs to another program (the
  // shell): its modes stay as that program set them, and the kernel would
  // stop this process for changing them.
  if (!in_foreground(fd)) return -1;
  const std::string_view ending = signals.endings[static_cast<std::size_t>(signals.ending_in_use)].bytes();
  [[maybe_unused]] const ssize_t ignored = ::write(fd, ending.data(), ending.size());
  if (signals.user_modes_known != 0) ::tcsetattr(fd, TCSANOW, &signals.user_modes);
  return fd;
}

// A fault the processor raised: the instruction that caused it runs again
// when the handler returns.
bool is_fault(int number, const siginfo_t* info) {
  const bool fault_signal = number == SIGSEGV || number == SIGBUS || number == SIGFPE || number == SIGILL;
  // si_code <= 0: sent by a process (kill, raise, sigqueue), not the kernel.
  return fault_signal && info != nullptr && info->si_code > 0;
}

// Every signal is blocked while this runs. With the found action back in
// place, a fault is left to happen again once the handler returns, so that
// the found action sees the kernel's own details (the fault's kind and
// address); any other signal is raised again, and takes the found action as
// the handler returns. The exit status and a core dump tell the truth.
void on_fatal_signal(int number, siginfo_t* info, void*) {
  const int saved_errno = errno;
  const int fd = hand_back_held_terminal();
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
    if (fatal_signals[i] == number) ::sigaction(number, &signals.found_fatal_actions[i], nullptr);
  }
  if (!is_fault(number, info)) ::raise(number);
  errno = saved_errno;
}

// Takes over the fatal signals; one that a parent has set to be ignored stays
// ignored, as it would without the terminal.
void catch_fatal_signals() {
  struct sigaction action {};
  action.sa_sigaction = on_fatal_signal;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
    struct sigaction& found = signals.found_fatal_actions[i];
    ::sigaction(fatal_signals[i], nullptr, &found);
    const bool ignored = (found.sa_flags & SA_SIGINFO) == 0 && found.sa_handler == SIG_IGN;
    if (!ignored) ::sigaction(fatal_signals[i], &action, nullptr);
  }
}

}  // namespace

void take_over_signals(int terminal_fd, int wake_fd) {
  signals.wake_fd = wake_fd;
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigfillset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a signal must end a wait in poll or write
  for (std::size_t i = 0; i < handled_signals.size(); ++i) {
    struct sigaction& found = signals.found_actions[i];
    ::sigaction(handled_signals[i], nullptr, &found);
    const bool ignored = (found.sa_flags & SA_SIGINFO) == 0 && found.sa_handler == SIG_IGN;
    if (handled_signals[i] != SIGTSTP || !ignored) ::sigaction(handled_signals[i], &action, nullptr);
  }
  signals.stop_signalled = 0;
  signals.endings[0] = hand_back{};  // before the first frame
  signals.ending_in_use = 0;
  signals.terminal_fd = terminal_fd;
  catch_fatal_signals();
}

void set_user_modes(const termios& modes) {
  // Never half made when a handler takes them.
  signals.user_modes_known = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  signals.user_modes = modes;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  signals.user_modes_known = 1;
}

void give_back_signals() {
  signals.terminal_fd = -1;
  for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
    ::sigaction(fatal_signals[i], &signals.found_fatal_actions[i], nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  for (std::size_t i = 0; i < handled_signals.size(); ++i) {
    const bool from_the_keyboard = handled_signals[i] == SIGINT || handled_signals[i] == SIGQUIT;
    ::sigaction(handled_signals[i], from_the_keyboard ? &ignore : &signals.found_actions[i], nullptr);
  }
  signals.wake_fd = -1;
}

void set_fatal_ending(const hand_back& ending) {
  signals.endings[static_cast<std::size_t>(1 - signals.ending_in_use)] = ending;
  // Made whole before the handler may take it.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  signals.ending_in_use = 1 - signals.ending_in_use;
}

bool in_foreground(int terminal_fd) {
  const pid_t group = ::tcgetpgrp(terminal_fd);
  return group < 0 || group == ::getpgrp();
}

void hand_back_terminal() { hand_back_held_terminal(); }

void hold_terminal(int terminal_fd) { signals.terminal_fd = terminal_fd; }

void stop_by_default_action() {
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &by_default, &ours);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &ours, nullptr);
}

bool signals_arrived() { return signals.arrived != 0; }

signal_news take_signal_news() {
  signals.arrived = 0;
  signal_news news;
  news.hang_up = signals.hang_up_signalled != 0;
  if (signals.resize_signalled != 0) {
    signals.resize_signalled = 0;
    news.resize = true;
  }
  if (signals.continue_signalled != 0) {
    signals.continue_signalled = 0;
    news.resume = true;
  }
  if (signals.stop_signalled != 0) {
    signals.stop_signalled = 0;
    news.stop = true;
  }
  return news;
}

bool break_signalled() { return signals.break_signalled != 0; }
void clear_break_signal() { signals.break_signalled = 0; }

}  // namespace zor
