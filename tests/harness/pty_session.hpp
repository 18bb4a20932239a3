// Runs the built program on a pseudo-terminal, as a user's terminal would:
// its output goes into a model terminal, keys are typed into it, and the
// window can be resized or closed.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vterm_model.hpp"

namespace zor::testing {

// Asks for a session under job control, as under a shell: a session leader
// standing for the shell starts the program in a process group of its own
// and makes that the terminal's foreground group.
struct job_control_t {
  explicit job_control_t() = default;
};
inline constexpr job_control_t job_control{};

class pty_session {
 public:
  // Starts the program on a terminal of `columns` x `rows`, with TERM=`term`
  // and LANG=`lang`, its locales looked up in `locale_path` when given.
  explicit pty_session(int columns = 80, int rows = 25, const char* term = "xterm-256color",
                       const char* lang = "C.UTF-8", const char* locale_path = nullptr);
  // The same for another program, given by its path.
  pty_session(const char* program, int columns, int rows, const char* term = "xterm-256color",
              const char* lang = "C.UTF-8", const char* locale_path = nullptr);
  // The same for a command line: a program, looked up on PATH, and its
  // arguments; such as an emulator and the program built for its processor.
  pty_session(const std::vector<std::string>& command, int columns, int rows, const char* term = "xterm-256color",
              const char* lang = "C.UTF-8", const char* locale_path = nullptr);
  // The built program under job control.
  explicit pty_session(job_control_t, int columns = 80, int rows = 25);
  ~pty_session();
  pty_session(const pty_session&) = delete;
  pty_session& operator=(const pty_session&) = delete;

  void type(std::string_view bytes);
  // Takes in output until none comes for `quiet_ms`; false if output was
  // still coming after `limit_ms`.
  bool settle(int quiet_ms = 40, int limit_ms = 3000);
  // Takes in output until `utf8` stands somewhere on the screen.
  bool wait_for_text(std::string_view utf8, int limit_ms = 3000);
  bool shows(std::string_view utf8) const;
  // Takes in output until `done` holds.
  bool wait_until(const std::function<bool()>& done, int limit_ms = 3000);

  // Changes the window size, as a user dragging the window does.
  void resize(int columns, int rows);
  void close_terminal();
  // What another program (the shell) would do to the terminal meanwhile:
  // draw on it, change its modes.
  void draw_over(std::string_view bytes) { vt_.feed(bytes); }
  void set_modes(const termios& t);
  // To the program itself.
  void send_signal(int number);

  // Under job control: the shell's group takes the terminal's foreground,
  // leaving the program in the background; and the program's group gets it
  // back, as the shell's fg does before it continues the program.
  void to_background();
  void to_foreground();
  // Takes in output until the program has been stopped; false after
  // `limit_ms`. Under job control only.
  bool wait_stopped(int limit_ms = 3000);
  // The signal that stopped the program last; 0 while it runs. Under job
  // control only.
  int stopped_by() {
    reap();
    return stopped_by_;
  }
  // How many times the program has been stopped so far. Under job control
  // only.
  int stops() {
    reap();
    return stops_;
  }
  // Processor time the program has used so far, in clock ticks.
  long cpu_ticks() const;
  // The program's peak resident memory so far, in KiB; -1 if unknown.
  long peak_resident_kib() const;
  pid_t pid() const { return program_; }

  using clock_type = std::chrono::steady_clock;
  // When the program was started, and when the last of its output was read
  // (taken as the bytes arrive, before the model terminal digests them).
  clock_type::time_point started_at() const { return started_at_; }
  clock_type::time_point last_output_at() const { return last_output_at_; }
  // Takes in output until `total` bytes have come in all; false after
  // `limit_ms`.
  bool wait_for_output(std::size_t total, int limit_ms = 3000);

  // Sends nothing for a while: as a terminal that stalls the output, the
  // program's writes pile up unread.
  void stop_reading() { reading_ = false; }
  // Waits for the program to end, taking in its last output; the exit code,
  // 128 + the signal for a killed one, or nothing after `limit_ms`.
  std::optional<int> wait_exit(int limit_ms = 3000);
  // After `wait_exit`: the signal that ended the program, 0 if it exited.
  int ended_by_signal() const { return ended_by_signal_; }

  const vterm_model& terminal() const { return vt_; }
  // Row (from 1) as UTF-8, the terminal's full width.
  std::string row(int row) const { return vt_.row_text(row - 1); }
  // Every byte the program sent.
  const std::string& output() const { return output_; }
  // The terminal's modes before the start and now.
  const termios& modes_before() const { return before_; }
  termios modes_now() const;

 private:
  // `digest`: feed the model too; otherwise the bytes wait for a later pump.
  bool pump(int timeout_ms, bool digest = true);
  bool read_output(int timeout_ms);
  // Takes the program's exit status if it has ended; true then.
  bool reap();
  void start(const std::vector<std::string>& command, int columns, int rows, const char* term, const char* lang,
             const char* locale_path);
  // Under job control: takes the leader's reports of the program's state.
  void take_reports();
  void command_leader(char command);

  vterm_model vt_;
  termios before_{};
  int master_ = -1;
  pid_t child_ = -1;    // the process on the terminal: the program or its session leader
  pid_t program_ = -1;  // the program
  bool job_control_ = false;
  int reports_ = -1;   // under job control: the leader's reports, and
  int commands_ = -1;  // what it is told to do
  int answered_ = 0;   // commands the leader has carried out
  int stopped_by_ = 0;
  int stops_ = 0;
  bool exited_ = false;
  int ended_by_signal_ = 0;
  std::optional<int> exit_result_;
  bool reading_ = true;
  std::string output_;
  std::size_t digested_ = 0;  // how much of the output the model has taken
  clock_type::time_point started_at_{};
  clock_type::time_point last_output_at_{};
};

// Equal modes, field by field; empty when equal, else what differs.
std::string compare_modes(const termios& want, const termios& got);

}  // namespace zor::testing
