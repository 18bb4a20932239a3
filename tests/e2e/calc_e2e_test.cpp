// Calculations in the built program on a pseudo-terminal: from the menus
// into a calculator, its results and its failures as the user sees them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "landmarks.hpp"
#include "pty_session.hpp"
#include "support/pictures.hpp"

namespace zor::testing {
namespace {

// Row (from 1) without its trailing blanks.
std::string row(const pty_session& p, int r) { return without_trailing_blanks(p.row(r)); }

// Column and r count from 1, while the terminal model takes row then column from 0: column 17, row
// 18 reads cell(17, 16).
void expect_colors(const pty_session& p, int column, int r, int fg, int bg) {
  const shown_cell c = p.terminal().cell(r - 1, column - 1);
  EXPECT_EQ(c.fg, fg) << "column " << column << ", row " << r;
  EXPECT_EQ(c.bg, bg) << "column " << column << ", row " << r;
}

// Banner, instruction page, main menu, gate menu, scheme a: the NAND
// calculator waiting for R1.
void open_nand(pty_session& p) {
  // A fatal failure inside a helper only returns from that helper; the wrapper stops here too, so
  // no keys go to a screen that never came up.
  ASSERT_NO_FATAL_FAILURE(open_main_menu(p));
  p.type("l");
  ASSERT_TRUE(p.wait_for_text(gate_text));
  p.type("a");
  ASSERT_TRUE(p.wait_for_text(r1_prompt));
  // Callers read the cursor right after this, and the prompt text alone does not show that the
  // output has come to rest.
  ASSERT_TRUE(p.settle());
}

TEST(Calculation, TypicalRunToExitCodeZero) {
  pty_session p;
  open_nand(p);
  EXPECT_EQ(row(p, 2), "            Вы выбрали генератор на лог. элементе 2И-НЕ");
  EXPECT_EQ(row(p, 16), " Пожайлуста введите значение R1(в Омах)=");
  // The model counts from 0, so this is row 16, column 42. The prompt has 40 characters up to the
  // equals sign; the blank after it, which row() cuts off, fills column 41.
  EXPECT_EQ(p.terminal().cursor_row(), 15);
  EXPECT_EQ(p.terminal().cursor_column(), 41) << "the entry starts right after \"= \"";

  p.type("1000\r");
  ASSERT_TRUE(p.wait_for_text(c1_prompt));
  ASSERT_TRUE(p.settle());
  EXPECT_EQ(row(p, 16), " Пожайлуста введите значение R1(в Омах)= 1000");
  p.type("1\r");
  ASSERT_TRUE(p.wait_for_text("секунд"));
  ASSERT_TRUE(p.settle());
  EXPECT_EQ(row(p, 17), " Пожайлуста введите значение C1(в микроФарадах)= 1");
  EXPECT_EQ(row(p, 18), " Частота равна =520.00Hz");
  EXPECT_EQ(row(p, 19), " Периуд равен =0.0019секунд");
  EXPECT_EQ(row(p, 21), "      Если хотите вернутья в меню, нажмите Y.");
  EXPECT_EQ(row(p, 23), "      Если хотите покинуть программу, нажмите любую другую клавишу...");
  // Column 17 is the first digit of the frequency, and column 7 the first letter of each closing
  // line after six blanks.
  expect_colors(p, 17, 18, light_cyan, blue);
  expect_colors(p, 7, 21, light_green, blue);
  expect_colors(p, 7, 23, light_red, blue);
  EXPECT_EQ(p.terminal().cursor_row(), 23);
  EXPECT_EQ(p.terminal().cursor_column(), 0);

  p.type("q");
  ASSERT_TRUE(p.wait_for_text(quit_text));
  p.type("x");
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_TRUE(p.shows(quit_text));
  // The box covers columns 20 to 65; the result screen shows around it.
  EXPECT_TRUE(row(p, 18).starts_with(" Частота равна =520"));
  // This line runs through columns 20 to 65, so finding it whole shows that the box ends above row
  // 23.
  EXPECT_EQ(row(p, 23), "      Если хотите покинуть программу, нажмите любую другую клавишу...");
}

TEST(Calculation, EntryWithACommaEndsWith106BelowTheEntry) {
  pty_session p;
  open_nand(p);
  p.type("1,5\r");
  EXPECT_EQ(p.wait_exit(), 106);
  EXPECT_EQ(row(p, 16), " Пожайлуста введите значение R1(в Омах)= 1,5");
  EXPECT_EQ(row(p, 17), "Ошибка выполнения 106 по адресу 0001:0040.");
  // The search covers everything the program wrote, not only the last screen, so a prompt drawn
  // and then overwritten would be found as well.
  EXPECT_EQ(p.output().find(c1_prompt), std::string::npos);
}

TEST(Calculation, ZeroResistanceEndsWith200AfterTheCapacitor) {
  pty_session p;
  open_nand(p);
  p.type("0\r");
  // Zero passes as an entry: the run gets as far as the second prompt, and error 200 comes only
  // once C1 is in.
  ASSERT_TRUE(p.wait_for_text(c1_prompt));
  p.type("1\r");
  EXPECT_EQ(p.wait_exit(), 200);
  EXPECT_EQ(row(p, 17), " Пожайлуста введите значение C1(в микроФарадах)= 1");
  EXPECT_EQ(row(p, 18), "Ошибка выполнения 200 по адресу 0003:0030.");
  EXPECT_FALSE(p.shows("Частота"));
}

TEST(Calculation, NeitherAfterTheMultivibratorThenSDrawsItOnGreen) {
  pty_session p;
  ASSERT_NO_FATAL_FAILURE(open_main_menu(p));
  ASSERT_NO_FATAL_FAILURE(open_multivibrator_at_c1(p, "1000"));
  p.type("1\r");
  ASSERT_TRUE(p.wait_for_text("секунд"));
  ASSERT_TRUE(p.settle());
  // The head has scrolled away; the results stand on rows 19 and 20.
  EXPECT_FALSE(p.shows("Рассчет симметричного мультивибратора."));
  EXPECT_EQ(row(p, 19), " Частота равна =721.50Hz");
  EXPECT_EQ(row(p, 20), " Периуд равен =0.0014секунд");
  expect_colors(p, 1, 25, light_red, blue);

  p.type("q");
  ASSERT_TRUE(p.wait_for_text(quit_text));
  p.type("z");  // neither X nor Y
  ASSERT_TRUE(p.wait_for_text("Не так нажаль!!!"));
  ASSERT_TRUE(p.settle());
  // The message covers columns 15 to 30 only; the rest of the row is still the circuit drawn there
  // before.
  EXPECT_EQ(row(p, 2), "              Не так нажаль!!! ┌┴┐R2 ┌┴┐ ┌┴┐R4");
  expect_colors(p, 15, 2, light_red, green);

  p.type("s");
  ASSERT_TRUE(p.wait_for_text("Рассчет симметричного мультивибратора."));
  ASSERT_TRUE(p.settle());
  // Both edges of all 25 rows are green, so the new calculator cleared the whole screen in the
  // dialog's background instead of going back to blue.
  for (int r = 1; r <= 25; ++r) {
    expect_colors(p, 1, r, light_cyan, green);
    expect_colors(p, 80, r, light_cyan, green);
  }
  // Both entries go in at once, so the second must wait for its prompt. Ten times the resistance
  // and ten times the capacitance make the period a hundred times longer: 721.50Hz becomes 7.22Hz,
  // padded to the same six places.
  p.type("10000\r10\r");
  ASSERT_TRUE(p.wait_for_text("секунд"));
  ASSERT_TRUE(p.settle());
  EXPECT_EQ(row(p, 19), " Частота равна =  7.22Hz");
  EXPECT_EQ(row(p, 20), " Периуд равен =0.1386секунд");
  expect_colors(p, 16, 22, light_green, green);
  expect_colors(p, 16, 24, light_red, green);
  p.type("\x1c");  // the user break
  EXPECT_EQ(p.wait_exit(), 255);
}

}  // namespace
}  // namespace zor::testing
