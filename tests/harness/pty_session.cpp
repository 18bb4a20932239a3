#include "pty_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace zor::testing {
namespace {

using clock_type = pty_session::clock_type;

// Never negative, because poll takes a negative timeout as waiting for ever. Part milliseconds are
// cut off, so 0.9 ms left already counts as 0, which the callers treat as expired.
int ms_left(clock_type::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// The modes a new terminal has, to start the program with and compare to.
termios fresh_modes() {
  // The pair is opened without a termios argument, so the slave carries the system's defaults. It
  // serves only to read them and is closed again.
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
  termios t{};
  tcgetattr(slave, &t);
  close(slave);
  close(master);
  return t;
}

// What the session leader tells the harness.
struct report {
  enum kind_type : int { started, status, answered } kind;
  int value;  // started: the program's pid; status: a wait status
};

// A report is far smaller than PIPE_BUF, so the pipe takes it whole and the reader never sees half
// of one. Only an interrupted write is tried again.
void send_report(int fd, report r) {
  while (write(fd, &r, sizeof r) < 0 && errno == EINTR) {
  }
}

// The session leader under job control, standing for the shell: it starts
// the program in a process group of its own and makes that the terminal's
// foreground group, reports each change of the program's state, and moves
// the terminal's foreground when told: 'b' to its own group, 'f' back to
// the program's. Runs in the forked child; only system calls.
[[noreturn]] void lead_session(char* const* argv, int reports, int commands) {
  // A shell ignores these itself; the program gets their defaults back.
  const int shell_ignores[] = {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT, SIGHUP};
  // With SIGTTOU at its default, tcsetpgrp called from a background group would stop the caller,
  // and the leader is in the background whenever the program has the terminal.
  for (const int number : shell_ignores) signal(number, SIG_IGN);
  const pid_t program = fork();
  if (program < 0) _exit(127);
  if (program == 0) {
    setpgid(0, 0);
    // Done while SIGTTOU is still ignored, since the new group is not in the foreground yet. The
    // defaults come back just before the exec because ignored signals stay ignored across it.
    tcsetpgrp(STDIN_FILENO, getpid());
    for (const int number : shell_ignores) signal(number, SIG_DFL);
    execvp(argv[0], argv);
    std::perror("exec");
    _exit(127);
  }
  // Both sides set the group, as a shell does: whichever comes first.
  setpgid(program, program);
  tcsetpgrp(STDIN_FILENO, program);
  send_report(reports, {report::started, program});
  for (;;) {
    pollfd p{commands, POLLIN, 0};
    // The short timeout lets one loop serve both sources: a command wakes it at once, and a change
    // in the program's state is noticed within about 2 ms.
    poll(&p, 1, 2);
    if (p.revents != 0) {
      char command = 0;
      if (read(commands, &command, 1) != 1) {
        // The harness has gone.
        kill(program, SIGKILL);
        _exit(0);
      }
      tcsetpgrp(STDIN_FILENO, command == 'b' ? getpgrp() : program);
      // Sent after the foreground has moved, so a harness that has seen the answer can rely on the
      // change.
      send_report(reports, {report::answered, 0});
    }
    int status = 0;
    // WUNTRACED and WCONTINUED make stops and continues show up as well as the end; WNOHANG keeps
    // the loop free for commands.
    if (waitpid(program, &status, WNOHANG | WUNTRACED | WCONTINUED) == program) {
      send_report(reports, {report::status, status});
      if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(0);
    }
  }
}

}  // namespace

pty_session::pty_session(int columns, int rows, const char* term, const char* lang, const char* locale_path)
    : pty_session(ZOR_BINARY, columns, rows, term, lang, locale_path) {}

pty_session::pty_session(const char* program, int columns, int rows, const char* term, const char* lang,
                         const char* locale_path)
    : pty_session(std::vector<std::string>{program}, columns, rows, term, lang, locale_path) {}

// The model takes rows first, the reverse of this parameter order. The modes in before_ are both
// given to the new terminal and kept for a later comparison.
pty_session::pty_session(const std::vector<std::string>& command, int columns, int rows, const char* term,
                         const char* lang, const char* locale_path)
    : vt_(rows, columns), before_(fresh_modes()) {
  start(command, columns, rows, term, lang, locale_path);
}

pty_session::pty_session(job_control_t, int columns, int rows)
    : vt_(rows, columns), before_(fresh_modes()), job_control_(true) {
  start({ZOR_BINARY}, columns, rows, "xterm-256color", "C.UTF-8", nullptr);
}

void pty_session::start(const std::vector<std::string>& command, int columns, int rows, const char* term,
                        const char* lang, const char* locale_path) {
  if (command.empty()) throw std::invalid_argument("pty_session: no command");
  // Built before the fork: the child only execs.
  std::vector<char*> argv;
  // The pointers lead into the strings of `command`, which must stay alive and unchanged until the
  // exec.
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(columns);
  ws.ws_row = static_cast<unsigned short>(rows);
  int reports[2] = {-1, -1}, commands[2] = {-1, -1};
  // Made before the fork so that both processes hold them; close-on-exec keeps them out of the
  // program itself.
  if (job_control_ && (pipe2(reports, O_CLOEXEC) != 0 || pipe2(commands, O_CLOEXEC) != 0)) {
    throw std::runtime_error("pipe2");
  }
  started_at_ = clock_type::now();
  child_ = forkpty(&master_, nullptr, &before_, &ws);
  if (child_ < 0) throw std::runtime_error("forkpty");
  if (child_ == 0) {
    setenv("TERM", term, 1);
    setenv("LANG", lang, 1);
    if (locale_path != nullptr) setenv("LOCPATH", locale_path, 1);
    // LC_ALL and LC_CTYPE take precedence over LANG, so inherited values would defeat `lang`. The
    // others would carry facts about the harness's own terminal into the program.
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    unsetenv("COLORTERM");
    unsetenv("LINES");
    unsetenv("COLUMNS");
    if (job_control_) lead_session(argv.data(), reports[1], commands[0]);
    execvp(argv[0], argv.data());
    std::perror("exec");
    _exit(127);
  }
  // Non-blocking, because read_output reads until nothing is left and type must be able to turn to
  // reading when a write cannot go on.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK | O_CLOEXEC);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  program_ = child_;
  if (!job_control_) return;
  close(reports[1]);
  close(commands[0]);
  reports_ = reports[0];
  commands_ = commands[1];
  report first{};
  pollfd p{reports_, POLLIN, 0};
  // This read relies on the pipe still being blocking and on `started` being the first report.
  // Non-blocking mode is set only afterwards, for take_reports.
  if (poll(&p, 1, 3000) != 1 || read(reports_, &first, sizeof first) != sizeof first || first.kind != report::started) {
    throw std::runtime_error("pty_session: the session leader did not start the program");
  }
  program_ = first.value;
  fcntl(reports_, F_SETFL, fcntl(reports_, F_GETFL) | O_NONBLOCK);
}

pty_session::~pty_session() {
  // Reaping first avoids signalling a process that has already ended. Under job control the
  // program is a separate process and is killed on its own, before its leader; SIGKILL also ends a
  // stopped one.
  if (child_ > 0 && !reap()) {
    if (job_control_) kill(program_, SIGKILL);
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (reports_ >= 0) close(reports_);
  if (commands_ >= 0) close(commands_);
}

// Takes in what the program wrote, waiting up to `timeout_ms` for the first
// bytes; true if any came.
bool pty_session::pump(int timeout_ms, bool digest) {
  const bool got = read_output(timeout_ms);
  // Starts where the model left off, so bytes held back by earlier calls with `digest` false go in
  // first and in order. With 300 bytes in and 100 digested, the last 200 are fed.
  if (digest && digested_ < output_.size()) {
    vt_.feed(std::string_view(output_).substr(digested_));
    digested_ = output_.size();
  }
  return got;
}

bool pty_session::read_output(int timeout_ms) {
  if (master_ < 0) return false;
  if (!reading_) {
    // Sleeps the whole timeout so that the callers' loops keep their pace while the output is
    // stalled.
    usleep(static_cast<useconds_t>(timeout_ms) * 1000);
    return false;
  }
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  // Everything there is, read before the model digests any of it, so that
  // the arrival times are not held up by the model.
  const std::size_t first = output_.size();
  char buffer[8192];
  bool would_block = false;
  for (;;) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      last_output_at_ = clock_type::now();
      output_.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EAGAIN means drained but still open. After a hangup poll returns at once, so without the
    // pause below the callers' loops would spin.
    would_block = n < 0 && errno == EAGAIN;
    break;
  }
  const bool got = output_.size() > first;
  // EIO: the program's side is closed; nothing more will come.
  if (!got && !would_block) usleep(1000);
  return got;
}

void pty_session::type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return;
    } else if (reap()) {
      return;  // the program has ended: nobody will read the rest
    } else {
      // The program may itself be stuck writing output that nobody has read; taking it in lets the
      // program get back to reading keys.
      pump(5);
    }
  }
}

bool pty_session::settle(int quiet_ms, int limit_ms) {
  const auto deadline = clock_type::now() + std::chrono::milliseconds(limit_ms);
  // Each arrival starts the quiet time afresh. With 40 ms, output at 30 ms and 65 ms keeps it
  // waiting until about 105 ms. The limit is checked only after output has come.
  while (pump(quiet_ms)) {
    if (ms_left(deadline) == 0) return false;
  }
  return true;
}

bool pty_session::wait_for_output(std::size_t total, int limit_ms) {
  const auto deadline = clock_type::now() + std::chrono::milliseconds(limit_ms);
  // The model digests the bytes only once they are all in, so that it does
  // not hold up the reading of the last ones.
  while (output_.size() < total) {
    if (ms_left(deadline) == 0 || master_ < 0) break;
    pump(std::min(ms_left(deadline), 20), false);
  }
  // Feeds the model whatever was held back, also when the limit has passed or nothing new arrives.
  pump(0);
  return output_.size() >= total;
}

// Looks at one row at a time, so text that wraps onto the next row is not found.
bool pty_session::shows(std::string_view utf8) const {
  for (int r = 0; r < vt_.rows(); ++r) {
    if (vt_.row_text(r).find(utf8) != std::string::npos) return true;
  }
  return false;
}

bool pty_session::wait_until(const std::function<bool()>& done, int limit_ms) {
  const auto deadline = clock_type::now() + std::chrono::milliseconds(limit_ms);
  for (;;) {
    if (done()) {
      settle(10, limit_ms);  // the rest of the same frame
      return true;
    }
    if (ms_left(deadline) == 0) return false;
    // Once the program has ended and all it wrote is in, nothing more can
    // come: the wait is over.
    if (reap() && !pump(0)) return done();
    pump(std::min(ms_left(deadline), 20));
  }
}

bool pty_session::wait_for_text(std::string_view utf8, int limit_ms) {
  return wait_until([&] { return shows(utf8); }, limit_ms);
}

void pty_session::resize(int columns, int rows) {
  // The model changes first, so that what the program redraws on SIGWINCH lands on a screen of the
  // new size.
  vt_.resize(rows, columns);
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(columns);
  ws.ws_row = static_cast<unsigned short>(rows);
  ioctl(master_, TIOCSWINSZ, &ws);
}

void pty_session::close_terminal() {
  if (master_ >= 0) close(master_);
  // The mark makes later reads return at once and keeps the destructor from closing the descriptor
  // twice.
  master_ = -1;
}

// On Linux both sides of a pseudo-terminal share the slave's modes, so setting them through the
// master changes what the program sees; modes_now reads them the same way.
void pty_session::set_modes(const termios& t) { tcsetattr(master_, TCSANOW, &t); }

void pty_session::send_signal(int number) { kill(program_, number); }

void pty_session::command_leader(char command) {
  if (!job_control_) throw std::logic_error("pty_session: not under job control");
  const int before = answered_;
  if (write(commands_, &command, 1) != 1) throw std::runtime_error("pty_session: the session leader is gone");
  const auto deadline = clock_type::now() + std::chrono::milliseconds(3000);
  // The count moves when reap takes in the leader's answer. Pumping meanwhile keeps the program's
  // output flowing.
  while (answered_ == before) {
    if (ms_left(deadline) == 0 || reap()) throw std::runtime_error("pty_session: the session leader did not answer");
    pump(2);
  }
}

void pty_session::to_background() { command_leader('b'); }
void pty_session::to_foreground() { command_leader('f'); }

bool pty_session::wait_stopped(int limit_ms) {
  const auto deadline = clock_type::now() + std::chrono::milliseconds(limit_ms);
  for (;;) {
    // A program that ends instead of stopping gives false without waiting out the limit.
    if (reap()) return false;
    if (stopped_by_ != 0) {
      // All it wrote before the stop is there to read.
      while (pump(5)) {
      }
      return true;
    }
    if (ms_left(deadline) == 0) return false;
    pump(5);
  }
}

void pty_session::take_reports() {
  report r{};
  // Empties the pipe and applies the reports in order. A stop and a continue taken in one call
  // leave stopped_by_ at 0 but stops_ one higher.
  while (read(reports_, &r, sizeof r) == sizeof r) {
    if (r.kind == report::answered) {
      ++answered_;
      continue;
    }
    const int status = r.value;
    if (WIFSTOPPED(status)) {
      stopped_by_ = WSTOPSIG(status);
      ++stops_;
    }
    if (WIFCONTINUED(status)) stopped_by_ = 0;
    if (WIFEXITED(status)) exit_result_ = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
      ended_by_signal_ = WTERMSIG(status);
      exit_result_ = 128 + WTERMSIG(status);
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      exited_ = true;
      stopped_by_ = 0;
      waitpid(child_, nullptr, 0);  // the leader ends with the program
    }
  }
}

long pty_session::cpu_ticks() const {
  const std::string path = "/proc/" + std::to_string(program_) + "/stat";
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return -1;
  char text[1024] = {};
  const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  // Fields 14 and 15, user and system time, counted after the command name.
  const char* p = std::strrchr(text, ')');
  if (p == nullptr || n == 0) return -1;
  long utime = 0, stime = 0;
  // The name may itself hold spaces or parentheses, so counting starts after the last ')'.
  // Skipping ") " leads to field 3, and the eleven discarded items cover fields 3 to 13.
  if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime, &stime) != 2) return -1;
  return utime + stime;
}

long pty_session::peak_resident_kib() const {
  const std::string path = "/proc/" + std::to_string(program_) + "/status";
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return -1;
  // Stays -1 when no VmHWM line turns up, as for a process that has ended but is not yet reaped.
  long kib = -1;
  char line[256];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  }
  std::fclose(f);
  return kib;
}

bool pty_session::reap() {
  // An exit status can be collected only once, so the result is remembered and later calls answer
  // from it.
  if (exited_) return true;
  if (job_control_) {
    take_reports();
    return exited_;
  }
  int status = 0;
  if (waitpid(child_, &status, WNOHANG) != child_) return false;
  exited_ = true;
  if (WIFEXITED(status)) exit_result_ = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    ended_by_signal_ = WTERMSIG(status);
    // The shell's convention: a program killed by SIGKILL, signal 9, gives 137.
    exit_result_ = 128 + WTERMSIG(status);
  }
  return true;
}

std::optional<int> pty_session::wait_exit(int limit_ms) {
  const auto deadline = clock_type::now() + std::chrono::milliseconds(limit_ms);
  for (;;) {
    if (reap()) {
      // Takes in the last output even after stop_reading. Until the end the stall stays in force,
      // so a program blocked on writing runs into the limit.
      reading_ = true;
      while (pump(0)) {
      }
      return exit_result_;
    }
    if (ms_left(deadline) == 0) return std::nullopt;
    // The extra sleep matters once the terminal is closed, when pump returns without waiting.
    if (!pump(5)) usleep(2000);
  }
}

termios pty_session::modes_now() const {
  termios t{};
  tcgetattr(master_, &t);
  return t;
}

std::string compare_modes(const termios& want, const termios& got) {
  std::string out;
  char line[128];
  auto field = [&](const char* name, unsigned long w, unsigned long g) {
    if (w == g) return;
    std::snprintf(line, sizeof line, "%s: want %#lo, got %#lo\n", name, w, g);
    out += line;
  };
  field("c_iflag", want.c_iflag, got.c_iflag);
  field("c_oflag", want.c_oflag, got.c_oflag);
  field("c_cflag", want.c_cflag, got.c_cflag);
  field("c_lflag", want.c_lflag, got.c_lflag);
  field("c_line", want.c_line, got.c_line);
  field("ispeed", cfgetispeed(&want), cfgetispeed(&got));
  field("ospeed", cfgetospeed(&want), cfgetospeed(&got));
  for (int i = 0; i < NCCS; ++i) {
    std::snprintf(line, sizeof line, "c_cc[%d]", i);
    // Copied out because `field` formats its message into the same buffer. A difference reads like
    // "c_cc[6]: want 01, got 0", in octal.
    const std::string name = line;
    field(name.c_str(), want.c_cc[i], got.c_cc[i]);
  }
  return out;
}

}  // namespace zor::testing
