// The Windows program under wine on a pseudo-terminal of this machine:
//   zor_wine_e2e_tests [gtest flags] WINE... PROGRAM CELLS FAULT
// Each run is typed the same into the program built here too. wine turns the
// Windows console into the terminal's text and drops the background colours
// on the way, so the screens are compared glyph for glyph here and the
// colours through CELLS, a Windows program that starts PROGRAM in its console
// and writes out the console's cells, attributes and all, when it ends.
// FAULT faults while it holds the console.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "run_steps.hpp"

namespace zor::testing {
namespace {

std::vector<std::string> wine;  // the emulator's command
std::string program;            // zor.exe
std::string cells_helper;       // zor_console_cells.exe
std::string fault_program;      // zor_win_fault_after_takeover.exe

// A file of this run's own: other runs of these tests may share the
// temporary folder.
std::string scratch_path(const char* name) {
  return ::testing::TempDir() + "zor_wine_" + std::to_string(::getpid()) + "_" + name;
}

// ru_RU.UTF-8 made for the run, as wine takes the console's code page (866)
// from the locale it finds.
class russian_locale {
 public:
  russian_locale() {
    const std::string make =
        "mkdir -p " + path_ + " && localedef -i ru_RU -f UTF-8 " + path_ + "/ru_RU.UTF-8 >/dev/null 2>&1";
    EXPECT_EQ(std::system(make.c_str()), 0) << "localedef could not make ru_RU.UTF-8";
  }
  ~russian_locale() { std::system(("rm -rf " + path_).c_str()); }
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_ = scratch_path("locales");
};

// A path of this machine as a Windows program names it, on wine's drive Z.
std::string windows_path(const std::string& path) {
  std::string out = "Z:" + path;
  for (char& c : out) c = c == '/' ? '\\' : c;
  return out;
}

// `args` run under wine straight from here: the program is alone on the
// console that wine makes for it, as when started by a double-click.
std::vector<std::string> alone(std::vector<std::string> args) {
  std::vector<std::string> full = wine;
  full.insert(full.end(), args.begin(), args.end());
  return full;
}

// zor.exe and `args` started from cmd, a shell that shares its console, as
// from a console window.
std::vector<std::string> command(std::vector<std::string> args) {
  std::vector<std::string> full = alone({"cmd", "/c", windows_path(program)});
  full.insert(full.end(), args.begin(), args.end());
  return full;
}

void expect_same_glyphs(const pty_session& want, const pty_session& got) {
  int differing = 0;
  for (int r = 0; r < want.terminal().rows(); ++r) {
    for (int c = 0; c < want.terminal().columns(); ++c) {
      const char32_t a = want.terminal().cell(r, c).glyph;
      const char32_t b = got.terminal().cell(r, c).glyph;
      if (a == b) continue;
      if (++differing <= 5) {
        ADD_FAILURE() << "row " << r + 1 << ", column " << c + 1 << ": here U+" << std::hex << static_cast<unsigned>(a)
                      << ", under wine U+" << static_cast<unsigned>(b);
      }
    }
  }
  EXPECT_EQ(differing, 0) << "cells that differ\nhere:\n" << screen_text(want) << "under wine:\n" << screen_text(got);
  EXPECT_EQ(want.terminal().cursor_row(), got.terminal().cursor_row());
  EXPECT_EQ(want.terminal().cursor_column(), got.terminal().cursor_column());
}

TEST(WineProgram, CalculatesAndLeavesWithExitCodeZeroAsHere) {
  expect_each_case_as_here(command({}), expect_same_glyphs);
}

// A window smaller than the screen follows the cursor, as a terminal here
// does; a larger one keeps the screen at its top-left and the rest blank.
// (wine reports no change of size: the window keeps the size it had at the
// start.)
TEST(WineProgram, AWindowOfAnotherSizeShowsWhatATerminalHereShows) {
  for (const auto& [columns, rows] : {std::pair{60, 20}, std::pair{100, 30}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    pty_session native(columns, rows);
    pty_session windows(command({}), columns, rows);
    for (pty_session* p : {&native, &windows}) ASSERT_TRUE(calculate(*p, "la", "1000", "1")) << screen_text(*p);
    expect_same_glyphs(native, windows);
    // The quit dialog's question may be wider than the window.
    for (pty_session* p : {&native, &windows}) {
      p->type("q");
      ASSERT_TRUE(p->wait_for_text("Вы действительно", emulated_limit_ms)) << screen_text(*p);
      p->type("x");
      EXPECT_EQ(p->wait_exit(emulated_limit_ms), 0);
    }
    expect_same_glyphs(native, windows);
  }
}

// What the command line writes to a file without a console, the standard
// error's usage errors with it: UTF-8, byte for byte as here; a Cyrillic
// argument comes back whole; "/?" and "-?" are the help, as "--help" is here.
// (A file rather than a pipe, which the services of a wine started by the
// program could hold open.)
TEST(WineProgram, WithoutAConsoleTheCommandLineWritesUtf8ToAFileAsHere) {
  struct batch_case {
    const char* lang;
    const char* args;
    int exit_code;
    const char* native_args = nullptr;  // when they differ
  };
  const batch_case cases[] = {
      {"C.UTF-8", "--calc ne555 10000 1", 0},    {"ru_RU.UTF-8", "--calc multivibrator 4700 0.22", 0},
      {"ru_RU.UTF-8", "--calc nand 1,5 1", 106}, {"ru_RU.UTF-8", "--help", 0},
      {"C.UTF-8", "--calc xor 1 1", 2},          {"C.UTF-8", "--calc мост 1 1", 2},
      {"C.UTF-8", "'/?'", 0, "--help"},          {"ru_RU.UTF-8", "'-?'", 0, "--help"},
      {"C.UTF-8", "--calc nand -- '-?' 1", 106},
  };
  std::string wine_line;
  for (const std::string& word : wine) wine_line += word + " ";
  const std::string out_file = scratch_path("output.txt");
  for (const batch_case& c : cases) {
    const auto run = [&](const std::string& program_line, const char* args) {
      const std::string line =
          std::string("env LANG=") + c.lang + " " + program_line + " " + args + " >" + out_file + " 2>&1 </dev/null";
      const int status = std::system(line.c_str());
      std::ifstream in(out_file, std::ios::binary);
      std::stringstream out;
      out << in.rdbuf();
      return std::pair{out.str(), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    };
    const auto [native_out, native_code] = run(ZOR_BINARY, c.native_args != nullptr ? c.native_args : c.args);
    const auto [windows_out, windows_code] = run(wine_line + program, c.args);
    EXPECT_EQ(native_code, c.exit_code) << c.args;
    EXPECT_EQ(windows_code, c.exit_code) << c.args;
    EXPECT_EQ(windows_out, native_out) << c.args;
  }
  std::remove(out_file.c_str());
}

// The same on the console, which shows it in its code page: 437 under an
// English locale, which lacks the Cyrillic letters, and 866 under a Russian
// one (made here, as wine takes the code page from the locale it finds).
TEST(WineProgram, TheCommandLineWritesToTheConsoleInItsCodePage) {
  const russian_locale ru;
  for (const char* lang : {"C.UTF-8", "ru_RU.UTF-8"}) {
    SCOPED_TRACE(lang);
    pty_session windows(command({"--calc", "ne555", "10000", "1"}), 80, 25, "xterm-256color", lang, ru.path());
    EXPECT_EQ(windows.wait_exit(emulated_limit_ms), 0);
    EXPECT_TRUE(windows.shows(" Частота равна = 72.20Hz")) << screen_text(windows);
    EXPECT_TRUE(windows.shows(" Периуд равен =0.0139секунд")) << screen_text(windows);
  }
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

// What a command prints here, and its exit code.
std::pair<std::string, int> output_of(const std::string& line) {
  std::string out;
  FILE* p = ::popen(line.c_str(), "r");
  if (p == nullptr) return {out, -1};
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  const int status = ::pclose(p);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Redirected from a console, to a file and to a pipe, the command line's
// output comes in the console's output code page, as cmd's own commands
// write, with the run-time error's message: the screens' own bytes under
// 866, the letters of 1251 under 1251; UTF-8 under 65001 and under 437,
// which has no Cyrillic letters. iconv here says what the bytes must be.
TEST(WineProgram, RedirectedFromAConsoleTheOutputComesInItsCodePage) {
  const russian_locale ru;
  const std::string calc = " --calc ne555 10000 1; ";
  const auto [native, native_code] =
      output_of("env LANG=ru_RU.UTF-8 " ZOR_BINARY + calc + "env LANG=ru_RU.UTF-8 " ZOR_BINARY " --calc nand 1,5 1");
  ASSERT_EQ(native_code, 106);
  const std::string native_file = scratch_path("native.txt");
  std::ofstream(native_file, std::ios::binary) << native;
  const std::string out_file = scratch_path("redirected.txt");
  const struct {
    const char* code_page;
    const char* encoding;
  } cases[] = {{"866", "CP866"}, {"1251", "CP1251"}, {"437", "UTF-8"}, {"65001", "UTF-8"}};
  for (const auto& c : cases) {
    const std::string want = output_of(std::string("iconv -f UTF-8 -t ") + c.encoding + " " + native_file).first;
    ASSERT_FALSE(want.empty());
    for (const char* sink : {"> ", "| cat > "}) {
      SCOPED_TRACE(std::string(c.code_page) + ", " + sink);
      std::remove(out_file.c_str());
      // cmd sets the code page, then runs the program twice: a shell's
      // command, so the console stays shared and nothing waits at the end.
      std::vector<std::string> line = {"sh", "-c", "\"$0\" \"$@\" " + std::string(sink) + out_file};
      for (const std::string& word :
           alone({"cmd", "/c", "chcp", c.code_page, ">nul", "&", windows_path(program), "--calc", "ne555", "10000", "1",
                  "&", windows_path(program), "--calc", "nand", "1,5", "1"})) {
        line.push_back(word);
      }
      pty_session windows(line, 80, 25, "xterm-256color", "ru_RU.UTF-8", ru.path());
      EXPECT_TRUE(windows.wait_exit(emulated_limit_ms).has_value()) << screen_text(windows);
      EXPECT_EQ(file_text(out_file), want);
    }
  }
  std::remove(out_file.c_str());
  std::remove(native_file.c_str());
}

// Alone on its console, whose window would close with it, every end but
// the user break waits below its last output for a key, with a line in the
// user's language; the key ends it with the end's own code.
TEST(WineProgram, AloneOnItsConsoleEveryEndWaitsForAKey) {
  const russian_locale ru;
  constexpr std::string_view english = "Press any key to close this window…";
  constexpr std::string_view russian = "Нажмите любую клавишу, чтобы закрыть окно…";
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* lang;
    bool (*drive)(pty_session&);  // the keys of an interactive run
    int exit_code;
    std::string_view line;
    int line_row;  // where the line stands, 0 where the screen decides
  } cases[] = {
      {"the batch calculation", {"--calc", "nand", "1000", "1"}, "ru_RU.UTF-8", nullptr, 0, russian, 3},
      {"a usage error", {"--calc", "xor", "1", "1"}, "C.UTF-8", nullptr, 2, english, 2},
      {"the help", {"/?"}, "C.UTF-8", nullptr, 0, english, 0},
      {"leaving through the quit box",
       {},
       "C.UTF-8",
       [](pty_session& p) {
         if (!calculate(p, "la", "1000", "1")) return false;
         p.type("q");
         if (!p.wait_for_text(quit_text, emulated_limit_ms)) return false;
         p.type("x");
         return true;
       },
       0,
       english,
       0},
      {"a run-time error",
       {},
       "ru_RU.UTF-8",
       [](pty_session& p) {
         if (!open_calculator(p, "la")) return false;
         p.type("0,1\r");
         return true;
       },
       106,
       russian,
       18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {program};
    args.insert(args.end(), c.args.begin(), c.args.end());
    pty_session p(alone(args), 80, 25, "xterm-256color", c.lang, ru.path());
    if (c.drive != nullptr) {
      ASSERT_TRUE(c.drive(p)) << screen_text(p);
    }
    ASSERT_TRUE(p.wait_for_text(c.line, emulated_limit_ms)) << screen_text(p);
    if (c.line_row != 0) {
      EXPECT_EQ(trimmed_row(p, c.line_row), c.line) << screen_text(p);
    }
    EXPECT_FALSE(p.wait_exit(500).has_value()) << "ended without a key";
    p.type(" ");
    EXPECT_EQ(p.wait_exit(emulated_limit_ms), c.exit_code);
  }
  // Started from a shell, the same end does not wait; nor alone with its
  // output taken by the program that started it.
  const std::string out_file = scratch_path("taken.txt");
  std::vector<std::string> taken = {"sh", "-c", "\"$0\" \"$@\" >" + out_file};
  for (const std::string& word : alone({program, "--calc", "nand", "1000", "1"})) taken.push_back(word);
  for (const auto& run : {command({"--calc", "nand", "1000", "1"}), taken}) {
    pty_session p(run, 80, 25);
    EXPECT_EQ(p.wait_exit(emulated_limit_ms), 0);
    EXPECT_FALSE(p.shows(english)) << screen_text(p);
  }
  EXPECT_EQ(file_text(out_file), " Частота равна =520.00Hz\n Периуд равен =0.0019секунд\n");
  std::remove(out_file.c_str());
}

// A run-time error: the message below the entry, in the console's place.
TEST(WineProgram, AnEntryWithACommaEndsWith106AsHere) {
  pty_session native(80, 25);
  pty_session windows(command({}), 80, 25);
  for (pty_session* p : {&native, &windows}) {
    ASSERT_TRUE(open_calculator(*p, "la")) << screen_text(*p);
    p->type("1,5\r");
    EXPECT_EQ(p->wait_exit(emulated_limit_ms), 106);
  }
  EXPECT_EQ(trimmed_row(windows, 17), "Ошибка выполнения 106 по адресу 0001:0040.");
  expect_same_glyphs(native, windows);
}

// A virtual X display of this run's own (Xvfb), for wine's console windows.
class x_display {
 public:
  x_display() {
    int numbers[2];
    if (::pipe(numbers) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(numbers[0]);
      const std::string fd = std::to_string(numbers[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(numbers[1]);
    char digits[16] = {};
    const ssize_t n = ::read(numbers[0], digits, sizeof digits - 1);
    ::close(numbers[0]);
    if (n > 0) name_ = ":" + std::to_string(std::atoi(digits));
  }
  ~x_display() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& name() const { return name_; }  // empty if none started

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// Started with `start`, zor gets a new console of its own, in a window of
// its own, as after a double-click in Explorer: each end waits there until a
// key is typed into the window, then ends with its own code, which
// `start /wait` passes on. wine draws console windows on an X display, so
// the run has one (Xvfb) and a wine prefix started on it; xdotool types
// the key.
TEST(WineProgram, InAConsoleWindowOfItsOwnEveryEndWaitsForAKey) {
  const x_display display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  // A prefix of its own beside the tests' (kept, as theirs is, so that only
  // the first run makes it), its programs ended however the test ends.
  std::string prefix;
  std::vector<std::string> windowed;
  for (const std::string& word : wine) {
    if (word.rfind("WINEPREFIX=", 0) == 0) prefix = word.substr(11) + "-windowed";
    windowed.push_back(word.rfind("WINEPREFIX=", 0) == 0 ? "WINEPREFIX=" + prefix : word);
    if (word == "env") windowed.push_back("DISPLAY=" + display.name());
  }
  ASSERT_FALSE(prefix.empty()) << "the wine command names no prefix";
  const struct prefix_stop {
    std::string prefix;
    ~prefix_stop() { std::system(("env WINEPREFIX=" + prefix + " wineserver -k 2>/dev/null").c_str()); }
  } stop{prefix};
  ASSERT_EQ(windowed.front(), "env") << "the wine command sets no environment";
  std::string line;
  for (const std::string& word : windowed) line += word + " ";
  ASSERT_EQ(std::system((line + "wineboot </dev/null >/dev/null 2>&1").c_str()), 0);
  const std::string xdotool = "env DISPLAY=" + display.name() + " xdotool ";
  const struct {
    const char* what;
    std::vector<std::string> args;
    int exit_code;
  } cases[] = {
      {"the batch calculation", {"--calc", "nand", "1000", "1"}, 0},
      {"a run-time error", {"--calc", "nand", "1,5", "1"}, 106},
      {"a usage error", {"--calc", "xor", "1", "1"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = windowed;
    for (const char* word : {"start", "/wait", "/unix"}) args.push_back(word);
    args.push_back(program);
    args.insert(args.end(), c.args.begin(), c.args.end());
    pty_session starter(args, 80, 25);
    std::string window;
    starter.wait_until(
        [&] {
          window = output_of(xdotool + "search --name 'zor[.]exe' 2>/dev/null").first;
          return !window.empty();
        },
        emulated_limit_ms);
    ASSERT_FALSE(window.empty()) << "no console window came";
    window = window.substr(0, window.find('\n'));
    EXPECT_FALSE(starter.wait_exit(1000).has_value()) << "ended without a key";
    // The wait drops keys typed before it began: under load the key may
    // have come too early, so it comes again until the run ends.
    std::optional<int> exit_code;
    for (int tries = 0; tries < 10 && !exit_code; ++tries) {
      output_of(xdotool + "windowfocus --sync " + window + " key space 2>/dev/null");
      exit_code = starter.wait_exit(emulated_limit_ms / 10);
    }
    EXPECT_EQ(exit_code, c.exit_code);
  }
}

// The user break at a key wait: "^C" and exit code 255, at once even where
// the program is alone on its console. wine may end the process itself
// (with exit code 0) on a typed Ctrl-\ before the program reads it, so the
// break comes as the console's own Ctrl-C event, which wine makes of an
// interrupt signal.
TEST(WineProgram, TheUserBreakEndsTheRunWith255AsHere) {
  pty_session native(80, 25);
  pty_session windows(alone({program}), 80, 25);
  ASSERT_TRUE(open_calculator(native, "la"));
  ASSERT_TRUE(open_calculator(windows, "la")) << screen_text(windows);
  native.type("\x1c");
  windows.send_signal(SIGINT);
  EXPECT_EQ(native.wait_exit(emulated_limit_ms), 255);
  EXPECT_EQ(windows.wait_exit(emulated_limit_ms), 255);
  EXPECT_TRUE(windows.shows("^C"));
  expect_same_glyphs(native, windows);
}

// The console attribute a cell of the native program's terminal stands
// for: the terminal's colour numbers back in the PC's order, the default
// colours those of attribute 0x07.
int attribute_shown(const shown_cell& c) {
  // Red and blue, yellow and cyan change places between the two orders.
  static constexpr int pc_order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const auto pc = [](int ansi) { return pc_order[ansi & 7] | (ansi & 8); };
  const int fg = c.fg < 0 ? 7 : pc(c.fg) | (c.bold ? 8 : 0);
  const int bg = c.bg < 0 ? 0 : pc(c.bg) & 7;
  return bg << 4 | fg;
}

TEST(WineProgram, TheConsoleHoldsTheColoursOfTheScreenHere) {
  const std::string cells_file = scratch_path("cells.txt");
  std::remove(cells_file.c_str());
  pty_session native(80, 25);
  pty_session windows(alone({cells_helper, cells_file, program}), 80, 25);
  for (pty_session* p : {&native, &windows}) {
    ASSERT_TRUE(calculate(*p, "la", "1000", "1")) << screen_text(*p);
    EXPECT_EQ(leave(*p), 0);
  }
  std::vector<std::string> rows;
  {
    std::ifstream in(cells_file);
    for (std::string line; std::getline(in, line);) rows.push_back(line);
  }
  std::remove(cells_file.c_str());
  ASSERT_EQ(rows.size(), 25u) << "the helper wrote no cells";
  int differing = 0;
  for (int r = 0; r < 25; ++r) {
    ASSERT_EQ(rows[r].size(), 160u) << "row " << r + 1;
    for (int c = 0; c < 80; ++c) {
      const int got = std::stoi(rows[r].substr(static_cast<std::size_t>(2 * c), 2), nullptr, 16);
      const int want = attribute_shown(native.terminal().cell(r, c));
      if (got == want) continue;
      if (++differing <= 5) {
        ADD_FAILURE() << "row " << r + 1 << ", column " << c + 1 << ": here " << std::hex << want
                      << ", in the Windows console " << got;
      }
    }
  }
  EXPECT_EQ(differing, 0) << "cells whose colours differ";
}

// A real fault while the run holds the console: the console is handed back
// with the ending made after the last frame, the cursor below the screen's
// text, before the filter found at the start meets the fault with its own
// code and address. (Without such a filter the system's crash handling
// takes over, whose exit code wine gives now as the fault's, now as 0.)
TEST(WineProgram, AFaultHandsTheConsoleBackBeforeTheFoundFilter) {
  pty_session p(alone({fault_program, "chained"}), 80, 25);
  ASSERT_TRUE(p.wait_for_text("fault ahead", emulated_limit_ms)) << screen_text(p);
  EXPECT_EQ(p.wait_exit(emulated_limit_ms), 3);
  EXPECT_EQ(trimmed_row(p, 3), "exception c0000005 address 0x40") << screen_text(p);
}

}  // namespace
}  // namespace zor::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc < 5) {
    std::fprintf(stderr, "usage: zor_wine_e2e_tests WINE... PROGRAM CELLS FAULT\n");
    return 2;
  }
  zor::testing::wine.assign(argv + 1, argv + argc - 3);
  zor::testing::program = argv[argc - 3];
  zor::testing::cells_helper = argv[argc - 2];
  zor::testing::fault_program = argv[argc - 1];
  return RUN_ALL_TESTS();
}
