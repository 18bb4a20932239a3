// The built program under terminal faults: hang-ups, signals at every kind
// of wait, signals that end the process, memory run out, resize storms, tiny
// and huge windows, pasted keys and pictures of control keys, and a standard
// output that cannot be written or is closed.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "landmarks.hpp"
#include "pty_session.hpp"
#include "text/encoding.hpp"

namespace zor::testing {
namespace {

const char* const nand_result = "Частота равна =520.00Hz";
const char* const wipe = "\x1b[0m\x1b[2J";

// The keys that lead from the banner to the NAND result, one screen each.
struct step {
  const char* keys;
  const char* then_shown;
};
const std::vector<step> to_nand_result = {
    {"x", instructions_text}, {"\r", menu_text}, {"l", gate_text}, {"a", r1_prompt}, {"1000\r1\r", nand_result}};

void walk(pty_session& p, const std::vector<step>& steps) {
  ASSERT_TRUE(p.wait_for_text(banner_text));
  for (const step& s : steps) {
    p.type(s.keys);
    ASSERT_TRUE(p.wait_for_text(s.then_shown)) << "after " << s.keys;
  }
}

// One cell as the terminal shows it: glyph, colours, boldness.
std::string cell_text(const pty_session& p, int row, int column) {
  const shown_cell cell = p.terminal().cell(row, column);
  return std::to_string(static_cast<unsigned>(cell.glyph)) + "/" + std::to_string(cell.fg) + "/" +
         std::to_string(cell.bg) + (cell.bold ? "b" : "");
}

// What the terminal shows in the top-left 80 x 25 cells, and the cursor.
std::vector<std::string> picture(const pty_session& p) {
  std::vector<std::string> rows;
  for (int r = 0; r < 25; ++r) {
    std::string line;
    for (int c = 0; c < 80; ++c) line += cell_text(p, r, c) + " ";
    rows.push_back(line);
  }
  rows.push_back("cursor " + std::to_string(p.terminal().cursor_row()) + "," +
                 std::to_string(p.terminal().cursor_column()));
  return rows;
}

void expect_same_picture(const std::vector<std::string>& want, const std::vector<std::string>& got) {
  ASSERT_EQ(want.size(), got.size());
  for (std::size_t r = 0; r < want.size(); ++r) EXPECT_EQ(want[r], got[r]) << "row " << r + 1;
}

// The screen the keys lead to on a calm 80 x 25 terminal.
std::vector<std::string> calm_picture(const std::vector<step>& steps) {
  pty_session p;
  walk(p, steps);
  p.settle();
  return picture(p);
}

// ---------------------------------------------------------------------------

struct wait_case {
  const char* name;
  std::vector<step> steps;  // from the banner to the wait
  const char* shown;        // what that wait shows
};

void PrintTo(const wait_case& w, std::ostream* os) { *os << w.name; }

const std::vector<wait_case> waits = {
    {"banner", {}, banner_text},
    {"menu", {{"x", instructions_text}, {"\r", menu_text}}, menu_text},
    {"gate_menu", {{"x", instructions_text}, {"\r", menu_text}, {"l", gate_text}}, gate_text},
    {"entry",
     {{"x", instructions_text}, {"\r", menu_text}, {"l", gate_text}, {"a", r1_prompt}, {"12", "R1(в Омах)= 12"}},
     "R1(в Омах)= 12"},
    {"result", to_nand_result, nand_result},
    {"quit_dialog",
     {{"x", instructions_text}, {"\r", menu_text}, {"l", gate_text}, {"z", gate_text}, {"k", quit_text}},
     quit_text},
};

class AtEveryWait : public ::testing::TestWithParam<wait_case> {};

// A hang-up signal with the terminal still there ends the run the same way.
TEST_P(AtEveryWait, SignalsLeaveTheModesAsFoundAndTheLastScreenShown) {
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
    pty_session p;
    walk(p, GetParam().steps);
    ASSERT_TRUE(p.settle());
    p.send_signal(number);
    EXPECT_EQ(p.wait_exit(), 255) << "signal " << number;
    EXPECT_TRUE(p.shows(GetParam().shown)) << "signal " << number;
    EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "") << "signal " << number;
  }
}

TEST_P(AtEveryWait, HangUpEndsTheRunAtOnceWithoutSpinning) {
  pty_session p;
  walk(p, GetParam().steps);
  ASSERT_TRUE(p.settle());
  const long before = p.cpu_ticks();
  ASSERT_GE(before, 0);
  const auto start = std::chrono::steady_clock::now();
  p.close_terminal();
  // Until the program is reaped its times stay readable, even once it ended.
  usleep(200000);
  const long after = p.cpu_ticks();
  const std::optional<int> code = p.wait_exit(800);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(code.has_value()) << "still running a second after the hang-up";
  EXPECT_LT(took, std::chrono::seconds(1));
  // Ending takes a little (more under the sanitizers on a busy machine); a
  // wait that spun would use about 20 ticks of the 200 ms.
  EXPECT_LE(after - before, 5) << "processor time used after the hang-up, in ticks";
}

// The terminal goes away while the program's output is stuck in it.
TEST(HangUp, DuringAStalledWriteEndsTheRunAtOnce) {
  pty_session p;
  ASSERT_TRUE(p.wait_for_text(banner_text));
  p.stop_reading();
  for (int i = 0; i < 200; ++i) p.resize(80 + i % 2, 25);  // each resize repaints
  usleep(50000);
  p.close_terminal();
  EXPECT_TRUE(p.wait_exit(1000).has_value());
}

// A signal at any moment of the start, before or after the terminal is
// taken over, leaves its modes as they were. The moment the program takes
// the signals over is found by halving, then the delays sweep it finely.
TEST(StartUp, ASignalAtAnyMomentLeavesTheModesAsFound) {
  // The exit code of a SIGTERM sent `delay_us` after the start; the modes
  // must be as found whatever it is.
  auto signal_after = [](long delay_us) {
    pty_session p;
    usleep(static_cast<useconds_t>(delay_us));
    p.send_signal(SIGTERM);
    const int code = p.wait_exit().value_or(-1);
    EXPECT_TRUE(code == 255 || code == 128 + SIGTERM) << "delay " << delay_us << ": exit code " << code;
    EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "") << "delay " << delay_us << ", exit code " << code;
    return code;
  };
  long early = 0, late = 20000;
  for (int i = 0; i < 12 && late - early > 20; ++i) {
    const long middle = (early + late) / 2;
    (signal_after(middle) == 255 ? late : early) = middle;
    if (HasFailure()) return;
  }
  for (long delay_us = early - 300; delay_us <= early + 300 && !HasFailure(); delay_us += 3) {
    signal_after(delay_us < 0 ? 0 : delay_us);
  }
}

INSTANTIATE_TEST_SUITE_P(Waits, AtEveryWait, ::testing::ValuesIn(waits),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------

TEST(ResizeStorm, EveryKeyIsTakenInOrderAndTheLastScreenIsRight) {
  const std::vector<std::string> want = calm_picture(to_nand_result);

  pty_session p;
  ASSERT_TRUE(p.wait_for_text(banner_text));
  const std::string keys = "x\rla1000\r1\r";
  const int sizes[][2] = {{80, 25}, {40, 10}, {120, 40}, {1, 1}, {79, 24}, {200, 60}, {10, 5}};
  std::size_t next_key = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 100; ++i) {
    const int* size = sizes[i % 7];
    p.resize(size[0], size[1]);
    if (i % 8 == 7 && next_key < keys.size()) p.type(keys.substr(next_key++, 1));
    p.settle(1, 8);  // keep taking the output in, as a terminal does
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  p.type(keys.substr(next_key));
  p.resize(81, 25);
  ASSERT_TRUE(p.wait_for_text(nand_result));
  ASSERT_TRUE(p.settle());
  p.draw_over(wipe);
  p.resize(80, 25);
  ASSERT_TRUE(p.wait_for_text(nand_result));
  ASSERT_TRUE(p.settle());
  expect_same_picture(want, picture(p));
  p.type("qx");
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "");
}

// ---------------------------------------------------------------------------

struct size_case {
  int columns, rows;
};

void PrintTo(const size_case& s, std::ostream* os) { *os << s.columns << "x" << s.rows; }

class OddSize : public ::testing::TestWithParam<size_case> {};

// The NAND result leaves the cursor at the left edge of row 24, low on the
// screen. A smaller view must be a window onto the screen that holds the
// cursor; a larger one shows the screen at its top-left and nothing else.
TEST_P(OddSize, TheViewShowsTheCursorAndGrowingBackShowsTheWholeScreen) {
  const size_case s = GetParam();
  pty_session calm;
  walk(calm, to_nand_result);
  calm.settle();
  const std::vector<std::string> want = picture(calm);

  pty_session p(s.columns, s.rows);
  // Too small a view may show none of the texts: the keys go blind.
  ASSERT_TRUE(p.wait_until([&] { return !p.output().empty(); }));
  for (const step& st : to_nand_result) {
    p.type(st.keys);
    ASSERT_TRUE(p.settle());
  }
  const int row = p.terminal().cursor_row(), column = p.terminal().cursor_column();
  EXPECT_TRUE(row >= 0 && row < s.rows && column >= 0 && column < s.columns)
      << "cursor at row " << row << ", column " << column << " of the view";
  const int rows = std::min(s.rows, 25), columns = std::min(s.columns, 80);
  bool window = false;
  for (int top = 0; top + rows <= 25 && !window; ++top) {
    for (int left = 0; left + columns <= 80 && !window; ++left) {
      if (top + row != calm.terminal().cursor_row() || left + column != calm.terminal().cursor_column()) continue;
      window = true;
      for (int r = 0; r < rows && window; ++r) {
        for (int c = 0; c < columns && window; ++c) window = cell_text(p, r, c) == cell_text(calm, top + r, left + c);
      }
    }
  }
  EXPECT_TRUE(window) << "the view is no window onto the screen around the cursor";
  const std::string untouched = "32/-1/-1";  // a blank in the default colours
  for (int r = 0; r < s.rows; ++r) {
    for (int c = r < 25 ? 80 : 0; c < s.columns; ++c) {
      EXPECT_EQ(cell_text(p, r, c), untouched) << "beyond the screen at row " << r << ", column " << c;
      if (HasFailure()) break;
    }
  }

  p.draw_over(wipe);
  p.resize(80, 25);
  ASSERT_TRUE(p.wait_for_text(nand_result));
  ASSERT_TRUE(p.settle());
  expect_same_picture(want, picture(p));
  p.type("\x1c");
  EXPECT_EQ(p.wait_exit(), 255);
  EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, OddSize,
                         ::testing::Values(size_case{1, 1}, size_case{10, 5}, size_case{79, 25}, size_case{80, 24},
                                           size_case{200, 60}),
                         [](const auto& info) {
                           return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows);
                         });

// ---------------------------------------------------------------------------

class OddTerminal : public ::testing::TestWithParam<const char*> {};

// Whatever the terminal says it is, if it can place the cursor or is unknown,
// the run works and hands it back as found.
TEST_P(OddTerminal, RunsAndHandsTheTerminalBack) {
  pty_session p(80, 25, GetParam());
  walk(p, to_nand_result);
  EXPECT_TRUE(p.shows("Периуд равен =0.0019секунд"));
  p.type("qx");
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "");
}

INSTANTIATE_TEST_SUITE_P(Terms, OddTerminal, ::testing::Values("vt100", "linux", "screen", "no-such-terminal", ""),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name.empty() ? std::string("empty") : name;
                         });

// ---------------------------------------------------------------------------

TEST(TypeAhead, AThousandPastedKeysAreAllTakenInOrder) {
  // Calculation after calculation, each R1 different and edited on the way,
  // back to the main menu with Y; a lost or swapped key derails the rest.
  std::string keys = "x\r";
  int cycles = 0;
  while (keys.size() < 990) {
    const std::string r1 = std::to_string(1000 + cycles);
    keys += "la9\x7f" + r1 + "\r1\ry";
    ++cycles;
  }
  keys +=
      "la77\x01"
      "2000\r1\r";  // the last: Ctrl-A clears, 2000 ohms gives 260 Hz
  ASSERT_GE(keys.size(), 1000u);

  pty_session p;
  ASSERT_TRUE(p.wait_for_text(banner_text));
  p.type(keys);
  ASSERT_TRUE(p.wait_for_text("Частота равна =260.00Hz", 10000));
  EXPECT_TRUE(p.shows("Периуд равен =0.0038секунд"));
  p.type("q");
  ASSERT_TRUE(p.wait_for_text(quit_text));
  p.type("x");
  EXPECT_EQ(p.wait_exit(), 0);
}

// ---------------------------------------------------------------------------

// Keys from the bytes a terminal and a hurried user can send: commands,
// digits and Enter, UTF-8 letters, escape sequences whole and cut off,
// broken UTF-8 and any other byte but Ctrl-\. Without `calculators` no key
// opens one, without `leaving` no key leaves, so the run goes on to the end.
std::string garbage(unsigned seed, std::size_t size, bool calculators, bool leaving) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::string_view pieces[] = {
      "l",    "a",     "b",      "c",    "s",        "n",       "y",         "q",         "x",
      "t",    "\r",    "1000\r", "1\r",  "0\r",      "1e39\r",  "-5.5\r",    "\x7f",      "\x01",
      "\x04", "\x06",  "Д",      "ф",    "Н",        "┌",       "\x1b[A",    "\x1b[3~",   "\x1bOP",
      "\x1b", "\x1bO", "\x1b[",  "\xd0", "\xe2\x94", "\x1b[[A", "\x1b[1;5C", "\x1b[200~", "\x1b[99999999;9999999H"};
  auto allowed = [&](std::string_view k) {
    for (const char c : k) {
      if (c == '\x1c') return false;
      if (!calculators && std::string_view("abcsnABCSN").find(c) != std::string_view::npos) return false;
      if (!leaving && (c == 'x' || c == 'X')) return false;
    }
    return calculators || (k != "ф" && k != "\x1b[3~");  // Del is 0, then the S key's code
  };
  std::string out;
  while (out.size() < size) {
    char b = static_cast<char>(pick(256));
    const std::string_view k = pick(4) == 0 ? std::string_view(&b, 1) : pieces[pick(std::size(pieces))];
    if (allowed(k)) out += k;
  }
  return out;
}

TEST(Garbage, TypedKeysOfAnyKindNeverBreakTheRun) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    pty_session p;
    ASSERT_TRUE(p.wait_for_text(banner_text));
    const std::string keys = garbage(seed, 600, seed % 3 == 0, seed % 3 != 2);
    std::mt19937 random(seed);
    for (std::size_t at = 0; at < keys.size();) {
      const std::size_t n = 1 + random() % 40;
      p.type(keys.substr(at, n));
      at += n;
      p.settle(1, 5);
    }
    p.settle();
    std::optional<int> code = p.wait_exit(50);
    if (!code) {
      p.send_signal(SIGTERM);
      code = p.wait_exit();
      EXPECT_EQ(code, 255) << "seed " << seed;
    }
    ASSERT_TRUE(code.has_value()) << "seed " << seed;
    EXPECT_TRUE(*code == 0 || *code == 106 || *code == 200 || *code == 205 || *code == 255)
        << "seed " << seed << ": exit code " << *code;
    EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "") << "seed " << seed;
  }
}

// ---------------------------------------------------------------------------

struct fatal_case {
  int number;
  const char* name;
};

void PrintTo(const fatal_case& f, std::ostream* os) { *os << f.name; }

// Every signal whose default action ends the process, whether from a fault
// or sent from outside.
const fatal_case fatal_signals[] = {
    {SIGSEGV, "SEGV"},     {SIGBUS, "BUS"},   {SIGFPE, "FPE"},   {SIGILL, "ILL"},   {SIGABRT, "ABRT"},
    {SIGTRAP, "TRAP"},     {SIGSYS, "SYS"},   {SIGUSR1, "USR1"}, {SIGUSR2, "USR2"}, {SIGALRM, "ALRM"},
    {SIGVTALRM, "VTALRM"}, {SIGPROF, "PROF"}, {SIGXCPU, "XCPU"}, {SIGXFSZ, "XFSZ"}, {SIGPIPE, "PIPE"},
};

class FatalSignal : public ::testing::TestWithParam<fatal_case> {
 protected:
  void SetUp() override {
    // No core files from the test, and no sanitizer taking over the fault
    // signals in a sanitized build: the program's own handling is tested.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    const char* const leave_alone = "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0";
    const char* found = std::getenv("ASAN_OPTIONS");
    if (found != nullptr && std::string_view(found).find(leave_alone) != std::string_view::npos) return;
    const std::string options = found != nullptr ? std::string(found) + ":" : std::string();
    setenv("ASAN_OPTIONS", (options + leave_alone).c_str(), 1);
  }
};

// Sent at an R1 prompt: the terminal is handed back (its modes byte for
// byte, colours reset, autowrap and the cursor on, the last screen kept) and
// the process ends by that very signal.
TEST_P(FatalSignal, AtAnEntryHandsTheTerminalBackAndEndsTheRunByThatSignal) {
  pty_session p;
  ASSERT_NO_FATAL_FAILURE(open_main_menu(p));
  p.type("la");
  ASSERT_TRUE(p.wait_for_text(r1_prompt));
  p.type("12");
  ASSERT_TRUE(p.wait_for_text("R1(в Омах)= 12"));
  ASSERT_TRUE(p.settle());
  const std::size_t before = p.output().size();
  const int entry_row = p.terminal().cursor_row() + 1;  // from 1; nothing is drawn below it yet
  p.send_signal(GetParam().number);
  EXPECT_EQ(p.wait_exit(), 128 + GetParam().number);
  EXPECT_EQ(p.ended_by_signal(), GetParam().number);
  EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "");
  const std::string ending = p.output().substr(before);
  EXPECT_NE(ending.find("\x1b[?7h"), std::string::npos) << "autowrap not back on";
  EXPECT_NE(ending.find("\x1b[?25h"), std::string::npos) << "cursor not shown";
  EXPECT_TRUE(p.terminal().cursor_visible());
  EXPECT_TRUE(p.shows("R1(в Омах)= 12")) << "the last screen is kept";
  // The shell's prompt goes below the last row drawn, as after a normal end.
  expect_shell_line_below(p, entry_row);
}

INSTANTIATE_TEST_SUITE_P(Signals, FatalSignal, ::testing::ValuesIn(fatal_signals),
                         [](const ::testing::TestParamInfo<fatal_case>& info) { return std::string(info.param.name); });

// An entry typed on the screen's last row (empty lines before it have
// scrolled the NE555 screen): the prompt goes on a new row below it, the
// screen scrolled up by one, as after a normal end.
TEST(FatalSignal, AfterAFullScreenThePromptComesOnARowBelowIt) {
  pty_session p;
  ASSERT_NO_FATAL_FAILURE(open_main_menu(p));
  p.type("n" + std::string(10, '\r') + "12");
  ASSERT_TRUE(p.wait_until([&] { return p.row(25).starts_with("12 "); }));
  ASSERT_TRUE(p.settle());
  const std::string last_row = p.row(25);
  const int scrolled = p.terminal().scrolled_off();
  p.send_signal(SIGUSR1);
  EXPECT_EQ(p.wait_exit(), 128 + SIGUSR1);
  EXPECT_EQ(p.terminal().scrolled_off(), scrolled + 1);
  EXPECT_EQ(p.row(24), last_row);
  EXPECT_EQ(p.terminal().cursor_row(), 24);
  EXPECT_EQ(p.terminal().cursor_column(), 0);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
constexpr bool address_sanitizer = __has_feature(address_sanitizer);
#else
constexpr bool address_sanitizer = false;
#endif

// The program's address space so far, in KiB; -1 if unknown.
long address_space_kib(pid_t pid) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (f == nullptr) return -1;
  long kib = -1;
  char line[256];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::sscanf(line, "VmSize: %ld kB", &kib) == 1) break;
  }
  std::fclose(f);
  return kib;
}

// Memory runs out under a flood of typed-ahead keys: the exception that
// nothing catches ends the run through the clean-up (the terminal handed
// back), then the usual word on standard error and an abort.
TEST(Exhaustion, AnAllocationThatFailsHandsTheTerminalBackAndAborts) {
  if (address_sanitizer) GTEST_SKIP() << "the sanitizer's reserved address space leaves no room for a limit";
  pty_session p;
  ASSERT_NO_FATAL_FAILURE(open_main_menu(p));
  p.type("la");
  ASSERT_TRUE(p.wait_for_text(r1_prompt));
  ASSERT_TRUE(p.settle());
  const long kib = address_space_kib(p.pid());
  ASSERT_GT(kib, 0);
  const rlimit tight{static_cast<rlim_t>(kib + 512) * 1024, static_cast<rlim_t>(kib + 512) * 1024};
  ASSERT_EQ(prlimit(p.pid(), RLIMIT_AS, &tight, nullptr), 0);
  p.type(std::string(16 << 20, '1'));
  EXPECT_EQ(p.wait_exit(10000), 128 + SIGABRT);
  EXPECT_EQ(p.ended_by_signal(), SIGABRT);
  EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "");
  // The word on what was thrown comes after the terminal is handed back,
  // so it stands on rows of its own below the screen, not inside it.
  const std::string& out = p.output();
  const std::size_t handed_back = out.rfind("\x1b[?7h");
  ASSERT_NE(handed_back, std::string::npos) << "autowrap not back on";
  EXPECT_GT(handed_back, out.rfind("\x1b[?7l"));
  EXPECT_NE(out.find("bad_alloc", handed_back), std::string::npos) << "no word on what was thrown after the end";
}

// A signal the parent had set to be ignored (as `nohup` does for hang-ups)
// stays ignored: the run goes on.
TEST(FatalSignal, IgnoredByTheParentStaysIgnored) {
  ::signal(SIGUSR1, SIG_IGN);
  pty_session p;  // started with SIGUSR1 ignored, as its parent has it
  ::signal(SIGUSR1, SIG_DFL);
  ASSERT_NO_FATAL_FAILURE(open_main_menu(p));
  p.send_signal(SIGUSR1);
  EXPECT_FALSE(p.wait_exit(200).has_value()) << "the run ended";
  p.type("l");
  EXPECT_TRUE(p.wait_for_text(gate_text));
}

// The pictures drawn for the control bytes, typed or pasted as UTF-8 (♪ ◘ ←
// ☺ ♦ ♠ ‼ ⌂ ...), are no keys: at an R1 prompt they neither end, edit, clear
// nor recall the line, and the number typed around them stands.
TEST(ControlPictures, TypedAtAnEntryDoNothing) {
  pty_session p;
  ASSERT_NO_FATAL_FAILURE(open_main_menu(p));
  p.type("la");
  ASSERT_TRUE(p.wait_for_text(r1_prompt));
  std::string pictures;
  for (int b = 1; b < 32; ++b) pictures += utf8_glyphs[b].view();
  pictures += utf8_glyphs[127].view();
  p.type("10");
  p.type(pictures);
  p.type("00");
  ASSERT_TRUE(p.wait_for_text("R1(в Омах)= 1000"));
  ASSERT_TRUE(p.settle());
  EXPECT_FALSE(p.shows(c1_prompt)) << "a picture ended the line";
  EXPECT_FALSE(p.shows("^C")) << "a picture was taken as the user break";
  p.type("\r1\r");
  EXPECT_TRUE(p.wait_for_text(nand_result));
}

// ---------------------------------------------------------------------------

// The program on a pseudo-terminal of any size, its standard output the
// terminal or elsewhere: closed, a device that is always full, a pipe nobody
// reads, or a file (with the standard input from /dev/null too). Its output
// is read but not looked at.
enum class output { terminal, closed, full, broken_pipe, file };

struct run_seen {
  int exit_code;
  std::string terminal_output;  // every byte the terminal got
};

run_seen run_with_output(output where, const std::string& entry, const char* file = nullptr, int columns = 80,
                         int rows = 25) {
  int pipe_ends[2] = {-1, -1};
  if (where == output::broken_pipe && pipe(pipe_ends) != 0) return {-1, {}};
  int master = -1;
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(columns);
  ws.ws_row = static_cast<unsigned short>(rows);
  const pid_t child = forkpty(&master, nullptr, nullptr, &ws);
  if (child < 0) return {-1, {}};
  if (child == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    switch (where) {
      case output::terminal:
        break;
      case output::closed:
        close(STDOUT_FILENO);
        break;
      case output::full: {
        const int full = open("/dev/full", O_WRONLY);
        dup2(full, STDOUT_FILENO);
        close(full);
        break;
      }
      case output::broken_pipe:
        dup2(pipe_ends[1], STDOUT_FILENO);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        break;
      case output::file: {
        const int out = open(file, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = open("/dev/null", O_RDONLY);
        dup2(out, STDOUT_FILENO);
        dup2(null, STDIN_FILENO);
        close(out);
        close(null);
        break;
      }
    }
    execl(ZOR_BINARY, ZOR_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  if (where == output::broken_pipe) {
    close(pipe_ends[0]);
    close(pipe_ends[1]);
  }
  // Keys only once the program has taken the terminal over and drawn.
  std::string seen;
  char buffer[4096];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  auto drain = [&](int ms) {
    pollfd pfd{master, POLLIN, 0};
    while (poll(&pfd, 1, ms) > 0) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      seen.append(buffer, static_cast<std::size_t>(n));
    }
  };
  while (seen.empty() && std::chrono::steady_clock::now() < deadline) drain(20);
  const std::string keys = "x\rla" + entry;
  if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return {-1, seen};
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) drain(10);
  if (done != child) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  drain(0);  // the last bytes, written just before the end
  close(master);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), seen};
}

int exit_code_with_output(output where, const std::string& entry, const char* file = nullptr, int columns = 80,
                          int rows = 25) {
  return run_with_output(where, entry, file, columns, rows).exit_code;
}

TEST(RunTimeError, TheExitCodeSurvivesAStandardOutputThatCannotBeWritten) {
  for (const output where : {output::closed, output::full, output::broken_pipe}) {
    const int w = static_cast<int>(where);
    EXPECT_EQ(exit_code_with_output(where, "1,5\r"), 106) << "output " << w;
    EXPECT_EQ(exit_code_with_output(where, "0\r1\r"), 200) << "output " << w;
    EXPECT_EQ(exit_code_with_output(where, "1e39\r"), 205) << "output " << w;
  }
}

// Started with its standard output closed (`zor >&-`), the program must not
// take descriptor 1 for the terminal: the message goes nowhere, not onto the
// screen.
TEST(RunTimeError, AClosedStandardOutputKeepsTheMessageOffTheScreen) {
  const run_seen run = run_with_output(output::closed, "1,5\r");
  EXPECT_EQ(run.exit_code, 106);
  EXPECT_NE(run.terminal_output.find("1,5"), std::string::npos) << "the entry was not seen";
  EXPECT_EQ(run.terminal_output.find("Ошибка"), std::string::npos) << "the message reached the terminal";
}

// Redirected, the standard output gets the message and nothing else: the
// screen and the keys stay on the terminal.
TEST(RunTimeError, ARedirectedStandardOutputGetsTheMessageAlone) {
  char path[] = "/tmp/zor-output-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  const struct {
    const char* entry;
    int code;
  } cases[] = {{"1,5\r", 106}, {"0\r1\r", 200}, {"1e39\r", 205}};
  for (const auto& c : cases) {
    EXPECT_EQ(exit_code_with_output(output::file, c.entry, path), c.code);
    std::FILE* f = std::fopen(path, "rb");
    ASSERT_NE(f, nullptr);
    std::string got;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) got.append(buffer, n);
    std::fclose(f);
    const std::string start = "Ошибка выполнения " + std::to_string(c.code) + " по адресу ";
    EXPECT_EQ(got.substr(0, start.size()), start);
    // A location of two groups of four upper-case hexadecimal digits, then
    // ".", CR and LF.
    ASSERT_EQ(got.size(), start.size() + 12) << got;
    const std::string location = got.substr(start.size(), 9);
    for (std::size_t i = 0; i < location.size(); ++i) {
      const char ch = location[i];
      EXPECT_TRUE(i == 4 ? ch == ':' : (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F')) << got;
    }
    EXPECT_EQ(got.substr(start.size() + 9), ".\r\n");
  }
  std::remove(path);
}

// Sizes no window has: none at all, and the largest a terminal can report.
TEST(ExtremeSize, TerminalsOfNoSizeOrOfTheLargestSizeRunToTheEnd) {
  const int sizes[][2] = {{0, 0}, {65535, 65535}, {1, 65535}, {65535, 1}};
  for (const auto& size : sizes) {
    EXPECT_EQ(exit_code_with_output(output::terminal, "1,5\r", nullptr, size[0], size[1]), 106)
        << size[0] << " x " << size[1];
  }
}

}  // namespace
}  // namespace zor::testing
