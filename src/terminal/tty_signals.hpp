// The signals while the run holds the user's terminal: those it acts on (the
// user break and the hang-up from outside, a resize, a job-control stop and
// the continue after it), which wake the terminal's wait through a pipe, and
// the fatal ones, before whose end the terminal is handed back. Only
// async-signal-safe code runs in the handlers.
#pragma once

#include <termios.h>

#include "terminal/hand_back.hpp"

namespace zor {

// What came since the last look.
struct signal_news {
  bool hang_up = false;
  bool resize = false;
  bool stop = false;    // a job-control stop (TSTP) asked for
  bool resume = false;  // continued after a stop
};

// Installs the handlers: `wake_fd` is written for each signal that comes;
// a fatal signal sends the ending to `terminal_fd`, then restores the user's
// modes there once they are known. The ending is the resets alone until the
// first `set_fatal_ending`.
void take_over_signals(int terminal_fd, int wake_fd);
// The user's modes, which a hand-back restores from now on; until they are
// known, a hand-back leaves the modes as they are.
void set_user_modes(const termios& modes);
// Puts back the actions found, but for the user break's signals from the
// keyboard (INT, QUIT), which are ignored from now on: the modes are the
// user's again, and a Ctrl-C typed as the run ends must not cut off its exit
// code and message. No handler touches the terminal after this.
void give_back_signals();

// What a fatal signal sends from now on.
void set_fatal_ending(const hand_back& ending);

// Whether the process is in the terminal's foreground process group, where
// it may change the terminal's modes without being stopped for it; true when
// the terminal cannot tell. Async-signal-safe.
bool in_foreground(int terminal_fd);

// Hands the terminal back as a fatal signal does (the ending in force, then
// the user's modes), when the run holds it and the process is in the
// foreground; from then on the run does not hold it and no signal touches
// it. Async-signal-safe.
void hand_back_terminal();
// The run holds the terminal again, after a stop.
void hold_terminal(int terminal_fd);
// Stops the process by the default action of the job-control stop, as if no
// handler were there; returns once it is continued. A process group that no
// shell controls is not stopped: the kernel drops the signal.
void stop_by_default_action();

// Whether a signal came since the last `take_signal_news`; costs no system
// call.
bool signals_arrived();
// The news, cleared; the caller drains the wake pipe.
signal_news take_signal_news();

// A user break from a signal (INT, TERM, QUIT), until cleared.
bool break_signalled();
void clear_break_signal();

}  // namespace zor
