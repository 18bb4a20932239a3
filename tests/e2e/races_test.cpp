// The terminal handed back in the races of a run's last moments and of its
// company: two copies of the program on one terminal in one process group,
// a Ctrl-C flood over the end of a run, keys typed just before the user
// break.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "landmarks.hpp"
#include "pty_session.hpp"

namespace zor::testing {
namespace {

bool raw(const termios& t) { return (t.c_lflag & (ICANON | ECHO | ISIG)) == 0; }

std::size_t count_of(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whether `pid` has ended: gone, or a zombie its parent has yet to reap.
bool ended(pid_t pid) {
  const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t name_end = stat.rfind(')');
  return name_end == std::string::npos || stat.compare(name_end + 2, 1, "Z") == 0;
}

bool wait_ended(pty_session& p, pid_t pid) {
  return p.wait_until([pid] { return ended(pid); });
}

// The copies the shell started, first and second in the pipeline, once both
// run the program.
struct copies {
  pid_t first = -1;
  pid_t second = -1;
};

bool runs_the_program(pid_t pid) {
  char exe[4096] = {};
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  return readlink(link.c_str(), exe, sizeof exe - 1) > 0 && std::string(exe) == ZOR_BINARY;
}

copies copies_of(pid_t shell) {
  const std::string tid = std::to_string(shell);
  std::istringstream children(read_text("/proc/" + tid + "/task/" + tid + "/children"));
  copies found;
  for (pid_t pid; children >> pid;) {
    if (!runs_the_program(pid)) continue;
    char target[256] = {};
    const std::string out = "/proc/" + std::to_string(pid) + "/fd/1";
    const bool writes_the_pipe =
        readlink(out.c_str(), target, sizeof target - 1) > 0 && std::string(target).starts_with("pipe:");
    (writes_the_pipe ? found.first : found.second) = pid;
  }
  return found;
}

// The tests' comparison of modes, which every test of a hand-back relies on,
// sees a change in any one field.
TEST(ModeComparison, SeesAChangeInEachField) {
  termios base{};
  cfmakeraw(&base);
  cfsetspeed(&base, B38400);
  const auto changed = [&base](auto change) {
    termios t = base;
    change(t);
    return compare_modes(base, t);
  };
  EXPECT_EQ(compare_modes(base, base), "");
  EXPECT_NE(changed([](termios& t) { t.c_iflag |= ICRNL; }), "");
  EXPECT_NE(changed([](termios& t) { t.c_oflag |= OPOST; }), "");
  EXPECT_NE(changed([](termios& t) { t.c_cflag |= PARENB; }), "");
  EXPECT_NE(changed([](termios& t) { t.c_lflag |= ECHO; }), "");
  EXPECT_NE(changed([](termios& t) { t.c_cc[VINTR] ^= 1; }), "");
  EXPECT_NE(changed([](termios& t) { cfsetspeed(&t, B9600); }), "");
}

// `zor | zor` as a shell without job control runs it: both copies in the
// shell's process group, the terminal's foreground. The second starts once
// the first has made the terminal raw, as it does when the shell happens to
// start it a moment later, and so finds the first one's modes.
class two_copies {
 public:
  two_copies()
      : go_(go_path()),
        p_(std::vector<std::string>{"/bin/sh", "-c",
                                    "\"$0\" | { while [ ! -e \"$1\" ]; do sleep 0.01; done; exec \"$0\"; }", ZOR_BINARY,
                                    go_},
           80, 25) {}
  ~two_copies() { std::filesystem::remove_all(std::filesystem::path(go_).parent_path()); }

  pty_session& session() { return p_; }

  // Both running, the second on the first one's modes.
  copies start_both() {
    EXPECT_TRUE(p_.wait_until([&] { return count_of(p_.output(), "\x1b[?7l") == 1; }));
    EXPECT_TRUE(p_.wait_for_text(banner_text));
    EXPECT_TRUE(raw(p_.modes_now()));
    EXPECT_NE(compare_modes(p_.modes_before(), p_.modes_now()), "") << "the comparison sees raw modes";
    std::ofstream(go_.c_str()).put('\n');
    copies c;
    EXPECT_TRUE(p_.wait_until([&] {
      c = copies_of(p_.pid());
      return c.second > 0 && count_of(p_.output(), "\x1b[?7l") == 2;
    }));
    return c;
  }

 private:
  static std::string go_path() {
    char dir[] = "/tmp/zor-copies-XXXXXX";
    return std::string(mkdtemp(dir) != nullptr ? dir : "/nonexistent") + "/go";
  }

  std::string go_;
  pty_session p_;
};

// Whichever copy ends first, the terminal is left with the modes the first
// found; the second, which found them raw, never hands those back, and
// learns the user's from the first one's hand-back when it takes the
// terminal again (here after a stop that no shell continues: the kernel
// drops it, and the copy takes the terminal again at once).
TEST(TwoCopies, LeaveTheModesAsTheFirstFoundThemInEitherOrder) {
  struct order_case {
    const char* name;
    bool first_ends_first;
    bool stop_between;
  };
  const order_case cases[] = {
      {"the first copy ends first", true, false},
      {"the second copy ends first", false, false},
      {"the first ends, the second is stopped, then ends", true, true},
  };
  for (const order_case& c : cases) {
    SCOPED_TRACE(c.name);
    two_copies run;
    pty_session& p = run.session();
    const copies both = run.start_both();
    ASSERT_GT(both.first, 0);
    ASSERT_GT(both.second, 0);
    const pid_t earlier = c.first_ends_first ? both.first : both.second;
    const pid_t later = c.first_ends_first ? both.second : both.first;
    kill(earlier, SIGTERM);
    ASSERT_TRUE(wait_ended(p, earlier));
    if (c.stop_between) {
      EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "");
      const std::size_t sent_at = p.output().size();
      kill(later, SIGTSTP);
      ASSERT_TRUE(p.wait_until([&] { return p.output().find("\x1b[?7l", sent_at) != std::string::npos; }));
      EXPECT_TRUE(raw(p.modes_now())) << "the modes it learned made raw for its own keys";
    }
    kill(later, SIGTERM);
    EXPECT_TRUE(p.wait_exit().has_value());
    EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "");
  }
}

// A Ctrl-C typed over and over as a run-time error ends the run: once the
// modes are handed back it would be a SIGINT, which must neither kill the
// process nor cut off its message. The message goes to a file: on the
// terminal, each Ctrl-C in its own modes discards the output that the
// terminal has not taken in yet, which no program can prevent.
TEST(LastMoments, ACtrlCFloodKeepsTheExitCodeAndTheMessage) {
  char dir[] = "/tmp/zor-flood-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::unique_ptr<char, void (*)(char*)> removed(dir, [](char* d) { std::filesystem::remove_all(d); });
  const std::string out = std::string(dir) + "/out";
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    pty_session p(std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" >\"$1\"", ZOR_BINARY, out}, 80, 25);
    ASSERT_NO_FATAL_FAILURE(open_main_menu(p));
    p.type("la");
    ASSERT_TRUE(p.wait_for_text(r1_prompt));
    p.type("1,5");
    ASSERT_TRUE(p.wait_for_text("R1(в Омах)= 1,5"));
    p.type("\r");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!p.wait_exit(1).has_value() && std::chrono::steady_clock::now() < until) p.type("\x03\x03\x03\x03");
    EXPECT_EQ(p.wait_exit(), 106);
    EXPECT_EQ(p.ended_by_signal(), 0);
    const std::string message = read_text(out);
    EXPECT_TRUE(message.starts_with("Ошибка выполнения 106 по адресу ") && message.ends_with(".\r\n")) << message;
    EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "");
  }
}

// Keys typed while the program could not read them, then a break from a
// signal: the keys are dropped with the break, not left for the shell to
// read as a command.
TEST(LastMoments, KeysTypedAheadOfABreakAreNotLeftForTheShell) {
  pty_session p(
      std::vector<std::string>{"/bin/sh", "-c", "\"$0\"; IFS= read -r line; echo \"left:[$line]\"", ZOR_BINARY}, 80,
      25);
  ASSERT_NO_FATAL_FAILURE(open_main_menu(p));
  const pid_t program = copies_of(p.pid()).second;  // the one copy, on the terminal
  ASSERT_GT(program, 0);
  kill(program, SIGSTOP);
  usleep(20000);
  p.type("xyz");
  kill(program, SIGINT);
  kill(program, SIGCONT);
  ASSERT_TRUE(p.wait_until([program] { return ended(program); }));
  p.type("\r");
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_NE(p.output().find("left:[]"), std::string::npos) << p.output().substr(p.output().size() - 100);
}

// A key typed just before the user break, both held while the program
// could not read them, and then found together at the key wait: the break
// ends the run and the key does nothing, not even the scan code half of a
// key without a character code.
TEST(LastMoments, AKeyHeldBeforeTheBreakDoesNotAct) {
  struct key_case {
    const char* name;
    const char* key;
    bool at_an_entry;
    const char* never_shown;
    const char* with_the_break;  // the row of the wait once the break is taken
  };
  const key_case cases[] = {
      {"S at the main menu", "s", false, "R1(в Омах-Om)= ", "^C"},
      {"Del at the main menu", "\x1b[3~", false, wrong_key_text, "^C"},
      {"a digit at an entry", "3", true, "R1(в Омах)= 123", "R1(в Омах)= 12^C"},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(c.name);
    pty_session p;
    ASSERT_NO_FATAL_FAILURE(open_main_menu(p));
    if (c.at_an_entry) {
      p.type("la");
      ASSERT_TRUE(p.wait_for_text(r1_prompt));
      p.type("12");
      ASSERT_TRUE(p.wait_for_text("R1(в Омах)= 12"));
    }
    ASSERT_TRUE(p.settle());
    const int wait_row = p.terminal().cursor_row() + 1;
    p.send_signal(SIGSTOP);
    usleep(20000);
    p.type(c.key);
    p.type("\x1c");
    p.send_signal(SIGCONT);
    EXPECT_EQ(p.wait_exit(), 255);
    EXPECT_FALSE(p.shows(c.never_shown));
    EXPECT_NE(p.row(wait_row).find(c.with_the_break), std::string::npos) << p.row(wait_row);
  }
}

}  // namespace
}  // namespace zor::testing
