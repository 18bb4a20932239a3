// Whole runs through the screen flow into the calculators and out again, on
// the scripted console.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/console.hpp"
#include "flow/flow.hpp"
#include "support/pictures.hpp"
#include "support/scripted_terminal.hpp"

namespace zor {
namespace {

using namespace testing;

struct whole_run {
  scripted_terminal t;
  outcome result;
  explicit whole_run(std::string_view keys) {
    t.type(keys);
    result = run_scripted(t, [] { run_flow(); });
  }
  std::string row(int r) const { return shown_row(t.shown, r); }
  std::uint8_t attr_at(int column, int row) const { return t.shown.cells[row - 1][column - 1].attr; }
};

constexpr std::string_view to_nand = " \rla";  // banner, instructions, main menu, gate menu

TEST(RunThroughFlow, TypicalRunFromTheBannerToTheEnd) {
  const std::string keys = std::string(to_nand) + "1000\r1\r";
  whole_run at_result(keys);
  ASSERT_TRUE(at_result.result.waiting);
  EXPECT_EQ(at_result.row(2), "            Вы выбрали генератор на лог. элементе 2И-НЕ");
  EXPECT_EQ(at_result.row(16), " Пожайлуста введите значение R1(в Омах)= 1000");
  EXPECT_EQ(at_result.row(17), " Пожайлуста введите значение C1(в микроФарадах)= 1");
  EXPECT_EQ(at_result.row(18), " Частота равна =520.00Hz");
  EXPECT_EQ(at_result.row(19), " Периуд равен =0.0019секунд");
  EXPECT_EQ(at_result.attr_at(1, 18), attr(11, 1));
  EXPECT_EQ(at_result.attr_at(7, 21), attr(10, 1));
  EXPECT_EQ(at_result.attr_at(7, 23), attr(12, 1));
  EXPECT_EQ(at_result.t.shown.cursor_row, 24);

  whole_run ended(keys + "qx");
  ASSERT_TRUE(ended.result.ended.has_value());
  EXPECT_EQ(ended.result.ended->exit_code, 0);
  EXPECT_EQ(ended.result.ended->message, "");
  // The dialog's box stands over the result screen, which shows around it.
  EXPECT_TRUE(ended.row(18).starts_with(" Частота равна =520"));
  EXPECT_EQ(ended.attr_at(20, 7), attr(12, 2));

  whole_run back(keys + "y");
  EXPECT_TRUE(back.row(10).starts_with("                        Выберите одно из действий ниже:"));
}

TEST(RunThroughFlow, BadEntryEndsWithItsMessageBelowTheEntry) {
  whole_run run(std::string(to_nand) + "1,5\r");
  ASSERT_TRUE(run.result.ended.has_value());
  EXPECT_EQ(run.result.ended->exit_code, 106);
  EXPECT_EQ(run.result.ended->message, "Ошибка выполнения 106 по адресу 0001:0040.\r\n");
  EXPECT_EQ(run.row(16), " Пожайлуста введите значение R1(в Омах)= 1,5");
  EXPECT_EQ(run.t.shown.cursor_row, 17);
  EXPECT_EQ(run.t.shown.cursor_column, 1);
  EXPECT_TRUE(run.t.finished_with_message);
}

TEST(RunThroughFlow, ZeroResistanceEndsWithDivisionByZero) {
  whole_run run(std::string(to_nand) + "0\r1\r");
  ASSERT_TRUE(run.result.ended.has_value());
  EXPECT_EQ(run.result.ended->exit_code, 200);
  EXPECT_EQ(run.result.ended->message, "Ошибка выполнения 200 по адресу 0003:0030.\r\n");
  EXPECT_EQ(run.row(18), "");
  EXPECT_EQ(run.t.shown.cursor_row, 18);
}

TEST(RunThroughFlow, NeitherAfterTheMultivibratorThenSDrawsItOnGreen) {
  // Main menu S, the multivibrator, another key opens the dialog, another
  // key answers neither: the wrong-key message goes on row 2 and the next
  // key is a main-menu key.
  const std::string to_dialog = " \rs1000\r1\rq";
  whole_run neither(to_dialog + "z");
  ASSERT_TRUE(neither.result.waiting);
  // Past the message, row 2 keeps what the calculator left there.
  EXPECT_EQ(neither.row(2), "              Не так нажаль!!! ┌┴┐R2 ┌┴┐ ┌┴┐R4");
  EXPECT_EQ(neither.attr_at(15, 2), attr(12, 2));

  whole_run again(to_dialog + "zs10000\r10\r");
  ASSERT_TRUE(again.result.waiting);
  EXPECT_EQ(again.row(19), " Частота равна =  7.22Hz");
  EXPECT_EQ(again.row(20), " Периуд равен =0.1386секунд");
  EXPECT_EQ(again.row(22), "               Если хотите вернутья в меню, нажмите Y.");
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(background_of(again.attr_at(1, row)), 2) << row;
    EXPECT_EQ(background_of(again.attr_at(80, row)), 2) << row;
  }
  EXPECT_EQ(again.attr_at(16, 22), attr(10, 2));
  EXPECT_EQ(again.attr_at(16, 24), attr(12, 2));
  EXPECT_EQ(again.t.shown.cursor_row, 25);
}

}  // namespace
}  // namespace zor
