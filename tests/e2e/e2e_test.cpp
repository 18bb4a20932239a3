// The built program on a pseudo-terminal, driven by keys, signals and window
// changes, its screen read back through a model terminal.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "landmarks.hpp"
#include "pty_session.hpp"
#include "russian_locales.hpp"
#include "text/cp866.hpp"
#include "text/encoding.hpp"

namespace zor::testing {
namespace {

// The wrong-key message stands on each of `rows` (from 1), from column 15.
auto wrong_key_on(const pty_session& p, std::vector<int> rows) {
  // The rows are copied into the closure because the parameter is gone by the time wait_until
  // calls it; the session is held by reference and must outlive it.
  return [&p, rows] {
    for (int row : rows) {
      // Offset 14 is column 15, as only one-byte blanks stand before the message. A row without
      // the message gives npos and fails the same test.
      if (p.row(row).find(wrong_key_text) != 14) return false;
    }
    return true;
  };
}

// The cell at column, row (from 1) as "glyph fg/bg".
std::string cell_at(const pty_session& p, int column, int row) {
  // Bold is appended only when set, so a comparison with plain colors() also fails on an
  // unexpected bold.
  const shown_cell c = p.terminal().cell(row - 1, column - 1);
  return std::string(encode_utf8(c.glyph).view()) + " " + std::to_string(c.fg) + "/" + std::to_string(c.bg) +
         (c.bold ? " bold" : "");
}

// Builds the expected side of a cell_at comparison in the same format: fg 7, bg 2 and glyph "x"
// give "x 7/2".
std::string colors(int fg, int bg, std::string glyph) {
  return glyph + " " + std::to_string(fg) + "/" + std::to_string(bg);
}

// Autowrap and the cursor are back on at the end, after the last change.
void expect_terminal_handed_back(const pty_session& p) {
  // The whole output is searched because these sequences leave no glyph on the screen. Autowrap
  // may go off and on several times in a run, so the last of each counts: the last "on" must come
  // after the last "off".
  const std::string& out = p.output();
  const auto wrap_off = out.rfind("\x1b[?7l");
  const auto wrap_on = out.rfind("\x1b[?7h");
  ASSERT_NE(wrap_on, std::string::npos);
  EXPECT_TRUE(wrap_off == std::string::npos || wrap_off < wrap_on);
  // The cursor must be shown again after autowrap was last turned off; an earlier showing does not
  // count. If it was never turned off, the search starts at the beginning.
  EXPECT_NE(out.find("\x1b[?25h", wrap_off == std::string::npos ? 0 : wrap_off), std::string::npos);
  EXPECT_NE(out.rfind("\x1b[0m"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[?1049"), std::string::npos) << "no alternate screen";
  EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "");
}

// The keys of one run, named by their part in it. They are strings, not characters, because a
// Cyrillic letter takes two bytes in UTF-8.
struct layout_keys {
  const char* name;
  const char *any, *l, *invalid, *y, *wrong, *other, *x;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// layout_keys. Without it a failure would print the raw bytes of the struct, which are pointers.
void PrintTo(const layout_keys& k, std::ostream* os) { *os << k.name; }

class WholeRun : public ::testing::TestWithParam<layout_keys> {};

TEST_P(WholeRun, FromTheBannerToTheQuitDialog) {
  const layout_keys& k = GetParam();
  pty_session p;
  ASSERT_TRUE(p.wait_for_text(banner_text));
  EXPECT_EQ(p.terminal().scrolled_off(), 25) << "what the terminal showed went into the scrollback";
  EXPECT_EQ(cell_at(p, 21, 5), colors(light_red, blue, "Н"));
  EXPECT_EQ(cell_at(p, 7, 8), colors(light_green, blue, "_"));
  EXPECT_EQ(cell_at(p, 80, 25), colors(7, blue, " ")) << "cleared in the starting light grey";

  p.type(k.any);
  ASSERT_TRUE(p.wait_for_text(instructions_text));
  EXPECT_EQ(cell_at(p, 33, 9), colors(yellow, blue, "И"));
  p.type("\r");
  ASSERT_TRUE(p.wait_for_text(menu_text));
  EXPECT_EQ(p.row(10).find(menu_text), std::string("                        ").size());
  p.type(k.l);
  ASSERT_TRUE(p.wait_for_text(gate_text));
  EXPECT_EQ(cell_at(p, 5, 7), colors(light_cyan, blue, "┌"));
  p.type(k.invalid);
  // An invalid choice gives no new text to wait for, so the test waits for the output to come to
  // rest before it looks.
  ASSERT_TRUE(p.settle());
  EXPECT_TRUE(p.shows(gate_text)) << "an invalid choice draws nothing";
  // After an invalid choice the next key decides: y goes back to the main menu here, while further
  // down the other key leads to the quit dialog.
  p.type(k.y);
  ASSERT_TRUE(p.wait_for_text(menu_text));
  p.type(k.wrong);
  ASSERT_TRUE(p.wait_for_text(wrong_key_text));
  EXPECT_EQ(cell_at(p, 15, 20), colors(light_red, blue, "Н"));
  // Counted from 0, this is row 21, column 1: the start of the line below the message on row 20.
  EXPECT_EQ(p.terminal().cursor_row(), 20);
  EXPECT_EQ(p.terminal().cursor_column(), 0);

  p.type(k.l);
  ASSERT_TRUE(p.wait_for_text(gate_text));
  p.type(k.invalid);
  ASSERT_TRUE(p.settle());
  p.type(k.other);
  ASSERT_TRUE(p.wait_for_text(quit_text));
  EXPECT_EQ(cell_at(p, 22, 9), colors(light_red, green, "В"));
  EXPECT_EQ(cell_at(p, 65, 20), colors(light_cyan, green, " ")) << "cleared before the text colour changed";
  EXPECT_EQ(cell_at(p, 66, 20), colors(light_cyan, blue, " "));
  EXPECT_EQ(p.terminal().cursor_row(), 0);

  p.type(k.x);
  EXPECT_EQ(p.wait_exit(), 0);
  // The last screen stays; the prompt goes below its lowest drawn row.
  EXPECT_TRUE(p.shows(quit_text));
  EXPECT_TRUE(p.shows(gate_text));
  EXPECT_EQ(cell_at(p, 22, 9), colors(light_red, green, "В"));
  // The cursor waited on the top row during the dialog. Leaving it there would put the shell's
  // prompt over the picture; 22 from 0 is row 23.
  EXPECT_EQ(p.terminal().cursor_row(), 22);
  EXPECT_EQ(p.terminal().cursor_column(), 0);
  expect_terminal_handed_back(p);
}

// The last argument names each run after its layout. GoogleTest accepts only ASCII letters, digits
// and underscores there, and no name twice. The Russian set mixes capital and small letters, so
// both cases are tried.
INSTANTIATE_TEST_SUITE_P(Layouts, WholeRun,
                         ::testing::Values(layout_keys{"latin", "x", "l", "z", "y", "q", "k", "x"},
                                           layout_keys{"russian", "ч", "Д", "я", "Н", "й", "д", "Ч"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With eight colours a bright one is sent as its dark partner plus bold: light green becomes 2
// bold and light red 1 bold. Light grey is 7 already and must come without bold.
TEST(Colors, EightColorTerminalShowsBrightAsBold) {
  pty_session p(80, 25, "xterm");
  ASSERT_TRUE(p.wait_for_text(banner_text));
  EXPECT_EQ(cell_at(p, 7, 8), colors(2, blue, "_") + " bold");
  EXPECT_EQ(cell_at(p, 21, 5), colors(1, blue, "Н") + " bold");
  EXPECT_EQ(cell_at(p, 80, 25), colors(7, blue, " "));
  p.type("\x1c");
  EXPECT_EQ(p.wait_exit(), 255);
}

TEST(Glyphs, UnderTheCLocaleTheTerminalStillGetsUtf8) {
  pty_session p(80, 25, "xterm-256color", "C");
  ASSERT_NO_FATAL_FAILURE(open_main_menu(p, "x"));
  p.type("\xd0\x94");  // Д, the L key of the Russian layout, as UTF-8
  ASSERT_TRUE(p.wait_for_text(gate_text));
  EXPECT_EQ(cell_at(p, 5, 7), colors(light_cyan, blue, "┌"));
  EXPECT_EQ(cell_at(p, 25, 11), colors(light_cyan, blue, "►"));
  EXPECT_EQ(cell_at(p, 21, 11), colors(light_cyan, blue, "¤"));
  p.type("\x1c");
  EXPECT_EQ(p.wait_exit(), 255);
}

class CodePage866Glyphs : public russian_locales {};

TEST_F(CodePage866Glyphs, ACodePage866LocaleGetsTheBytesThemselves) {
  pty_session p(80, 25, "xterm-256color", "ru_RU.IBM866", path().c_str());
  auto sent = [&p](std::string_view bytes) {
    return [&p, bytes] { return p.output().find(bytes) != std::string::npos; };
  };
  static constexpr auto any_key = "Нажмите любую клавишу..."_cp866;
  static constexpr auto gate = "Генераторы на CMOS (КМОП) логических элементах:"_cp866;
  EXPECT_TRUE(p.wait_until(sent(any_key)));
  p.type("x");
  EXPECT_TRUE(p.wait_until(sent("Инструкция"_cp866)));
  p.type("\r");
  EXPECT_TRUE(p.wait_until(sent("Выберите одно из действий ниже:"_cp866)));
  p.type("\x84");  // Д as code page 866: the L key of the Russian layout
  EXPECT_TRUE(p.wait_until(sent(gate)));
  EXPECT_TRUE(p.wait_until(sent("\xc4\xc4\xc4\xc4\xbf")));  // "────┐" as bytes
  EXPECT_EQ(p.output().find("Н"), std::string::npos) << "no UTF-8";
  p.type("\x1c");
  EXPECT_EQ(p.wait_exit(), 255);
}

TEST(Waiting, UsesNoProcessorTime) {
  pty_session p;
  ASSERT_TRUE(p.wait_for_text(banner_text));
  const long before = p.cpu_ticks();
  // At the usual 100 ticks a second, a program that polled without pause would use about 30 ticks
  // in these 0.3 seconds.
  usleep(300000);
  EXPECT_LE(p.cpu_ticks() - before, 1) << "a tick may land on the last write";
  p.type("\x1c");
  EXPECT_EQ(p.wait_exit(), 255);
}

TEST(UserBreak, CtrlBackslashEndsTheRunWith255) {
  pty_session p;
  ASSERT_TRUE(p.wait_for_text(banner_text));
  p.type("x");
  ASSERT_TRUE(p.wait_for_text(instructions_text));
  p.type("\x1c");
  EXPECT_EQ(p.wait_exit(), 255);
  EXPECT_EQ(p.row(20).substr(0, 3), "^C ");
  EXPECT_TRUE(p.shows(instructions_text));
  EXPECT_EQ(p.terminal().cursor_row(), 20);
  expect_terminal_handed_back(p);
}

TEST(UserBreak, OvertakesTheKeysTypedBeforeIt) {
  pty_session p;
  ASSERT_TRUE(p.wait_for_text(banner_text));
  // The x, Enter and l would lead on to the gate menu if they were handled in order. The break
  // must win although it was typed last, so the banner is still on the screen at the end.
  p.type("x\rl\x1c");
  EXPECT_EQ(p.wait_exit(), 255);
  EXPECT_FALSE(p.shows(instructions_text));
  EXPECT_EQ(p.row(21).substr(0, 3), "^C ");
  expect_terminal_handed_back(p);
}

TEST(UserBreak, SignalsEndTheRunTheSameWay) {
  for (const int number : {SIGINT, SIGTERM, SIGQUIT}) {
    pty_session p;
    ASSERT_NO_FATAL_FAILURE(open_main_menu(p, "x"));
    p.send_signal(number);
    EXPECT_EQ(p.wait_exit(), 255) << "signal " << number;
    // Row 19 is where the main menu leaves the cursor waiting; the break mark is written at that
    // place.
    EXPECT_EQ(p.row(19).substr(0, 3), "^C ");
    expect_terminal_handed_back(p);
  }
}

TEST(Keys, CtrlCAndFriendsAreKeysNotSignals) {
  pty_session p;
  ASSERT_TRUE(p.wait_for_text(banner_text));
  p.type("\x03");  // Ctrl-C is any key on the banner
  ASSERT_TRUE(p.wait_for_text(instructions_text));
  p.type("\x1a\x13\x1b");  // Ctrl-Z, Ctrl-S and Esc are wrong keys
  // Rows 21, 23 and 25; the third scrolled the page up one row.
  EXPECT_TRUE(p.wait_until(wrong_key_on(p, {20, 22, 24})));
  // The wait above keeps the lone Esc apart from this sequence. F1 counts as two wrong keys, and
  // each message scrolls the page by two rows, so the old ones move from 20, 22 and 24 to 16, 18
  // and 20, and the new ones land on 22 and 24.
  p.type("\x1bOP");  // F1: the 0 is a wrong key, then the 59 one more
  EXPECT_TRUE(p.wait_until(wrong_key_on(p, {16, 18, 20, 22, 24})));
  p.type("\x1c");
  EXPECT_EQ(p.wait_exit(), 255);
}

TEST(HangUp, ClosingTheTerminalEndsTheRun) {
  pty_session p;
  ASSERT_TRUE(p.wait_for_text(banner_text));
  p.close_terminal();
  EXPECT_EQ(p.wait_exit(), 255);
}

// The program's screen keeps its 25 rows and the terminal shows 24 of them. Once the view has
// moved down by one, terminal row r shows screen row r + 1, so the messages that stand on 20, 22
// and 24 at full size are found on 19, 21 and 23.
TEST(SmallTerminal, TheViewFollowsTheCursorOn80x24) {
  pty_session p(80, 24);
  ASSERT_TRUE(p.wait_for_text(banner_text));
  EXPECT_EQ(p.terminal().scrolled_off(), 24);
  p.type("x");
  ASSERT_TRUE(p.wait_for_text(instructions_text));
  p.type("qqq");
  // The third message scrolled the screen to the console's bottom row,
  // which the terminal has not: the view moved down by one.
  ASSERT_TRUE(p.wait_until(wrong_key_on(p, {19, 21, 23})));
  EXPECT_EQ(p.terminal().cursor_row(), 23);
  EXPECT_EQ(p.terminal().cursor_column(), 0);
  EXPECT_NE(p.row(4).find("Программа по рассчету"), std::string::npos);
  // The row that scrolled in at the bottom took the light red of the message, though nothing is
  // written in its last column.
  EXPECT_EQ(cell_at(p, 80, 24), colors(light_red, blue, " "));
  p.type("\r");
  ASSERT_TRUE(p.wait_for_text(menu_text));
  EXPECT_NE(p.row(9).find(menu_text), std::string::npos) << "the view moves no more than it must";
  p.type("\x1c");
  EXPECT_EQ(p.wait_exit(), 255);
  EXPECT_EQ(p.row(18).substr(0, 3), "^C ") << "row 19 of the screen";
  expect_terminal_handed_back(p);
}

TEST(SmallTerminal, TypingOnTheBottomRowOf80x24) {
  pty_session p(80, 24);
  ASSERT_NO_FATAL_FAILURE(open_main_menu(p));
  ASSERT_NO_FATAL_FAILURE(open_multivibrator_at_c1(p, "1000"));
  p.type("12");
  // The entry stands on the screen's row 22, in view; each typed digit shows.
  ASSERT_TRUE(p.wait_for_text("C1(в микроФарадах-mkF)= 12"));
  p.type("\r");
  ASSERT_TRUE(p.wait_for_text("секунд"));
  // The closing lines end on the screen's bottom row: the view moved down
  // one row and keeps the newest line and the cursor in sight.
  ASSERT_TRUE(p.wait_until([&] { return p.terminal().cursor_row() == 23; }));
  EXPECT_NE(p.row(23).find("Если хотите покинуть программу"), std::string::npos);
  // At full size this line stands on row 19; with the view one row down it is on row 18.
  EXPECT_NE(p.row(18).find("Частота равна"), std::string::npos);
  EXPECT_EQ(p.terminal().cursor_column(), 0);
  p.type("q");
  ASSERT_TRUE(p.wait_for_text(quit_text));
  p.type("x");
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_EQ(p.terminal().cursor_row(), 23) << "the prompt below the lowest drawn row";
  expect_terminal_handed_back(p);
}

TEST(RunError, TheMessageFollowsTheEntryInTheTerminalsOwnColors) {
  pty_session p;
  ASSERT_NO_FATAL_FAILURE(open_main_menu(p));
  p.type("n");
  ASSERT_TRUE(p.wait_for_text("R1"));
  ASSERT_TRUE(p.settle());
  // Taken before typing, since the run ends with the entry. It counts from 1 for row() and
  // cell_at().
  const int entry_row = p.terminal().cursor_row() + 1;
  p.type("1,5\r");
  EXPECT_EQ(p.wait_exit(), 106);
  EXPECT_NE(p.row(entry_row).find("= 1,5"), std::string::npos);
  EXPECT_EQ(p.row(entry_row + 1).find("Ошибка выполнения 106 по адресу "), 0u);
  EXPECT_EQ(cell_at(p, 1, entry_row + 1), colors(default_color, default_color, "О"));
  // cursor_row counts from 0, so this value means row entry_row + 2, one below the message.
  EXPECT_EQ(p.terminal().cursor_row(), entry_row + 1) << "the prompt goes below the message";
  EXPECT_EQ(p.terminal().cursor_column(), 0);
  expect_terminal_handed_back(p);
}

TEST(Resize, RedrawsCorrectlyAtAnyMoment) {
  pty_session p;
  ASSERT_NO_FATAL_FAILURE(open_main_menu(p, "x"));
  p.type("l");
  ASSERT_TRUE(p.wait_for_text(gate_text));

  // Each resize must redraw everything: the model terminal is wiped first.
  const char* const wipe = "\x1b[0m\x1b[2J";
  p.draw_over(wipe);
  p.resize(100, 30);
  ASSERT_TRUE(p.wait_for_text(gate_text));
  EXPECT_NE(p.row(2).find(gate_text), std::string::npos);
  EXPECT_EQ(cell_at(p, 80, 24), colors(light_cyan, blue, " "));
  EXPECT_EQ(cell_at(p, 81, 24), colors(default_color, default_color, " ")) << "nothing coloured beyond the screen";
  EXPECT_EQ(cell_at(p, 1, 26), colors(default_color, default_color, " "));
  // The taller terminal leaves the cursor on row 24 of the screen, which is 23 from 0, and does
  // not push it to the new bottom.
  EXPECT_EQ(p.terminal().cursor_row(), 23);

  p.draw_over(wipe);
  p.resize(60, 20);
  // The cursor waits on row 24: the view shows rows 5 to 24.
  ASSERT_TRUE(p.wait_for_text("            C1"));
  // With rows 5 to 24 in view, screen row r stands on terminal row r - 4: the cursor's row 24 on
  // row 20, which is 19 from 0, and the frame's row 7 on row 3. The menu title on row 2 is out of
  // view, hence the wait for another text.
  EXPECT_EQ(p.terminal().cursor_row(), 19);
  EXPECT_NE(p.row(2).find("            C1"), std::string::npos);
  EXPECT_EQ(cell_at(p, 5, 3), colors(light_cyan, blue, "┌")) << "row 7 of the screen";

  p.draw_over(wipe);
  p.resize(80, 25);
  ASSERT_TRUE(p.wait_for_text(gate_text));
  EXPECT_NE(p.row(2).find(gate_text), std::string::npos);
  EXPECT_EQ(cell_at(p, 5, 7), colors(light_cyan, blue, "┌"));
  p.type("z");
  ASSERT_TRUE(p.settle());
  p.type("k");
  ASSERT_TRUE(p.wait_for_text(quit_text));
  EXPECT_EQ(cell_at(p, 22, 9), colors(light_red, green, "В"));
  p.type("x");
  EXPECT_EQ(p.wait_exit(), 0);
  expect_terminal_handed_back(p);
}

TEST(Stopped, ComingBackRestoresTheModesAndRepaints) {
  pty_session p;
  ASSERT_NO_FATAL_FAILURE(open_main_menu(p, "x"));
  // SIGSTOP cannot be caught, so the program gets no chance to hand the terminal back. It has to
  // notice on SIGCONT that modes and screen may have changed.
  p.send_signal(SIGSTOP);
  // The signal takes effect asynchronously; the pause lets the program stop before its modes and
  // screen are changed behind its back.
  usleep(20000);
  // Meanwhile the shell puts its own modes back and writes over the screen.
  p.set_modes(p.modes_before());
  p.draw_over("\x1b[0m\x1b[2J\x1b[Hshell$ ");
  p.send_signal(SIGCONT);
  ASSERT_TRUE(p.wait_for_text(menu_text));
  EXPECT_FALSE(p.shows("shell$"));
  EXPECT_EQ(cell_at(p, 25, 10), colors(light_cyan, blue, "В"));
  EXPECT_EQ(p.modes_now().c_lflag & (ICANON | ECHO | ISIG), 0u);
  p.type("l");  // a single key acts at once: line mode is off again
  ASSERT_TRUE(p.wait_for_text(gate_text));
  p.type("\x1c");
  EXPECT_EQ(p.wait_exit(), 255);
  expect_terminal_handed_back(p);
}

TEST(StalledOutput, SignalsStillEndTheRun) {
  pty_session p;
  ASSERT_TRUE(p.wait_for_text(banner_text));
  p.stop_reading();
  // Every resize repaints the whole screen; unread, the output fills the
  // terminal's buffer and the program's writes stall.
  for (int i = 0; i < 200; ++i) p.resize(80 + i % 2, 25);
  usleep(50000);
  p.send_signal(SIGINT);
  EXPECT_EQ(p.wait_exit(1000), 255);
}

TEST(NoTerminal, SaysSoOnOneLineAndExitsWith1) {
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A new session has no controlling terminal, so the program cannot reach one through /dev/tty
    // either.
    setsid();
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err[1], 2);
    close(err[0]);
    execl(ZOR_BINARY, ZOR_BINARY, static_cast<char*>(nullptr));
    // Reached only if the program could not be started; 127 keeps that apart from the expected 1.
    _exit(127);
  }
  // The parent must give up its own write end, or read would never report the end of the data and
  // the loop below would hang.
  close(err[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  close(err[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // This must come first: for an empty string size() - 1 wraps round to npos, which is also what
  // find returns, and the next check would pass.
  ASSERT_FALSE(said.empty());
  // The first newline must be the last character, so there is exactly one line and it is ended.
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

// A terminal whose description has no cursor addressing (TERM=dumb) could
// not show the screens: one line in the user's language says so, the
// terminal is left as it was, and the exit code is 1.
class CursorlessTerminal : public russian_locales {};

TEST_F(CursorlessTerminal, SaysSoInTheUsersLanguageAndExitsWith1) {
  struct language_case {
    const char* lang;
    const char* words;
  };
  for (const language_case& c : {language_case{"C.UTF-8", "zor: terminal 'dumb' cannot place the cursor"},
                                 language_case{"ru_RU.UTF-8", "zor: терминал 'dumb' не умеет ставить курсор"}}) {
    SCOPED_TRACE(c.lang);
    pty_session p(80, 25, "dumb", c.lang, path().c_str());
    EXPECT_EQ(p.wait_exit(), 1);
    const std::string& said = p.output();
    EXPECT_TRUE(said.starts_with(c.words)) << said;
    EXPECT_EQ(said.find("\r\n"), said.size() - 2) << "one line";
    EXPECT_EQ(p.row(2).find_first_not_of(' '), std::string::npos) << "that fits on a row of 80";
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << "nothing drawn";
    EXPECT_EQ(compare_modes(p.modes_before(), p.modes_now()), "");
  }
}

}  // namespace
}  // namespace zor::testing
