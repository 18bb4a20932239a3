// The screen flow: key sets, the wrong-key message and its scrolling, the
// quit dialog and its continuations, and the background colour.
#include <gtest/gtest.h>

#include <string>

#include "console/console.hpp"
#include "flow/flow.hpp"
#include "support/pictures.hpp"
#include "support/scripted_terminal.hpp"
#include "text/cp866.hpp"

namespace zor {
namespace {

using namespace testing;

const std::string wrong_key_row = "              Не так нажаль!!!" + std::string(50, ' ');

// Runs the flow on `keys` until it waits for more or the run ends.
struct flow_run {
  scripted_terminal t;
  outcome result;
  explicit flow_run(std::string_view keys, void (*more)(scripted_terminal&) = nullptr) {
    t.type(keys);
    if (more != nullptr) more(t);
    result = run_scripted(t, [] { run_flow(); });
  }
  std::string row(int r) const { return row_text(t.shown, r); }
  std::string text_at(int column, int row, int length) const {
    return testing::cells_text(t.shown, column, row, length);
  }
  std::uint8_t attr_at(int column, int row) const { return t.shown.cells[row - 1][column - 1].attr; }
};

std::string screen_of(std::string_view keys) {
  flow_run run(keys);
  std::string all;
  for (int r = 1; r <= screen_rows; ++r) all += run.row(r) + "\n";
  return all;
}

bool is_instructions(const flow_run& run) {
  return run.row(9).starts_with("                                Инструкция");
}
bool is_main_menu(const flow_run& run) {
  return run.row(10).starts_with("                        Выберите одно из действий ниже:");
}
bool is_gate_menu(const flow_run& run) { return run.row(2).starts_with("             Генераторы на CMOS (КМОП)"); }
bool is_quit_dialog(const flow_run& run) {
  return run.text_at(20, 9, 45) == "  Вы действительно хотите покинуть программу?";
}

TEST(Flow, AnyKeyOnTheBannerShowsTheInstructions) {
  for (std::string_view key : {"x", "\r", "X", "\x1B", " "}) {
    flow_run run(key);
    EXPECT_TRUE(run.result.waiting);
    EXPECT_TRUE(is_instructions(run)) << "key " << int(key[0]);
    EXPECT_EQ(run.row(21), std::string(80, ' '));
  }
}

TEST(Flow, AKeyWithoutACharacterCodeCountsTwice) {
  // F1 on the banner: its 0 leaves the banner, its scan code 59 is a wrong
  // key on the instruction page at once.
  flow_run run("", [](scripted_terminal& t) { t.press_scan_code(59); });
  EXPECT_TRUE(is_instructions(run));
  EXPECT_EQ(run.row(21), wrong_key_row);
  EXPECT_EQ(run.attr_at(15, 21), attr(12, 1));
}

TEST(Flow, WrongKeysOnTheInstructionPageStackThenScroll) {
  // Rows 21, 23 and 25; the third scrolls one row, each later one two.
  flow_run one("qL");
  EXPECT_EQ(one.row(21), wrong_key_row);
  EXPECT_EQ(one.t.shown.cursor_row, 22);

  flow_run three("qLyz");
  EXPECT_EQ(three.row(20), wrong_key_row);
  EXPECT_EQ(three.row(22), wrong_key_row);
  EXPECT_EQ(three.row(24), wrong_key_row);
  EXPECT_TRUE(three.row(8).starts_with("                                Инструкция"));

  flow_run four("qLyzz");
  EXPECT_TRUE(four.row(6).starts_with("                                Инструкция"));
  EXPECT_EQ(four.row(24), wrong_key_row);
  EXPECT_EQ(four.t.shown.cursor_row, 25);
}

TEST(Flow, PrefixTableHeadingTakesTheColorInForce) {
  flow_run direct("qt");
  EXPECT_EQ(direct.attr_at(8, 5), attr(11, 1));
  EXPECT_EQ(direct.attr_at(18, 11), attr(13, 1));

  flow_run after_wrong_key("qmt");
  EXPECT_EQ(after_wrong_key.attr_at(8, 5), attr(12, 1));
  EXPECT_EQ(after_wrong_key.attr_at(13, 7), attr(12, 1));
  EXPECT_EQ(after_wrong_key.attr_at(18, 11), attr(13, 1));
  EXPECT_EQ(after_wrong_key.attr_at(21, 21), attr(13, 1));
}

TEST(Flow, AnyKeyOnThePrefixTableRedrawsTheInstructionsClean) { EXPECT_EQ(screen_of("qmmTx"), screen_of("q")); }

TEST(Flow, EveryLayoutAndCaseOfACommandKeyWorks) {
  for (std::string_view t_key : {"t", "T", "Е", "е"}) {
    // the Cyrillic letters arrive as code-page-866 codes
    std::string keys = "q";
    keys += t_key == "Е" ? std::string("\x85") : t_key == "е" ? std::string("\xA5") : std::string(t_key);
    flow_run run(keys);
    EXPECT_TRUE(run.row(5).starts_with("       Таблица множителей")) << keys;
  }
  std::string menu = "q\r";
  EXPECT_TRUE(is_gate_menu(flow_run(menu + std::string("lLДд"_cp866).substr(2, 1))));
  EXPECT_TRUE(is_gate_menu(flow_run(menu + std::string("lLДд"_cp866).substr(3, 1))));
}

TEST(Flow, WrongKeysOnTheMainMenu) {
  // Enter and the X keys are wrong keys here; the messages go on rows 20,
  // 22 and 24, and the menu is not redrawn.
  flow_run run("q\r\rxX");
  EXPECT_TRUE(is_main_menu(run));
  EXPECT_EQ(run.row(20), wrong_key_row);
  EXPECT_EQ(run.row(22), wrong_key_row);
  EXPECT_EQ(run.row(24), wrong_key_row);
  EXPECT_EQ(run.t.shown.cursor_row, 25);
  flow_run more("q\r\rxX\r");
  for (int r : {18, 20, 22, 24}) EXPECT_EQ(more.row(r), wrong_key_row) << r;
  // The prompt line has moved up two rows.
  EXPECT_TRUE(more.row(16).starts_with("         Если хотите покинуть программу"));
}

TEST(Flow, InvalidSchemeWaitsSilentlyThenYReturnsOrOtherQuits) {
  const std::string gate = screen_of("q\rl");
  EXPECT_EQ(screen_of("q\rlz"), gate);
  EXPECT_EQ(screen_of("q\rl\r"), gate);  // Enter is no scheme either
  for (std::string_view y : {"y", "Y", "\x8D", "\xAD"}) {
    flow_run run(std::string("q\rlz") + std::string(y));
    EXPECT_TRUE(is_main_menu(run)) << int(static_cast<unsigned char>(y[0]));
  }
  flow_run quit("q\rlzq");
  EXPECT_TRUE(is_quit_dialog(quit));
}

TEST(Flow, QuitDialogXEndsTheRunWithTheScreenKept) {
  for (std::string_view x : {"x", "X", "\x97", "\xE7"}) {
    flow_run run(std::string("q\rlzq") + std::string(x));
    ASSERT_TRUE(run.result.ended.has_value());
    EXPECT_EQ(run.result.ended->exit_code, 0);
    EXPECT_EQ(run.result.ended->message, "");
    EXPECT_TRUE(is_quit_dialog(run));
    EXPECT_EQ(run.t.shown.cursor_column, 1);
    EXPECT_EQ(run.t.shown.cursor_row, 1);
    EXPECT_TRUE(run.t.finished);
    EXPECT_FALSE(run.t.finished_with_message);
  }
}

TEST(Flow, QuitDialogYGoesToTheMainMenuInBlue) {
  flow_run run("q\rlzqY");
  EXPECT_TRUE(is_main_menu(run));
  EXPECT_EQ(run.attr_at(1, 1), attr(11, 1));
}

TEST(Flow, NeitherAnswerFromTheSilentWaitWritesOnRowTwoAndReadsAMenuKey) {
  flow_run dialog("q\rlzq");
  flow_run run("q\rlzq\r");
  EXPECT_EQ(run.t.shown.cells[0], dialog.t.shown.cells[0]);
  EXPECT_TRUE(run.row(2).starts_with("              Не так нажаль!!!"));
  for (int column = 1; column <= 30; ++column) EXPECT_EQ(run.attr_at(column, 2), attr(12, 2));
  for (int column = 31; column <= 80; ++column) {
    EXPECT_EQ(run.t.shown.cells[1][column - 1], dialog.t.shown.cells[1][column - 1]);
  }
  EXPECT_EQ(run.t.shown.cursor_row, 3);

  // The next key is a main-menu key: L draws the gate menu on green, and
  // green stays until the main menu sets blue again.
  flow_run gate("q\rlzq\rl");
  EXPECT_TRUE(is_gate_menu(gate));
  EXPECT_EQ(gate.attr_at(1, 1), attr(11, 2));
  flow_run again(
      "q\rlzq\rlzq\r"
      "lzY");
  EXPECT_TRUE(is_main_menu(again));
  EXPECT_EQ(again.attr_at(1, 1), attr(11, 1));

  // And any other key is a wrong key at the main menu's wait.
  flow_run wrong("q\rlzq\rm");
  EXPECT_TRUE(wrong.row(4).starts_with("              Не так нажаль!!!"));
}

}  // namespace
}  // namespace zor
