// The program under job control, as under a shell: stopped from outside, it
// hands the terminal back first; continued in the foreground, it takes the
// terminal again and repaints; in the background it leaves the terminal
// alone, and an ending signal then ends it without a stop on the way.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "landmarks.hpp"
#include "pty_session.hpp"

namespace zor::testing {
namespace {

const char* const entry_text = "R1(в Омах)= 12";

// At an R1 prompt with 12 typed; the row (from 1) of the entry.
int open_entry(pty_session& p) {
  open_main_menu(p);
  p.type("la");
  EXPECT_TRUE(p.wait_for_text(r1_prompt));
  p.type("12");
  EXPECT_TRUE(p.wait_for_text(entry_text));
  EXPECT_TRUE(p.settle());
  return p.terminal().cursor_row() + 1;
}

// Every cell (glyph and colours) and the cursor.
std::vector<std::string> picture(const pty_session& p) {
  std::vector<std::string> rows;
  for (int r = 0; r < p.terminal().rows(); ++r) {
    std::string row = p.row(r + 1) + "|";
    for (int c = 0; c < p.terminal().columns(); ++c) {
      const shown_cell cell = p.terminal().cell(r, c);
      row += std::to_string(cell.fg) + "/" + std::to_string(cell.bg) + (cell.bold ? "b " : " ");
    }
    rows.push_back(row);
  }
  rows.push_back("cursor " + std::to_string(p.terminal().cursor_row()) + "," +
                 std::to_string(p.terminal().cursor_column()));
  return rows;
}

bool raw(const termios& t) { return (t.c_lflag & (ICANON | ECHO | ISIG)) == 0; }

// While stopped the terminal is the shell's: its modes as before the run
// (echo and line editing on), the cursor shown on the row below the entry,
// and a long line typed there wraps, in the terminal's own colours.
void expect_handed_back(pty_session& p, int entry_row) {
  EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "");
  EXPECT_TRUE(p.terminal().cursor_visible());
  expect_shell_line_below(p, entry_row);
}

// Stopped, then continued in the foreground: at once, or after a time in the
// background (the shell's bg, then fg).
TEST(JobControl, AStopHandsTheTerminalBackAndTheContinueRepaintsExactly) {
  for (const bool via_background : {false, true}) {
    SCOPED_TRACE(via_background ? "via the background" : "in the foreground");
    pty_session p(job_control);
    const int entry_row = open_entry(p);
    const std::vector<std::string> before = picture(p);
    p.send_signal(SIGTSTP);
    ASSERT_TRUE(p.wait_stopped());
    EXPECT_EQ(p.stopped_by(), SIGTSTP);
    expect_handed_back(p, entry_row);
    // The shell's own line over it.
    p.draw_over("\x1b[0m\x1b[2J\x1b[Hshell$ ");
    if (via_background) {
      p.to_background();
      p.send_signal(SIGCONT);
      usleep(300000);
      EXPECT_EQ(p.stopped_by(), 0) << "stopped in the background";
      EXPECT_TRUE(p.shows("shell$")) << "drawn from the background";
      EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "");
      p.to_foreground();
    }
    const std::size_t stopped_at = p.output().size();
    p.send_signal(SIGCONT);
    ASSERT_TRUE(p.wait_for_text(entry_text));
    ASSERT_TRUE(p.settle());
    EXPECT_EQ(picture(p), before);
    EXPECT_TRUE(raw(p.modes_now()));
    EXPECT_NE(p.output().find("\x1b[?7l", stopped_at), std::string::npos) << "autowrap not off again";
    p.type("3");  // a single key acts at once
    ASSERT_TRUE(p.wait_for_text("R1(в Омах)= 123"));
    p.type("\x1c");
    EXPECT_EQ(p.wait_exit(), 255);
    EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "");
    EXPECT_EQ(p.stops(), 1);
  }
}

// Stopped and continued again and again, with resizes before the stop,
// while stopped and just after the continue: each stop hands the terminal
// back as the first did, each continue takes it again and repaints exactly
// for the size of the moment.
TEST(JobControl, EveryStopOfManyHandsTheTerminalBack) {
  pty_session p(job_control);
  const int entry_row = open_entry(p);
  const std::vector<std::string> before = picture(p);
  struct resize_at {
    bool before_the_stop, while_stopped, after_the_continue;
  };
  const resize_at stops[] = {{false, false, false}, {true, true, false}, {false, true, true}};
  for (const resize_at& r : stops) {
    SCOPED_TRACE("stop " + std::to_string(p.stops() + 1));
    if (r.before_the_stop) p.resize(70, 20);
    p.send_signal(SIGTSTP);
    ASSERT_TRUE(p.wait_stopped());
    if (r.before_the_stop) p.resize(80, 25);
    expect_handed_back(p, entry_row);
    if (r.while_stopped) {
      p.resize(100, 30);
      p.resize(80, 25);
    }
    p.draw_over("\x1b[0m\x1b[2J\x1b[Hshell$ ");
    p.send_signal(SIGCONT);
    if (r.after_the_continue) {
      p.resize(60, 20);
      p.resize(80, 25);
    }
    ASSERT_TRUE(p.wait_until([&] { return !p.shows("shell$") && p.shows(entry_text); }));
    ASSERT_TRUE(p.settle());
    EXPECT_EQ(picture(p), before);
    EXPECT_TRUE(raw(p.modes_now()));
  }
  EXPECT_EQ(p.stops(), 3);
  p.type("3");
  ASSERT_TRUE(p.wait_for_text("R1(в Омах)= 123"));
  p.type("\x1c");
  EXPECT_EQ(p.wait_exit(), 255);
  EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "");
}

// An ending signal sent while stopped, then the continue (as the shell's
// kill does): the run ends with 255 at once, wherever it is continued, and
// never stops again on the way, for changing the terminal's modes from the
// background. The terminal is left as it was: handed back at a job-control
// stop; after a stop that cannot be caught, as the shell keeps it.
TEST(JobControl, AnEndingSignalWhileStoppedEndsTheRunWithoutAnotherStop) {
  struct end_case {
    const char* name;
    int stop;
    bool in_background;
    int ending;
  };
  const end_case cases[] = {
      {"TSTP, TERM in the foreground", SIGTSTP, false, SIGTERM},
      {"TSTP, TERM in the background", SIGTSTP, true, SIGTERM},
      {"TSTP, INT in the background", SIGTSTP, true, SIGINT},
      {"TSTP, HUP in the background", SIGTSTP, true, SIGHUP},
      {"STOP, TERM in the background", SIGSTOP, true, SIGTERM},
  };
  for (const end_case& c : cases) {
    SCOPED_TRACE(c.name);
    pty_session p(job_control);
    open_entry(p);
    p.send_signal(c.stop);
    ASSERT_TRUE(p.wait_stopped());
    if (c.in_background) p.to_background();
    // The shell's modes meanwhile, which the program must not touch.
    termios shell = p.modes_before();
    shell.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    p.set_modes(shell);
    const std::size_t written = p.output().size();
    p.send_signal(c.ending);
    p.send_signal(SIGCONT);
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(p.wait_exit(1000), 255);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));
    EXPECT_EQ(p.stops(), 1);
    EXPECT_EQ(compare_modes(shell, p.modes_now()), "");
    EXPECT_EQ(p.output().size(), written) << "wrote to the terminal after the stop";
  }
}

// Moved to the background without a stop (the terminal's foreground given
// to another group), then ended: the end touches neither the modes nor the
// foreground's program, and never stops for changing them.
TEST(JobControl, EndedInTheBackgroundWithoutAStopLeavesTheModesAlone) {
  pty_session p(job_control);
  open_entry(p);
  p.to_background();
  termios shell = p.modes_before();
  shell.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  p.set_modes(shell);
  p.send_signal(SIGTERM);
  EXPECT_EQ(p.wait_exit(1000), 255);
  EXPECT_EQ(p.stops(), 0);
  EXPECT_EQ(compare_modes(shell, p.modes_now()), "");
}

// Continued in the background and left there: it waits, neither stopped
// for the terminal nor writing to it, until an ending signal comes.
TEST(JobControl, ContinuedInTheBackgroundItWaitsUntouchedUntilTheEnd) {
  pty_session p(job_control);
  open_entry(p);
  p.send_signal(SIGTSTP);
  ASSERT_TRUE(p.wait_stopped());
  p.to_background();
  const std::size_t written = p.output().size();
  p.send_signal(SIGCONT);
  for (int i = 0; i < 3; ++i) {
    usleep(200000);
    p.send_signal(SIGWINCH);  // a resize meanwhile: nothing is drawn yet
  }
  EXPECT_EQ(p.stopped_by(), 0);
  EXPECT_EQ(p.output().size(), written);
  EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "");
  p.send_signal(SIGTERM);
  EXPECT_EQ(p.wait_exit(1000), 255);
  EXPECT_EQ(p.stops(), 1);
  EXPECT_EQ(p.output().size(), written);
}

// With no shell to continue it (the program leads its own session, its
// process group orphaned), the kernel drops the stop: the terminal is handed
// back and taken again at once, and the run goes on.
TEST(JobControl, WithNoShellTheStopIsDroppedAndTheRunGoesOn) {
  pty_session p;
  const int entry_row = open_entry(p);
  const std::vector<std::string> before = picture(p);
  const std::size_t sent_at = p.output().size();
  p.send_signal(SIGTSTP);
  ASSERT_TRUE(p.wait_until([&] { return p.output().find("\x1b[?7l", sent_at) != std::string::npos; }));
  ASSERT_TRUE(p.settle());
  EXPECT_EQ(picture(p), before);
  EXPECT_TRUE(raw(p.modes_now()));
  p.type("3");
  ASSERT_TRUE(p.wait_for_text("R1(в Омах)= 123"));
  EXPECT_EQ(p.terminal().cursor_row() + 1, entry_row);
  p.type("\x1c");
  EXPECT_EQ(p.wait_exit(), 255);
}

// A stop that the parent has set to be ignored stays ignored, as it would
// without the terminal: nothing is handed back.
TEST(JobControl, AnIgnoredStopStaysIgnored) {
  pty_session p(std::vector<std::string>{"/bin/sh", "-c", "trap '' TSTP; exec \"$0\"", ZOR_BINARY}, 80, 25);
  open_entry(p);
  const std::size_t sent_at = p.output().size();
  p.send_signal(SIGTSTP);
  p.settle(200);
  EXPECT_EQ(p.output().size(), sent_at);
  EXPECT_TRUE(raw(p.modes_now()));
  p.type("\x1c");
  EXPECT_EQ(p.wait_exit(), 255);
}

}  // namespace
}  // namespace zor::testing
