// The user's terminal driven directly on a pseudo-terminal: a real fault
// while the run holds it, after which the terminal is handed back and the
// action found at the start meets the fault as the kernel raised it; and the
// key wait, where a user break typed behind keys already read overtakes
// them.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pty_session.hpp"

namespace zor::testing {
namespace {

struct fault_case {
  const char* mode;
  int exit_code;
  int ended_by;
};

TEST(RealFault, HandsTheTerminalBackAndLeavesTheFaultToTheFoundAction) {
  // The program's own handling is tested, not a sanitizer's; and no core.
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  const char* found = std::getenv("ASAN_OPTIONS");
  const std::string options = (found != nullptr ? std::string(found) + ":" : std::string()) + "handle_segv=0";
  setenv("ASAN_OPTIONS", options.c_str(), 1);
  const fault_case cases[] = {
      // A crash reporter's handler: it sees the kernel's own details (the
      // unmapped address, SEGV_MAPERR), not a signal raised again.
      {"chained", 3, 0},
      // The default action: the process ends by the fault's signal.
      {"plain", 128 + SIGSEGV, SIGSEGV},
  };
  for (const fault_case& c : cases) {
    SCOPED_TRACE(c.mode);
    pty_session p(std::vector<std::string>{FAULT_PROGRAM, c.mode}, 80, 25);
    ASSERT_TRUE(p.wait_for_text("fault ahead"));
    EXPECT_EQ(p.wait_exit(), c.exit_code);
    EXPECT_EQ(p.ended_by_signal(), c.ended_by);
    EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "");
    EXPECT_TRUE(p.terminal().cursor_visible());
    if (c.ended_by == 0) {
      const std::string& out = p.output();
      const std::size_t handed_back = out.rfind("\x1b[?7h");
      const std::size_t reported = out.find("signal 11 code 1 address 0x40");
      ASSERT_NE(reported, std::string::npos) << out;
      EXPECT_LT(handed_back, reported);
      // On the row below the screen's text, where the prompt would go.
      EXPECT_EQ(p.row(3).substr(0, 29), "signal 11 code 1 address 0x40");
    }
  }
}

// Keys read together wait in the terminal's queue; a break typed while the
// first one is acted on is taken before the ones still queued, whether the
// next wait finds it or a look before the scan code after a 0 does.
TEST(KeyWait, ABreakTypedBehindKeysAlreadyReadOvertakesThem) {
  struct look_case {
    bool look;
    const char* events;
  };
  for (const look_case& c :
       {look_case{false, "key 97\r\nbreak\r\n"}, look_case{true, "key 97\r\nbreak arrived\r\nbreak\r\n"}}) {
    SCOPED_TRACE(c.look ? "with a look" : "at the wait");
    std::vector<std::string> command{KEY_WAIT_PROBE, "pause"};
    if (c.look) command.push_back("look");
    pty_session p(command, 80, 25);
    ASSERT_TRUE(p.wait_until([&] { return p.output().find("ready") != std::string::npos; }));
    p.type("ab");
    ASSERT_TRUE(p.wait_until([&] { return p.output().find("key 97") != std::string::npos; }));
    p.type("\x1c");
    EXPECT_EQ(p.wait_exit(), 0);
    const std::string& out = p.output();
    EXPECT_NE(out.find(c.events), std::string::npos) << out;
    EXPECT_EQ(out.find("key 98"), std::string::npos);
    EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "");
  }
}

// What a slow line delivers in pieces, a moment apart, is still one key: an
// escape sequence, a UTF-8 character; an Esc with nothing after it is the
// Esc key.
TEST(KeyWait, ASequenceOrACharacterInPiecesIsOneKey) {
  pty_session p(std::vector<std::string>{KEY_WAIT_PROBE}, 80, 25);
  ASSERT_TRUE(p.wait_until([&] { return p.output().find("ready") != std::string::npos; }));
  const auto in_pieces = [&p](std::string_view first, std::string_view rest) {
    p.type(first);
    usleep(3000);
    p.type(rest);
  };
  in_pieces("\x1b", "[A");
  in_pieces("\xd0", "\x94");
  in_pieces("\x1b[1;", "5D");
  p.type("\x1b");
  ASSERT_TRUE(p.wait_until([&] { return p.output().find("key 27") != std::string::npos; }));
  p.type("\x1c");
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_NE(p.output().find("scan 72\r\nkey 132\r\nscan 115\r\nkey 27\r\nbreak\r\n"), std::string::npos) << p.output();
}

}  // namespace
}  // namespace zor::testing
